import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The custom reminder offset of a task form: hours and minutes, accepted by the form's rule;
// closes with true once the form took the offset.
AppDialog {
    id: dialog

    required property TaskEditForm form
    property string errorText

    implicitWidth: 340

    function submit() {
        errorText = form.applyCustomRemind(hoursField.text, minutesField.text)
        if (errorText === "")
            dialog.done(true)
    }

    onAboutToShow: {
        const fields = form.customRemindFields()
        hoursField.text = fields[0]
        minutesField.text = fields[1]
        errorText = ""
    }
    onOpened: hoursField.forceActiveFocus()

    // What a field counts, beside it: a placeholder would go as soon as the field is filled.
    component FieldUnit: PlainText {
        color: Theme.onSurfaceVariant
        font.pixelSize: 14
    }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.bottomMargin: 12
            text: "自定义提醒提前量"
            color: Theme.onSurface
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12
            TextField {
                id: hoursField
                objectName: "remindHours"
                Layout.fillWidth: true
                placeholderText: "0"
                color: Theme.onSurface
                placeholderTextColor: Theme.onSurfaceVariant
                maximumLength: 3
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                onAccepted: dialog.submit()
            }
            FieldUnit { objectName: "remindHoursUnit"; text: "小时" }
            TextField {
                id: minutesField
                objectName: "remindMinutes"
                Layout.fillWidth: true
                placeholderText: "0"
                color: Theme.onSurface
                placeholderTextColor: Theme.onSurfaceVariant
                maximumLength: 3
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
                onAccepted: dialog.submit()
            }
            FieldUnit { objectName: "remindMinutesUnit"; text: "分钟" }
        }
        PlainText {
            objectName: "remindError"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 8
            visible: dialog.errorText !== ""
            text: dialog.errorText
            color: Theme.error
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.topMargin: 16
            spacing: 8
            DialogButton {
                objectName: "remindCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                objectName: "remindAccept"
                text: "确定"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.submit()
            }
        }
    }
}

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
    defaultButton: acceptButton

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
        font.pixelSize: Theme.fontBody
    }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: "自定义提醒提前量"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            spacing: Theme.spacingL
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
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            Layout.topMargin: Theme.spacingS
            visible: dialog.errorText !== ""
            text: dialog.errorText
            color: Theme.error
            font.pixelSize: Theme.fontCaption
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing2xl
            spacing: Theme.spacingS
            DialogButton {
                objectName: "remindCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                id: acceptButton
                objectName: "remindAccept"
                text: "确定"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.submit()
            }
        }
    }
}

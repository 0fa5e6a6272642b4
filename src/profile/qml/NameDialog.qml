import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// A new name (of a device, the nickname): closes with the trimmed text, or with nothing on "取消".
AppDialog {
    id: dialog

    property string title: "设备名称"
    property string placeholder: "给这台设备起个名字"
    property int maxLength: 40
    property string name
    readonly property string trimmed: nameField.text.trim()

    function submit() {
        if (trimmed !== "")
            dialog.done(trimmed)
    }

    objectName: "nameDialog"
    implicitWidth: 360

    onAboutToShow: nameField.text = name
    onOpened: nameField.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: dialog.title
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            placeholderText: dialog.placeholder
            color: Theme.onSurface
            placeholderTextColor: Theme.onSurfaceVariant
            maximumLength: dialog.maxLength
            selectByMouse: true
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: dialog.submit()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingS
            DialogButton {
                objectName: "nameCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(undefined)
            }
            DialogButton {
                objectName: "nameSave"
                text: "保存"
                enabled: dialog.trimmed !== ""
                opacity: enabled ? 1 : 0.38
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.submit()
            }
        }
    }
}

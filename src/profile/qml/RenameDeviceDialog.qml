import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// A device's new name: closes with the trimmed text, or with nothing on "取消".
AppDialog {
    id: dialog

    property string name
    readonly property string trimmed: nameField.text.trim()

    function submit() {
        if (trimmed !== "")
            dialog.done(trimmed)
    }

    objectName: "renameDeviceDialog"
    implicitWidth: 360

    onAboutToShow: nameField.text = name
    onOpened: nameField.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.margins: 24
            Layout.bottomMargin: 12
            text: "设备名称"
            color: Theme.onSurface
            font.pixelSize: 18
            font.bold: true
        }
        TextField {
            id: nameField
            objectName: "deviceNameField"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            placeholderText: "给这台设备起个名字"
            color: Theme.onSurface
            placeholderTextColor: Theme.onSurfaceVariant
            maximumLength: 40
            selectByMouse: true
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: dialog.submit()
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.topMargin: 20
            spacing: 8
            DialogButton {
                objectName: "renameCancel"
                text: "取消"
                textColor: Theme.primary
                onClicked: dialog.done(undefined)
            }
            DialogButton {
                objectName: "renameSave"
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

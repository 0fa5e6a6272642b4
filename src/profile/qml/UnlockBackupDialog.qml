import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// Unlocks the cloud backup with the recovery codes or the backup key. Closes with the text as
// typed after "解锁", with nothing otherwise (`lastKeyPicked` then tells whether the key this
// machine kept was chosen); the field starts empty and masks what is typed.
AppDialog {
    id: dialog
    objectName: "unlockDialog"

    // This machine kept the key of its last sign-in: offered as a choice of its own.
    property bool lastKeyKept
    property bool lastKeyPicked: false

    implicitWidth: 400
    onOpened: keyField.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: "解锁云端备份"
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            // The bar stands in the margin, beside the field.
            Layout.rightMargin: Theme.spacing4xl - unlockBar.width
            Layout.maximumHeight: 240
            contentWidth: availableWidth
            ScrollBar.vertical: AppScrollBar { id: unlockBar }
            ColumnLayout {
                width: parent.width - unlockBar.width
                spacing: Theme.spacingS
                PlainText {
                    Layout.fillWidth: true
                    text: "云端备份已加密，输入恢复码或备份密钥"
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontBodySmall
                    wrapMode: Text.Wrap
                }
                TextField {
                    id: keyField
                    objectName: "unlockField"
                    Layout.fillWidth: true
                    placeholderText: "恢复码（16 组数字）或备份密钥"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onAccepted: dialog.done(text)
                }
                PlainText {
                    Layout.fillWidth: true
                    visible: dialog.lastKeyKept
                    text: "本机还留着上一次登录时的备份密钥，也可以直接用它解锁"
                    color: Theme.onSurfaceVariant
                    font.pixelSize: Theme.fontCaption
                    wrapMode: Text.Wrap
                }
                DialogButton {
                    objectName: "unlockWithLastKey"
                    visible: dialog.lastKeyKept
                    text: "用本机上一次的密钥解锁"
                    textColor: Theme.primary
                    onClicked: {
                        dialog.lastKeyPicked = true;
                        dialog.done(undefined);
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingS
            DialogButton {
                objectName: "unlockLater"
                text: "暂不解锁"
                textColor: Theme.primary
                onClicked: dialog.done(undefined)
            }
            DialogButton {
                objectName: "unlockAccept"
                text: "解锁"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.done(keyField.text)
            }
        }
    }
}

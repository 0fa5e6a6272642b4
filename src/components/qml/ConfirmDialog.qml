import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// A confirmation: title, a short explanation, "取消" or another way back (closes with false) and
// the action's verb (closes with true). A destructive action's button is drawn in the error colours.
AppDialog {
    id: dialog

    property string title
    property string text
    property string confirmText
    property string cancelText: "取消"
    property bool destructive: false

    implicitWidth: 360
    defaultButton: acceptButton

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            objectName: "confirmTitle"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: dialog.title
            // Titles name the user's items, which other devices and the partner write too.
            textFormat: Text.PlainText
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainText {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            text: dialog.text
            textFormat: Text.PlainText
            visible: text.length > 0
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingS

            DialogButton {
                objectName: "confirmCancel"
                text: dialog.cancelText
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                id: acceptButton
                objectName: "confirmAccept"
                text: dialog.confirmText
                fillColor: dialog.destructive ? Theme.errorFilledButtonBackground : Theme.primary
                textColor: dialog.destructive ? Theme.errorFilledButtonForeground : Theme.onPrimary
                onClicked: dialog.done(true)
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// "发现新版本": what the server offers, with its notes (outside text, shown as plain text) and its
// size. Closes with true for "立即更新", false for "以后再说".
AppDialog {
    id: dialog
    objectName: "updateFlowDialog"

    property var reply: ({})
    readonly property var offer: texts.offerOf(reply)

    implicitWidth: 420

    UpdateDownload { id: texts }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            objectName: "updateTitle"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: dialog.offer.title
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "updateNotesCaption"
            visible: dialog.offer.notes.length > 0
            Layout.leftMargin: Theme.spacing4xl
            text: "更新日志"
            color: Theme.primary
            font.pixelSize: Theme.fontCaption
            font.weight: Font.DemiBold
        }
        ScrollView {
            visible: dialog.offer.notes.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            // The bar stands in the margin, beside the notes.
            Layout.rightMargin: Theme.spacing4xl - notesBar.width
            Layout.topMargin: Theme.spacingXs
            Layout.preferredHeight: Math.min(190, notes.implicitHeight)
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical: AppScrollBar { id: notesBar }
            PlainText {
                id: notes
                objectName: "updateNotes"
                width: parent.width - notesBar.width
                text: dialog.offer.notes
                color: Theme.onSurface
                font.pixelSize: Theme.fontBodySmall
                lineHeight: 1.55
                wrapMode: Text.Wrap
            }
        }
        PlainText {
            objectName: "updateSize"
            Layout.leftMargin: Theme.spacing4xl
            Layout.topMargin: Theme.spacingL
            text: dialog.offer.sizeText
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontCaption
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingS
            DialogButton {
                objectName: "updateLater"
                text: "以后再说"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                objectName: "updateNow"
                text: "立即更新"
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.done(true)
            }
        }
    }
}

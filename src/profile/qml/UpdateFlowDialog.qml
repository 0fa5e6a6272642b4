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
            Layout.margins: 24
            Layout.bottomMargin: 12
            text: dialog.offer.title
            color: Theme.onSurface
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "updateNotesCaption"
            visible: dialog.offer.notes.length > 0
            Layout.leftMargin: 24
            text: "更新日志"
            color: Theme.primary
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        ScrollView {
            visible: dialog.offer.notes.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 6
            Layout.preferredHeight: Math.min(190, notes.implicitHeight)
            contentWidth: availableWidth
            clip: true
            PlainText {
                id: notes
                objectName: "updateNotes"
                width: parent.width
                text: dialog.offer.notes
                color: Theme.onSurface
                font.pixelSize: 13
                lineHeight: 1.55
                wrapMode: Text.Wrap
            }
        }
        PlainText {
            objectName: "updateSize"
            Layout.leftMargin: 24
            Layout.topMargin: 12
            text: dialog.offer.sizeText
            color: Theme.onSurfaceVariant
            font.pixelSize: 12
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.topMargin: 20
            spacing: 8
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

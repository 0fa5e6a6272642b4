import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// A book's compact card: its featured milestones up to the book's card count, "查看全部" while
// the card leaves some out, and the button that adds one. `source` chooses the days tab's book or
// the couple's; the host opens the book's page on bookRequested.
Rectangle {
    id: card

    property int source: MilestoneBookSource.Journal
    readonly property alias book: book
    readonly property alias rowSheets: rowSheets

    signal bookRequested()

    objectName: "milestoneBookCard"
    implicitHeight: column.implicitHeight + 32
    radius: 20
    color: Theme.cardColor

    MilestoneBook {
        id: book
        store: Services.store
        sync: Services.sync
        prefs: Services.uiPrefs
        source: card.source
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing2xs
            PlainText {
                objectName: "bookCardTitle"
                Layout.fillWidth: true
                text: book.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.onSurface
                font.pixelSize: Theme.fontTitleSmall
                font.bold: true
            }
            DialogButton {
                objectName: "showAllButton"
                visible: book.cardShowsAll
                text: "查看全部"
                textColor: Theme.primary
                onClicked: {
                    book.selectionClick();
                    card.bookRequested();
                }
            }
            // The page holds the past milestones and the book's settings: it is always a click away.
            ToolButton {
                objectName: "openBookButton"
                visible: !book.cardShowsAll
                ToolTip.text: "打开" + book.title
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                contentItem: MaterialIcon { name: "chevron_right"; color: Theme.primary }
                onClicked: {
                    book.selectionClick();
                    card.bookRequested();
                }
            }
            ToolButton {
                objectName: "addMilestoneButton"
                ToolTip.text: "添加倒数日"
                ToolTip.visible: hovered
                Accessible.name: ToolTip.text
                contentItem: MaterialIcon { name: "add"; color: Theme.primary }
                onClicked: rowSheets.showMilestoneEditSheet("")
            }
        }

        PlainText {
            objectName: "bookCardNote"
            Layout.fillWidth: true
            visible: book.cardNote !== ""
            text: book.cardNote
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBody
        }

        Repeater {
            model: book.cardRows
            delegate: MilestoneBookRow {
                id: bookRow
                Layout.fillWidth: true
                book: card.book
                tileColor: Theme.surfaceContainer
                Component.onCompleted: rowSheets.serve(bookRow)
            }
        }
    }

    MilestoneRowSheets {
        id: rowSheets
    }
}

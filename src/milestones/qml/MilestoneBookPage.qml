import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// A whole milestone book on a page of its own: the sections "置顶", "即将到来" and "已过去", the
// book's settings behind the tune button and the button that adds a milestone. `source` chooses
// the days tab's book or the couple's; the host pops the page on backRequested.
Rectangle {
    id: page

    property int source: MilestoneBookSource.Journal
    readonly property alias book: book
    readonly property alias list: list
    readonly property alias rowSheets: rowSheets

    signal backRequested()

    function openSettings() {
        return Sheets.openPopup(page, Qt.resolvedUrl("BookSettingsSheet.qml"), {book: book});
    }

    objectName: "milestoneBookPage"
    color: Theme.pageBackground

    // Esc goes back wherever the focus lies on the page.
    Shortcut {
        sequence: "Esc"
        enabled: page.visible && page.StackView.status === StackView.Active
        onActivated: page.backRequested()
    }

    MilestoneBook {
        id: book
        store: Services.store
        sync: Services.sync
        prefs: Services.uiPrefs
        source: page.source
    }

    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.appBarBackground
        Component.onCompleted: TopToast.keepFree(appBar)

        ToolButton {
            id: back
            objectName: "bookBack"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: "返回"
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            contentItem: MaterialIcon { name: "arrow_back"; color: Theme.onSurface }
            onClicked: page.backRequested()
        }
        PlainText {
            objectName: "bookTitle"
            anchors.left: back.right
            anchors.right: settingsButton.left
            anchors.leftMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            text: book.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitle
            font.bold: true
        }
        ToolButton {
            id: settingsButton
            objectName: "bookSettingsButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.text: "倒数本设置"
            ToolTip.visible: hovered
            Accessible.name: ToolTip.text
            contentItem: MaterialIcon { name: "tune"; color: Theme.onSurface }
            onClicked: page.openSettings()
        }
    }

    ResponsiveContent {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        ListView {
            id: list
            objectName: "bookList"
            clip: true
            spacing: Theme.spacingS
            boundsBehavior: Flickable.StopAtBounds
            leftMargin: Theme.spacing2xl
            rightMargin: Theme.spacing2xl
            topMargin: Theme.spacingS
            // Room for the add button below the last row.
            bottomMargin: 96
            model: book.pageRows
            ScrollBar.vertical: AppScrollBar {}
            section.property: "section"
            section.delegate: PlainText {
                required property string section
                objectName: "section-" + section
                width: list.width - 32
                topPadding: Theme.spacingL
                bottomPadding: Theme.spacing2xs
                text: section
                color: Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBodySmall
                font.bold: true
            }
            delegate: MilestoneBookRow {
                id: bookRow
                width: list.width - 32
                book: page.book
                Component.onCompleted: rowSheets.serve(bookRow)
            }
            // An open swipe pane closes when the list moves.
            onMovementStarted: SwipeRowScope.closeAll()
        }
    }

    PlainText {
        objectName: "bookEmpty"
        anchors.centerIn: parent
        visible: list.count === 0
        text: "记下重要的日子，一起倒数"
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontBody
    }

    AddButton {
        objectName: "addMilestoneButton"
        label: "添加倒数日"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacing2xl
        onClicked: rowSheets.showMilestoneEditSheet("")
    }

    MilestoneRowSheets {
        id: rowSheets
    }
}

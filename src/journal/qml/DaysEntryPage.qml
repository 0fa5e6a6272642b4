import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones

// The days tab until its journal editor is there: the chosen day's mood and weather with its card
// picture, the milestone book's card with its page, the mood calendar, and all entries with their
// search, reader and trash.
Item {
    id: page

    readonly property var weather: Services.todayWeather

    EntryMood {
        id: todayMood
        store: Services.store
        Component.onCompleted: loadToday()
    }

    Component.onCompleted: {
        if (weather)
            weather.start()
    }

    readonly property string todayKey: Qt.formatDate(new Date(), "yyyy-MM-dd")
    readonly property string shownWeather: weather ? weather.textFor(todayMood.day) : ""

    function showDay(dateKey) {
        todayMood.load(dateKey, "")
    }
    function openReader(pages, index, partner) {
        const reader = Sheets.openPopup(page, Qt.resolvedUrl("JournalReaderSheet.qml"),
                                        {pages: pages, startIndex: index, canEdit: !partner, canDelete: !partner})
        if (!reader)
            return null
        reader.editRequested.connect(entry => page.showDay(entry.date))
        reader.deleteRequested.connect(entry => page.confirmDelete(entry))
        return reader
    }
    function confirmDelete(entry) {
        deleteDialog.entry = entry
        deleteDialog.open()
    }
    function openSharePage() {
        return Sheets.openPopup(page, Qt.resolvedUrl("JournalSharePage.qml"), {
            day: todayMood.day, title: todayMood.title, text: todayMood.text, mood: todayMood.mood,
            weather: page.shownWeather
        })
    }

    ConfirmDialog {
        id: deleteDialog
        property var entry
        objectName: "journalDeleteDialog"
        title: "删除这篇日记？"
        text: "可从「最近删除」找回"
        confirmText: "删除"
        destructive: true
        onFinished: result => {
            if (!Dialogs.consents(result) || !entry)
                return
            const key = historyCard.model.deleteEntry(entry.id)
            if (key !== "")
                TopToast.show("已删除，可在「最近删除」找回", "撤销", () => historyCard.model.restoreEntry(key))
        }
    }

    Flickable {
        id: scroller
        objectName: "daysScroller"
        anchors.fill: parent
        // The book's page stands in for the tab while it is open.
        visible: bookStack.depth === 0
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        // An open swipe pane of the book's rows closes when the tab scrolls.
        onMovementStarted: SwipeRowScope.closeAll()

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 820)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 12

            PlainText {
                text: "日子"
                color: Theme.onSurface
                font.pixelSize: 24
                font.bold: true
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: todayRow.implicitHeight + 32
                radius: 20
                color: Theme.surfaceContainerLow
                RowLayout {
                    id: todayRow
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    PlainText {
                        objectName: "shownDayLabel"
                        text: todayMood.day === page.todayKey ? "今天" : todayMood.day
                        color: Theme.onSurface
                        font.pixelSize: 16
                        font.bold: true
                    }
                    MoodPill { entryMood: todayMood }
                    WeatherLabel {
                        weather: page.shownWeather
                    }
                    Item { Layout.fillWidth: true }
                    JournalButton {
                        objectName: "openCardButton"
                        enabled: todayMood.hasMood || todayMood.title.trim() !== "" || todayMood.text.trim() !== ""
                        text: "生成图片分享"
                        iconName: "image"
                        onClicked: page.openSharePage()
                    }
                }
            }

            MilestoneBookCard {
                Layout.fillWidth: true
                Layout.topMargin: 12
                onBookRequested: bookStack.push(bookPage)
            }

            MoodMonthCard {
                Layout.fillWidth: true
                selectedKey: todayMood.day
                onDayTapped: key => page.showDay(key)
            }

            JournalHistoryCard {
                id: historyCard
                Layout.fillWidth: true
                openKey: todayMood.day
                onReaderRequested: (pages, index, partner) => page.openReader(pages, index, partner)
                onEditRequested: entry => page.showDay(entry.date)
                onDeleteRequested: entry => page.confirmDelete(entry)
                onTrashRequested: Sheets.openPopup(page, Qt.resolvedUrl("JournalTrashSheet.qml"), {})
            }
        }
    }

    // The whole book opens over the tab and goes back to it.
    StackView {
        id: bookStack
        objectName: "bookStack"
        anchors.fill: parent
        visible: depth > 0
    }
    Component {
        id: bookPage
        MilestoneBookPage {
            onBackRequested: bookStack.clear()
        }
    }
}

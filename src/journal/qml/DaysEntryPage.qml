import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones

// The days tab: the journal editor of the shown day with its day row, the milestone book's card
// with its page, the mood calendar, and all entries with their search, reader and trash.
Item {
    id: page

    readonly property var weather: Services.todayWeather

    JournalEditor {
        id: editor
        objectName: "journalEditor"
        store: Services.store
        weather: page.weather
        onNotice: text => TopToast.show(text)
    }
    // The mood of the entry in the editor, stored together with what is typed.
    EntryMood {
        id: todayMood
        store: Services.store
        title: editor.title
        text: editor.text
        readonly property string openKey: editor.openKey
        onOpenKeyChanged: load(editor.dayKey, editor.entryId)
        Component.onCompleted: load(editor.dayKey, editor.entryId)
    }

    Component.onCompleted: {
        if (weather)
            weather.start()
    }
    Component.onDestruction: editor.close()
    // Back at the front after midnight: today's page moves on to the new today.
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                editor.followToday()
        }
    }

    readonly property string shownWeather: editor.weatherText
    // The date key of the day in the editor.
    readonly property string shownDay: editor.dayKey

    function showDay(dateKey) {
        editor.goTo(Date.fromLocaleString(Qt.locale(), dateKey, "yyyy-MM-dd"))
    }
    function openReader(pages, index, partner) {
        const reader = Sheets.openPopup(page, Qt.resolvedUrl("JournalReaderSheet.qml"),
                                        {pages: pages, startIndex: index, canEdit: !partner, canDelete: !partner})
        if (!reader)
            return null
        reader.editRequested.connect(entry => page.openEntry(entry))
        reader.deleteRequested.connect(entry => page.confirmDelete(entry))
        return reader
    }
    function openEntry(entry) {
        editor.openEntryKey(entry.id ? entry.date + "#" + entry.id : entry.date)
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
            const key = entry.open ? editor.deleteOpenEntry() : historyCard.model.deleteEntry(entry.id)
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

            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: "日子"
                    color: Theme.onSurface
                    font.pixelSize: 24
                    font.bold: true
                }
                Item { Layout.fillWidth: true }
                JournalButton {
                    objectName: "importTextButton"
                    text: "导入文本文件"
                    iconName: "upload_file"
                    onClicked: editor.pickTextFile()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                JournalButton {
                    objectName: "previousDayButton"
                    text: "前一天"
                    iconName: "chevron_left"
                    onClicked: editor.previousDay()
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    PlainText {
                        objectName: "shownDayLabel"
                        Layout.alignment: Qt.AlignHCenter
                        text: editor.dateLabel
                        color: Theme.onSurface
                        font.pixelSize: 18
                        font.bold: true
                    }
                    PlainText {
                        objectName: "lunarLine"
                        Layout.alignment: Qt.AlignHCenter
                        text: editor.lunarLine
                        color: Theme.onSurfaceVariant
                        font.pixelSize: 12
                    }
                }
                JournalButton {
                    objectName: "nextDayButton"
                    enabled: !editor.isToday
                    text: "后一天"
                    iconName: "chevron_right"
                    ToolTip.visible: hovered
                    ToolTip.text: editor.isToday ? "已是今天" : "后一天"
                    onClicked: editor.nextDay()
                }
            }
            JournalButton {
                objectName: "backToTodayChip"
                visible: !editor.isToday
                Layout.alignment: Qt.AlignHCenter
                implicitHeight: 32
                text: "回今天"
                iconName: "today"
                onClicked: editor.goToday()
            }

            JournalEditorCard {
                Layout.fillWidth: true
                editor: editor
                entryMood: todayMood
                onShareRequested: page.openSharePage()
                onDeleteRequested: page.confirmDelete({open: true})
            }

            MilestoneBookCard {
                Layout.fillWidth: true
                Layout.topMargin: 12
                onBookRequested: bookStack.push(bookPage)
            }

            MoodMonthCard {
                Layout.fillWidth: true
                selectedKey: editor.dayKey
                onDayTapped: key => page.showDay(key)
            }

            JournalHistoryCard {
                id: historyCard
                Layout.fillWidth: true
                openKey: editor.openKey
                onReaderRequested: (pages, index, partner) => page.openReader(pages, index, partner)
                onEditRequested: entry => page.openEntry(entry)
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

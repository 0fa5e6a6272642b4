import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones

// The days tab until its journal editor is there: the chosen day's mood and weather with its card
// picture, the mood calendar, all entries with their search and reader, and the user's own
// milestones, added and edited through the milestone sheet.
Item {
    id: page

    readonly property var weather: Services.todayWeather

    EntryMood {
        id: todayMood
        store: Services.store
        Component.onCompleted: loadToday()
    }
    OwnMilestones {
        id: milestones
        store: Services.store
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
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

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

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                PlainText {
                    Layout.fillWidth: true
                    text: "倒数日"
                    color: Theme.onSurface
                    font.pixelSize: 18
                    font.bold: true
                }
                DialogButton {
                    objectName: "addMilestoneButton"
                    text: "添加倒数日"
                    fillColor: Theme.primary
                    textColor: Theme.onPrimary
                    onClicked: editSheet.openFor("")
                }
            }

            PlainText {
                visible: milestones.rows.length === 0
                text: "还没有倒数日"
                color: Theme.onSurfaceVariant
                font.pixelSize: 14
            }

            Repeater {
                model: milestones.rows
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    objectName: "milestoneRow_" + modelData.title
                    Layout.fillWidth: true
                    implicitHeight: 64
                    Accessible.name: modelData.title
                    contentItem: RowLayout {
                        spacing: 12
                        MaterialIcon {
                            Layout.leftMargin: 16
                            name: row.modelData.icon
                            size: 22
                            color: row.modelData.color
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                color: Theme.onSurface
                                font.pixelSize: 15
                                elide: Text.ElideRight
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: row.modelData.line
                                color: Theme.onSurfaceVariant
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                        PlainText {
                            Layout.rightMargin: 16
                            text: row.modelData.days
                            color: row.modelData.color
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                    background: Rectangle {
                        radius: 16
                        color: Theme.surfaceContainerLow
                        border.width: row.visualFocus ? 2 : 0
                        border.color: Theme.primary
                    }
                    onClicked: editSheet.openFor(modelData.id)
                }
            }
        }
    }

    MilestoneEditSheet {
        id: editSheet
        objectName: "milestoneEditSheet"
    }
}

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
        sync: Services.sync
        onNotice: text => TopToast.show(text)
    }
    HeaderMilestone {
        id: headerMilestone
        store: Services.store
        sync: Services.sync
        day: editor.date // qmllint disable type
    }
    // The mood of the entry in the editor, stored together with what is typed.
    EntryMood {
        id: todayMood
        store: Services.store
        title: editor.title
        text: editor.text
        readonly property string openKey: editor.openKey
        onOpenKeyChanged: load(editor.dayKey, editor.entryId)
        onSaved: editor.noteWritten()
        Component.onCompleted: load(editor.dayKey, editor.entryId)
    }

    Component.onCompleted: {
        if (weather)
            weather.start()
    }
    Component.onDestruction: editor.close()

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
        editor.openEntryKey(entry.key)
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
            const key = editor.deleteEntry(entry.key)
            if (key !== "")
                TopToast.show("已删除，可在「最近删除」找回", "撤销", () => editor.restore(key))
        }
    }

    // Expanded windows put the cards in a column on the left and the editor on the right; the
    // layout follows the whole window's width class, not the page's own width.
    property real windowWidth: Window.window ? Window.window.width : width
    readonly property bool expanded: Breakpoints.isExpanded(windowWidth)

    // In one column the block from the editor down belongs to the shown day: another day's block
    // fades in with a slight upward slide.
    property real dayBlockShown: 1
    onShownDayChanged: if (!expanded) dayBlockEntrance.restart()
    NumberAnimation {
        id: dayBlockEntrance
        target: page
        property: "dayBlockShown"
        from: 0
        to: 1
        duration: 350
        easing.type: Easing.OutCubic
    }
    Translate {
        id: dayBlockSlide
        y: (1 - page.dayBlockShown) * 16
    }

    // The tab's title stays put; below it one scrolling column, or on expanded windows the cards
    // and the editor each in a pane of its own that scrolls by itself. The two panes move between
    // the slots of the two layouts.
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.spacing4xl
        // The book's page stands in for the tab while it is open.
        visible: bookStack.depth === 0
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: page.expanded ? -1 : 820
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: page.expanded ? Theme.spacing4xl : Theme.spacing2xl
            Layout.rightMargin: Layout.leftMargin
            PlainText {
                text: "日子"
                color: Theme.onSurface
                font.pixelSize: Theme.fontHeadline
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

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Flickable {
                id: scroller
                objectName: "daysScroller"
                anchors.fill: parent
                visible: !page.expanded
                contentHeight: narrowColumn.implicitHeight + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: AppScrollBar {}
                // An open swipe pane of the book's rows closes when the tab scrolls.
                onMovementStarted: SwipeRowScope.closeAll()

                ColumnLayout {
                    id: narrowColumn
                    width: Math.min(scroller.width - 32, 820)
                    x: (scroller.width - width) / 2
                    spacing: Theme.spacing4xl
                    Item {
                        id: narrowEditorSlot
                        Layout.fillWidth: true
                        implicitHeight: page.expanded ? 0 : editorPane.implicitHeight
                    }
                    Item {
                        id: narrowCardsSlot
                        Layout.fillWidth: true
                        implicitHeight: page.expanded ? 0 : cardsPane.implicitHeight
                    }
                }
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacing4xl
                visible: page.expanded
                spacing: 0

                Flickable {
                    id: cardsScroller
                    objectName: "cardsScroller"
                    Layout.preferredWidth: 380 + 24
                    Layout.fillHeight: true
                    contentHeight: wideCardsSlot.height + 24
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar {}
                    onMovementStarted: SwipeRowScope.closeAll()
                    Item {
                        id: wideCardsSlot
                        width: 380
                        height: page.expanded ? cardsPane.implicitHeight : 0
                    }
                }
                Rectangle {
                    Layout.fillHeight: true
                    Layout.bottomMargin: Theme.spacing4xl
                    implicitWidth: 1
                    color: Theme.outlineVariant
                }
                Flickable {
                    id: editorScroller
                    objectName: "editorScroller"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: wideEditorSlot.height + 24
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: AppScrollBar {}
                    Item {
                        id: wideEditorSlot
                        x: 24
                        width: editorScroller.width - 48
                        height: page.expanded ? editorPane.implicitHeight : 0
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: editorPane
        objectName: "editorPane"
        parent: page.expanded ? wideEditorSlot : narrowEditorSlot
        width: parent.width
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingL
            JournalButton {
                objectName: "previousDayButton"
                text: "前一天"
                iconName: "chevron_left"
                onClicked: editor.previousDay()
            }
            // A tap on the date opens the milestone book.
            AbstractButton {
                id: dayButton
                objectName: "shownDayButton"
                Layout.fillWidth: true
                implicitHeight: dayColumn.implicitHeight + 8
                Accessible.name: editor.dateLabel
                onClicked: bookStack.push(bookPage)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                background: Rectangle {
                    radius: 12
                    color: "transparent"
                    border.width: dayButton.visualFocus ? 2 : 0
                    border.color: Theme.primary
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.onSurface
                        opacity: dayButton.pressed ? 0.1 : dayButton.hovered ? 0.06 : 0
                    }
                }
                contentItem: ColumnLayout {
                    id: dayColumn
                    spacing: Theme.spacing3xs
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.spacingS
                        PlainText {
                            id: shownDayLabel
                            objectName: "shownDayLabel"
                            text: editor.dateLabel
                            color: Theme.onSurface
                            font.pixelSize: Theme.fontTitleSmall
                            font.bold: true
                        }
                        // The nearest featured milestone, on today only.
                        Rectangle {
                            objectName: "headerMilestoneChip"
                            visible: headerMilestone.text !== ""
                            // As wide as its text, cut where the row ends.
                            Layout.preferredWidth: Math.max(0, Math.min(chipRow.implicitWidth + 16,
                                                                        dayColumn.width - shownDayLabel.implicitWidth - 8))
                            implicitHeight: 24
                            radius: 12
                            color: Qt.rgba(headerMilestone.color.r, headerMilestone.color.g, headerMilestone.color.b, 0.16)
                            RowLayout {
                                id: chipRow
                                anchors.fill: parent
                                anchors.leftMargin: Theme.spacingS
                                anchors.rightMargin: Theme.spacingS
                                spacing: Theme.spacing2xs
                                MaterialIcon {
                                    name: headerMilestone.icon
                                    size: 14
                                    color: headerMilestone.color
                                }
                                PlainText {
                                    objectName: "headerMilestoneText"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: headerMilestone.text
                                    color: Theme.onSurface
                                    font.pixelSize: Theme.fontCaption
                                }
                            }
                        }
                    }
                    PlainText {
                        objectName: "lunarLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: editor.lunarLine
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
            // A disabled button takes no hover: the tip belongs to the place it stands in.
            Item {
                implicitWidth: nextButton.implicitWidth
                implicitHeight: nextButton.implicitHeight
                ToolTip.visible: nextHover.hovered
                ToolTip.text: editor.isToday ? "已是今天" : "后一天"
                HoverHandler { id: nextHover }
                JournalButton {
                    id: nextButton
                    objectName: "nextDayButton"
                    anchors.fill: parent
                    enabled: !editor.isToday
                    iconName: "chevron_right"
                    Accessible.name: "后一天"
                    onClicked: editor.nextDay()
                }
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
            opacity: page.dayBlockShown
            transform: [dayBlockSlide]
            editor: editor
            entryMood: todayMood
            onShareRequested: page.openSharePage()
            onDeleteRequested: page.confirmDelete({key: editor.openKey})
        }
    }

    ColumnLayout {
        id: cardsPane
        objectName: "cardsPane"
        parent: page.expanded ? wideCardsSlot : narrowCardsSlot
        width: parent.width
        spacing: Theme.spacingL
        opacity: page.dayBlockShown
        transform: [dayBlockSlide]

        MilestoneBookCard {
            Layout.fillWidth: true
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

    // The whole book opens over the tab and goes back to it.
    StackView {
        id: bookStack
        objectName: "bookStack"
        anchors.fill: parent
        visible: depth > 0
        // The book hides the tab, whatever glass or background image shows there.
        background: Rectangle { color: Theme.surface }
    }
    Component {
        id: bookPage
        MilestoneBookPage {
            onBackRequested: bookStack.clear()
        }
    }
}

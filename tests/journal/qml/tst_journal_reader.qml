import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import VeyraTest

// The days tab's journal views through their main roads: the history lists and searches, a row
// opens the reader on its date, the mood calendar moves the shown day, and the card page saves
// a picture into the pictures folder.
Item {
    id: root
    width: 480
    height: 900

    Component {
        id: pageComponent
        JournalPage { anchors.fill: parent }
    }

    TestCase {
        name: "JournalReader"
        when: windowShown

        function init() {
            TestJournal.clear()
        }
        function cleanup() {
            TopToast.hosted = false
            Theme.glassEnabled = false
        }

        function seed() {
            verify(TestJournal.addEntry({date: TestJournal.dayKey(-1), title: "Morning run", text: "跑了五公里", mood: "calm"}))
            verify(TestJournal.addEntry({date: TestJournal.dayKey(-1), id: "late", title: "晚上", text: "读书"}))
            verify(TestJournal.addEntry({date: TestJournal.dayKey(-40), title: "", text: "很久以前的一天", mood: "good"}))
        }
        function openPage() {
            const page = createTemporaryObject(pageComponent, root)
            verify(page)
            waitForRendering(page)
            return page
        }
        function historyList(page) {
            const list = findChild(page, "journalHistoryList")
            verify(list)
            return list
        }
        function row(page, index) {
            const list = historyList(page)
            let item = null
            tryVerify(() => (item = findChild(list, "historyRow_" + index)) !== null)
            return item
        }
        function scrollTo(page, item) {
            const scroller = findChild(page, "daysScroller")
            const at = item.mapToItem(scroller.contentItem, 0, 0)
            scroller.contentY = Math.max(0, Math.min(at.y - 100, scroller.contentHeight - scroller.height))
            waitForRendering(page)
        }

        function test_history_lists_searches_and_says_when_nothing_matches() {
            const page = openPage()
            const empty = findChild(page, "journalHistoryEmpty")
            compare(empty.text, "日记按月保存，点一下可回看")
            verify(empty.visible)

            seed()
            tryCompare(historyList(page), "count", 3)
            const field = findChild(page, "journalSearchField")
            scrollTo(page, field)
            mouseClick(field)
            keyClick(Qt.Key_M, Qt.ShiftModifier)
            keyClick(Qt.Key_O)
            keyClick(Qt.Key_R)
            tryCompare(historyList(page), "count", 1)
            compare(findChild(row(page, 0), "historySubtitle").text, "Morning run")

            field.text = "zzz"
            tryVerify(() => empty.visible)
            compare(empty.text, "没有匹配「zzz」的日记")
            mouseClick(findChild(page, "journalSearchClear"))
            compare(field.text, "")
            tryCompare(historyList(page), "count", 3)
        }

        // A right click and the menu key open a history row's actions as a long press does.
        function test_a_right_click_or_the_menu_key_opens_a_rows_actions_data() {
            return [
                {tag: "right click", open: item => mouseClick(item, 40, item.height / 2, Qt.RightButton)},
                {tag: "menu key", open: item => { item.forceActiveFocus(); keyClick(Qt.Key_Menu) }},
            ]
        }
        function test_a_right_click_or_the_menu_key_opens_a_rows_actions(data) {
            seed()
            const page = openPage()
            tryCompare(historyList(page), "count", 3)
            const first = row(page, 0)
            scrollTo(page, first)
            data.open(first)
            let pill = null
            tryVerify(() => (pill = findChild(Overlay.overlay, "pillActions")) !== null && pill.visible)
            const labels = []
            for (let i = 0; i < pill.children.length; ++i)
                if (pill.children[i].modelData)
                    labels.push(pill.children[i].modelData.label)
            compare(labels, ["编辑", "删除"])
            keyClick(Qt.Key_Escape)
            tryVerify(() => !pill.visible)
        }

        function test_a_row_opens_the_reader_on_its_date_and_edit_shows_that_day() {
            seed()
            const page = openPage()
            tryCompare(historyList(page), "count", 3)
            const second = row(page, 1)
            scrollTo(page, second)
            mouseClick(second)
            let reader = null
            tryVerify(() => (reader = findChild(page, "journalReader")) !== null && reader.opened)
            compare(reader.pages.length, 2)
            compare(reader.shownIndex, 1)
            const tabs = findChild(reader, "readerTabs")
            verify(tabs.visible)
            compare(tabs.currentIndex, 1)
            const shownPage = reader.pageAt(1).contentItem
            compare(findChild(shownPage, "readerTitle").text, "晚上")
            compare(findChild(shownPage, "readerOwner").text, "我的日记 · " + TestJournal.dayKey(-1))
            compare(findChild(shownPage, "readerNote").text, "我的日记 · 在上方编辑器中可继续编辑")
            const edit = findChild(shownPage, "readerEdit")
            verify(edit.visible)
            mouseClick(edit)
            tryVerify(() => findChild(page, "journalReader") === null)
            compare(page.shownDay, TestJournal.dayKey(-1))

            const lone = row(page, 2)
            scrollTo(page, lone)
            mouseClick(lone)
            tryVerify(() => (reader = findChild(page, "journalReader")) !== null && reader.opened)
            verify(!findChild(reader, "readerTabs").visible)
            compare(reader.pages[0].tabLabel, "日记")
            reader.close()
            tryVerify(() => findChild(page, "journalReader") === null)
        }

        // The reader's lines stand 1.7 font sizes apart, whatever the font's own spacing.
        function test_the_readers_lines_stand_one_point_seven_font_sizes_apart() {
            verify(TestJournal.addEntry({date: TestJournal.dayKey(-1), title: "", text: "第一行\n第二行\n第三行\n第四行"}))
            const page = openPage()
            tryCompare(historyList(page), "count", 1)
            const first = row(page, 0)
            scrollTo(page, first)
            mouseClick(first)
            let reader = null
            tryVerify(() => (reader = findChild(page, "journalReader")) !== null && reader.opened)
            const text = findChild(reader.pageAt(0).contentItem, "readerText")
            compare(text.lineCount, 4)
            const ratio = text.contentHeight / text.lineCount / text.font.pixelSize
            verify(Math.abs(ratio - 1.7) < 0.05, "lines " + ratio + " font sizes apart")
            reader.close()
            tryVerify(() => findChild(page, "journalReader") === null)
        }

        function openReaderAt(page, index) {
            const tapped = row(page, index)
            scrollTo(page, tapped)
            mouseClick(tapped)
            let reader = null
            tryVerify(() => (reader = findChild(page, "journalReader")) !== null && reader.opened)
            return reader
        }
        function historyPill(page, index, label) {
            const pressed = row(page, index)
            scrollTo(page, pressed)
            pressed.pressAndHold()
            const actions = findChild(Overlay.overlay, "pillActions")
            tryVerify(() => actions && actions.visible && actions.width > 0)
            for (let i = 0; i < actions.children.length; ++i) {
                const action = findChild(actions, "pillAction" + i)
                if (action && action.modelData.label === label) {
                    mouseClick(action)
                    return
                }
            }
            fail("no pill action " + label)
        }
        function confirmDeletion(page) {
            const dialog = findChild(page, "journalDeleteDialog")
            tryVerify(() => dialog.opened)
            mouseClick(findChild(dialog.contentItem, "confirmAccept"))
            tryVerify(() => !dialog.visible)
        }

        // A day's first entry is stored under its date alone: editing it opens that day's entry.
        function test_edit_opens_a_days_first_entry_from_the_reader_and_the_pill() {
            seed()
            const page = openPage()
            tryCompare(historyList(page), "count", 3)
            const reader = openReaderAt(page, 2)
            mouseClick(findChild(reader.pageAt(0).contentItem, "readerEdit"))
            tryVerify(() => findChild(page, "journalReader") === null)
            compare(page.shownDay, TestJournal.dayKey(-40))
            compare(findChild(page, "journalTextArea").text, "很久以前的一天")

            page.showDay(TestJournal.dayKey(0))
            compare(page.shownDay, TestJournal.dayKey(0))
            historyPill(page, 0, "编辑")
            compare(page.shownDay, TestJournal.dayKey(-1))
            compare(findChild(page, "journalTextArea").text, "跑了五公里")
        }

        // The entry open in the editor, deleted from the history or the reader, leaves the editor:
        // typing on writes a new entry and undo brings the deleted one back as it was.
        function test_deleting_the_open_entry_from_the_history_or_the_reader_moves_the_editor_off_it() {
            seed()
            TopToast.hosted = true
            const page = openPage()
            tryCompare(historyList(page), "count", 3)
            page.showDay(TestJournal.dayKey(-40))
            compare(findChild(page, "journalTextArea").text, "很久以前的一天")
            historyPill(page, 2, "删除")
            confirmDeletion(page)
            tryCompare(TopToast, "text", "已删除，可在「最近删除」找回")
            compare(findChild(page, "journalTextArea").text, "")
            compare(TestJournal.firstEntry(TestJournal.dayKey(-40)).text, undefined)
            TopToast.tapAction()
            tryCompare(findChild(page, "journalTextArea"), "text", "很久以前的一天")

            // From the reader: the day's other entry is opened.
            page.showDay(TestJournal.dayKey(-1))
            compare(findChild(page, "journalTextArea").text, "跑了五公里")
            const reader = openReaderAt(page, 0)
            mouseClick(findChild(reader.pageAt(0).contentItem, "readerDelete"))
            confirmDeletion(page)
            compare(findChild(page, "journalTextArea").text, "读书")
        }

        function test_the_month_card_counts_and_moves_the_shown_day() {
            seed()
            const page = openPage()
            const card = findChild(page, "moodMonthCard")
            scrollTo(page, card)
            const yesterday = TestJournal.dayKey(-1)
            const monthOfToday = card.controller.monthLabel
            // Yesterday may lie in the previous month: step there first.
            if (card.controller.indexOfKey(yesterday) !== card.controller.monthIndex) {
                mouseClick(findChild(card, "previousMonth"))
                tryVerify(() => card.controller.monthIndex === card.controller.indexOfKey(yesterday))
            }
            let day = null
            tryVerify(() => (day = findChild(card, "day_" + yesterday)) !== null && day.visible)
            mouseClick(day)
            compare(page.shownDay, yesterday)
            verify(findChild(card, "monthFooter").text.endsWith("连续 1 天"))
            // The cell that was tapped fills in itself, over its 200 ms: it is not made anew.
            compare(findChild(card, "day_" + yesterday), day)
            tryVerify(() => Qt.colorEqual(day.background.color, Theme.primary))
            mouseClick(findChild(card, "nextMonth"))
            tryVerify(() => card.controller.monthLabel !== monthOfToday
                      || card.controller.indexOfKey(yesterday) !== card.controller.indexOfKey(TestJournal.dayKey(0)))
        }

        function test_the_month_card_passes_over_blanks_and_days_after_today() {
            seed()
            const page = openPage()
            const card = findChild(page, "moodMonthCard")
            scrollTo(page, card)
            const shown = page.shownDay
            const next = card.controller.monthIndex + 1
            mouseClick(findChild(card, "nextMonth"))
            tryCompare(card.controller, "monthIndex", next)
            const cells = card.controller.cellsFor(next)
            // Six weeks of seven: a month leaves blanks before or after its days.
            const blank = cells.findIndex(c => c.day === 0)
            const future = cells.findIndex(c => c.day === 15)
            verify(blank >= 0)
            let day = null
            tryVerify(() => (day = findChild(card, "day_" + cells[future].key)) !== null && day.visible)
            const monthPage = findChild(card, "monthPage_" + next)
            mouseMove(day)
            tryCompare(monthPage, "hoveredCell", future)
            verify(!day.hovered, "a day after today does not light up")
            mouseClick(day)
            mouseClick(monthPage, (blank % 7 + 0.5) * monthPage.width / 7, (Math.floor(blank / 7) + 0.5) * card.cellHeight)
            compare(page.shownDay, shown)
        }

        function test_pages_over_the_tab_hide_it_with_glass_on() {
            verify(TestJournal.addEntry({date: TestJournal.dayKey(0), title: "晴", text: "散步"}))
            Theme.glassEnabled = true
            verify(Theme.glass)
            const page = openPage()
            mouseClick(findChild(page, "shownDayButton"))
            const book = findChild(page, "bookStack")
            tryVerify(() => book.depth === 1 && book.visible)
            compare(book.background.color.a, 1, "the milestone book")
            book.clear()

            const open = findChild(page, "openCardButton")
            tryVerify(() => open.enabled)
            mouseClick(open)
            let sharePage = null
            tryVerify(() => (sharePage = findChild(page, "journalSharePage")) !== null && sharePage.opened)
            compare(sharePage.background.color.a, 1, "the card page")
            sharePage.close()
            tryVerify(() => findChild(page, "journalSharePage") === null)
        }

        function test_the_card_page_saves_a_png_three_times_the_card() {
            verify(TestJournal.addEntry({date: TestJournal.dayKey(0), title: "开学😀", text: "第一天上课。", mood: "good"}))
            const page = openPage()
            const open = findChild(page, "openCardButton")
            tryVerify(() => open.enabled)
            mouseClick(open)
            let sharePage = null
            tryVerify(() => (sharePage = findChild(page, "journalSharePage")) !== null && sharePage.opened)
            const card = findChild(sharePage, "journalCard")
            compare(findChild(card, "cardTitle").text, "开学😀")
            verify(findChild(card, "cardMood").visible)
            compare(findChild(card, "cardDate").text, sharePage.controller.dateLabel)
            // Lines stand 1.75 font sizes apart, not 1.75 of the font's own spacing.
            const cardText = findChild(card, "cardText")
            compare(cardText.lineCount, 1)
            compare(cardText.height, Math.round(cardText.font.pixelSize * 1.75))

            const folder = TestJournal.newFolder() + "/Pictures/Veyra"
            sharePage.controller.folder = folder
            const saved = savedSpy
            saved.target = sharePage.controller
            waitForRendering(card)
            mouseClick(findChild(sharePage, "saveCardButton"))
            saved.wait(20000)
            const path = saved.signalArguments[0][0]
            compare(path, folder + "/veyra_diary_" + TestJournal.dayKey(0) + ".png")
            const picture = TestJournal.picture(path)
            compare(picture.format, "png")
            compare(picture.width, 960)
            // The picture's card is laid out at the picture's size rather than scaled up: the colour
            // font draws its emoji as pictures of the size their text is laid out in.
            const pictureCard = sharePage.controller.card
            compare(pictureCard.width, 960)
            compare(findChild(pictureCard, "cardTitle").font.pixelSize, findChild(card, "cardTitle").font.pixelSize * 3)
            verify(Math.abs(pictureCard.height - card.height * 3) < 12, "the picture is the card at three times its size")
            compare(picture.height, Math.ceil(pictureCard.height))
            verify(!sharePage.controller.busy)

            // A shared picture stays readable until the page closes, then its folder goes.
            mouseClick(findChild(sharePage, "shareCardButton"))
            let targets = null
            tryVerify(() => (targets = findChild(sharePage, "shareTargets")) !== null && targets.opened)
            mouseClick(findChild(targets, "shareMore"))
            tryVerify(() => TestJournal.sharedFiles().length === 1)
            const shared = TestJournal.sharedFiles()[0]
            verify(shared.endsWith("/veyra_diary_" + TestJournal.dayKey(0) + ".png"))
            tryVerify(() => !sharePage.controller.busy)
            verify(TestJournal.exists(shared))
            compare(TestJournal.picture(shared).width, 960)

            sharePage.close()
            tryVerify(() => findChild(page, "journalSharePage") === null)
            tryVerify(() => !TestJournal.exists(shared))
        }
    }

    SignalSpy {
        id: savedSpy
        signalName: "saved"
    }
}

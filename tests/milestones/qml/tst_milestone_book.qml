import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Journal
import Veyra.Milestones
import VeyraTest

// The milestone book clicked through: the days tab's card and the book page with their rows
// (pin, edit, burn away, the partner's read-only rows), the book's settings sheet, and the
// journal trash putting an entry back.
Item {
    id: window
    width: 420
    height: 900

    SwipeRowScope {
        id: scope
        anchors.fill: parent
    }

    Component {
        id: cardComponent
        MilestoneBookCard { width: window.width }
    }
    Component {
        id: pageComponent
        MilestoneBookPage {
            width: window.width
            height: window.height
        }
    }
    Component {
        id: trashComponent
        JournalTrashSheet {}
    }
    Component {
        id: daysComponent
        JournalPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "MilestoneBook"
        when: windowShown

        function init() {
            TestMilestones.clear()
            const prefs = Services.uiPrefs
            prefs.bookLunar = true
            prefs.bookPastDays = true
            prefs.bookHidePartner = false
            prefs.bookCollapsedCount = 10
            prefs.cBookLunar = true
        }

        function child(parentItem, name) {
            const item = findChild(parentItem, name)
            verify(item, name)
            return item
        }
        function rowOf(view, id) {
            let row = null
            tryVerify(() => (row = findChild(view, "milestoneRow-" + id)) !== null, 5000, "row of " + id)
            row.burnDuration = 10
            waitForRendering(row)
            return row
        }
        function rowIds(view) {
            return view.book.pageRows.milestoneIds()
        }
        // The labels of the host's open pill, once it has settled.
        function pillLabels(host) {
            const pill = host.rowSheets.pill
            tryVerify(() => pill.opened)
            return pill.actions.map(action => action.label)
        }
        function choosePill(host, label) {
            const pill = host.rowSheets.pill
            tryVerify(() => pill.opened)
            const actions = child(pill.contentItem.parent, "pillActions")
            for (let i = 0; i < actions.children.length; ++i) {
                const cell = actions.children[i]
                if (cell.modelData && cell.modelData.label === label) {
                    mouseClick(cell)
                    tryVerify(() => !pill.visible)
                    return
                }
            }
            fail("no pill action " + label)
        }
        function rightClick(row) {
            mouseClick(child(row, "milestoneTile"), 40, row.height / 2, Qt.RightButton)
        }

        function test_the_card_shows_featured_milestones_and_opens_the_book() {
            const card = createTemporaryObject(cardComponent, scope)
            compare(child(card, "bookCardNote").text, "记下生日、纪念日和重要的日子，一起倒数")
            verify(!child(card, "showAllButton").visible)
            // The page is a click away even while the card shows everything.
            let opened = 0
            card.bookRequested.connect(() => ++opened)
            const openBook = child(card, "openBookButton")
            verify(openBook.visible)
            mouseClick(openBook)
            compare(opened, 1)

            const soon = TestMilestones.add({title: "交房租", date: TestMilestones.dayKey(3)})
            TestMilestones.add({title: "体检", date: TestMilestones.dayKey(4)})
            TestMilestones.add({title: "不外显", date: TestMilestones.dayKey(5), featured: false})
            verify(child(rowOf(card, soon), "soonBar").visible)
            compare(child(rowOf(card, soon), "daysText").text, "还有 3 天")
            verify(!findChild(card, "bookCardNote").visible)
            verify(child(card, "showAllButton").visible, "one milestone is not featured")
            verify(!openBook.visible, "one way to the page at a time")
            mouseClick(child(card, "showAllButton"))
            compare(opened, 2)
        }

        function test_the_days_tab_opens_the_book_and_goes_back() {
            TestMilestones.add({title: "生日", date: TestMilestones.dayKey(20)})
            TestMilestones.add({title: "不外显", date: TestMilestones.dayKey(5), featured: false})
            const days = createTemporaryObject(daysComponent, scope)
            const card = child(days, "milestoneBookCard")
            tryCompare(card.book.cardRows, "count", 1)
            mouseClick(child(card, "showAllButton"))
            const stack = child(days, "bookStack")
            tryCompare(stack, "depth", 1)
            const page = stack.currentItem
            tryCompare(page.list, "count", 2)
            compare(child(page, "bookTitle").text, "倒数本")
            mouseClick(child(page, "bookBack"))
            tryCompare(stack, "depth", 0)
            verify(card.visible)
        }

        function test_pinning_from_the_pill_and_the_swipe_moves_the_row_to_the_top() {
            const later = TestMilestones.add({title: "旅行", date: TestMilestones.dayKey(30)})
            TestMilestones.add({title: "生日", date: TestMilestones.dayKey(2)})
            const page = createTemporaryObject(pageComponent, scope)
            tryCompare(page.list, "count", 2)
            compare(child(page, "section-即将到来").text, "即将到来")

            rightClick(rowOf(page, later))
            compare(pillLabels(page), ["编辑", "置顶", "删除"])
            choosePill(page, "置顶")
            tryVerify(() => TestMilestones.milestones().find(m => m.id === later).pinned)
            tryCompare(child(rowOf(page, later), "headline"), "text", "旅行 · 置顶")
            verify(child(page, "section-置顶").visible)
            compare(rowIds(page)[0], later)

            // The swipe pane's action on the pinned row unpins it.
            const row = rowOf(page, later)
            row.swipePane.open(SwipePane.Start)
            const unpin = child(row, "swipePin")
            tryVerify(() => unpin.visible && unpin.width > 0)
            compare(unpin.label, "取消置顶")
            mouseClick(unpin)
            tryVerify(() => !TestMilestones.milestones().find(m => m.id === later).pinned)
            tryCompare(page.list, "count", 2)
            compare(rowIds(page)[1], later)
        }

        function test_deleting_burns_the_row_away_and_cancelling_keeps_it() {
            const id = TestMilestones.add({title: "考试", date: TestMilestones.dayKey(10)})
            const page = createTemporaryObject(pageComponent, scope)
            let row = rowOf(page, id)

            row.swipePane.open(SwipePane.End)
            const burn = child(row, "swipeDelete")
            tryVerify(() => burn.visible && burn.width > 0)
            mouseClick(burn)
            tryVerify(() => row.deleteDialog.opened)
            mouseClick(child(row.deleteDialog.contentItem, "confirmCancel"))
            tryVerify(() => !row.deleteDialog.visible)
            verify(!row.busy)
            compare(TestMilestones.milestones().length, 1)

            rightClick(row)
            choosePill(page, "删除")
            tryVerify(() => row.deleteDialog.opened)
            compare(child(row.deleteDialog.contentItem, "confirmTitle").text, "删除这条倒数日？")
            mouseClick(child(row.deleteDialog.contentItem, "confirmAccept"))
            tryVerify(() => TestMilestones.milestones().length === 0)
            tryVerify(() => child(page, "bookEmpty").visible)
        }

        function test_dragging_a_row_sideways_opens_its_pane_rather_than_the_sheet() {
            const id = TestMilestones.add({title: "考试", date: TestMilestones.dayKey(10)})
            const page = createTemporaryObject(pageComponent, scope)
            const row = rowOf(page, id)
            mouseDrag(child(row, "milestoneTile"), row.width - 40, row.height / 2, -row.width * 0.4, 0)
            tryVerify(() => child(row, "endPane").width > row.width * 0.2)
            verify(!page.rowSheets.editSheet || !page.rowSheets.editSheet.visible)
        }

        function test_a_tap_edits_an_own_row() {
            const id = TestMilestones.add({title: "纪念日", date: TestMilestones.dayKey(5)})
            const page = createTemporaryObject(pageComponent, scope)
            mouseClick(child(rowOf(page, id), "milestoneTile"))
            const sheet = page.rowSheets.editSheet
            tryVerify(() => sheet.opened)
            compare(sheet.form.title, "纪念日")
        }

        // Tab reaches an own row; Space and Enter edit it, Delete asks as the swipe does, and the
        // menu key or Shift+F10 opens its pill.
        function test_the_keyboard_works_a_row_data() {
            return [
                {tag: "Space edits", key: Qt.Key_Space, edits: true},
                {tag: "Enter edits", key: Qt.Key_Return, edits: true},
                {tag: "Delete asks first", key: Qt.Key_Delete, asks: true},
                {tag: "the menu key opens the pill", key: Qt.Key_Menu, pill: true},
                {tag: "Shift+F10 opens the pill", key: Qt.Key_F10, modifiers: Qt.ShiftModifier, pill: true},
            ]
        }
        function test_the_keyboard_works_a_row(data) {
            const id = TestMilestones.add({title: "纪念日", date: TestMilestones.dayKey(5)})
            const page = createTemporaryObject(pageComponent, scope)
            const tile = child(rowOf(page, id), "milestoneTile")
            for (let i = 0; i < 20 && !tile.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(tile.activeFocus, "Tab reaches the row")
            keyClick(data.key, data.modifiers || Qt.NoModifier)
            if (data.edits) {
                tryVerify(() => page.rowSheets.editSheet.opened)
                compare(page.rowSheets.editSheet.form.title, "纪念日")
                page.rowSheets.editSheet.close()
                tryVerify(() => !page.rowSheets.editSheet.visible)
            } else if (data.asks) {
                const row = rowOf(page, id)
                tryVerify(() => row.deleteDialog.opened)
                keyClick(Qt.Key_Escape)
                tryVerify(() => !row.deleteDialog.visible)
            } else {
                compare(pillLabels(page), ["编辑", "置顶", "删除"])
                keyClick(Qt.Key_Escape)
                tryVerify(() => !page.rowSheets.pill.visible)
            }
            compare(TestMilestones.milestones().length, 1)
        }

        function test_partner_rows_are_read_only_and_open_their_detail() {
            TestMilestones.pair([{id: "p1", title: "她的生日", date: TestMilestones.dayKey(7), reminds: [0],
                                  color: "B0623C", icon: "cake"}])
            const page = createTemporaryObject(pageComponent, scope)
            const row = rowOf(page, "p1")
            compare(child(row, "headline").text, "她的生日 · 小雨 添加")
            compare(child(row, "headline").textFormat, Text.PlainText, "the partner writes the title")

            rightClick(row)
            verify(!page.rowSheets.pill.visible, "no pill on a partner row")
            mouseClick(child(row, "milestoneTile"))
            let detail = null
            tryVerify(() => (detail = findChild(page, "partnerMilestoneSheet")) !== null && detail.opened)
            verify(child(detail.contentItem, "partnerMilestoneLine").text.endsWith("提醒：当天 · TA 添加"))
            compare(child(detail.contentItem, "partnerMilestoneDays").text, "还有 7 天")
            detail.close()
            tryVerify(() => !detail.visible)

            // The book that hides the partner's milestones, with nothing of its own, is empty.
            Services.uiPrefs.bookHidePartner = true
            tryVerify(() => child(page, "bookEmpty").visible)
        }

        function test_the_settings_sheet_sets_its_own_books_switches_and_the_card_count() {
            for (let i = 1; i <= 5; ++i)
                TestMilestones.add({title: "第" + i + "件", date: TestMilestones.dayKey(i)})
            const card = createTemporaryObject(cardComponent, scope)
            const page = createTemporaryObject(pageComponent, scope)
            const sheet = page.openSettings()
            tryVerify(() => sheet.opened)
            verify(!child(sheet.contentItem, "renameRow").visible, "the days tab's book has no shared name")

            mouseClick(child(sheet.contentItem, "lunarSettingSwitch"))
            verify(!Services.uiPrefs.bookLunar)
            verify(Services.uiPrefs.cBookLunar)

            const slider = child(sheet.contentItem, "countSlider")
            slider.value = 3
            slider.moved()
            compare(Services.uiPrefs.bookCollapsedCount, 3)
            compare(child(sheet.contentItem, "countLabel").text, "3 条")
            tryCompare(card.book.cardRows, "count", 3)
            verify(child(card, "showAllButton").visible)
            sheet.close()
            tryVerify(() => !sheet.visible)
        }

        function test_the_couple_books_sheet_offers_the_rename() {
            const page = createTemporaryObject(pageComponent, scope, {source: MilestoneBookSource.Couple})
            compare(child(page, "bookTitle").text, "倒数本")
            const sheet = page.openSettings()
            tryVerify(() => sheet.opened)
            const rename = child(sheet.contentItem, "renameRow")
            verify(rename.visible)
            compare(child(rename, "renameRowName").text, "倒数本")
            mouseClick(rename)
            tryVerify(() => sheet.renameDialog.opened)
            const field = child(sheet.renameDialog.contentItem, "renameField")
            compare(field.text, "倒数本")
            compare(field.maximumLength, 20)
            tryVerify(() => field.activeFocus)
            mouseClick(child(sheet.renameDialog.contentItem, "renameCancel"))
            tryVerify(() => !sheet.renameDialog.visible)
            sheet.close()
            tryVerify(() => !sheet.visible)
        }

        function test_the_journal_trash_puts_an_entry_back() {
            TestMilestones.addJournal("a", "早上", "")
            TestMilestones.addJournal("b", "", "晚上写的")
            TestMilestones.deleteJournal("a")
            TestMilestones.deleteJournal("b")
            const sheet = createTemporaryObject(trashComponent, window)
            sheet.open()
            tryVerify(() => sheet.opened)
            compare(child(sheet.contentItem, "trashCount").text, "2 篇 · 最多保留 15 篇")
            const key = TestMilestones.todayKey() + "#a"
            const row = child(sheet.contentItem, "trashRow-" + key)
            compare(child(row, "trashTitle").text, "早上")

            mouseClick(child(row, "restoreButton"))
            tryVerify(() => TestMilestones.hasJournal("a"))
            tryVerify(() => findChild(sheet.contentItem, "trashRow-" + key) === null)
            compare(child(sheet.contentItem, "trashCount").text, "1 篇 · 最多保留 15 篇")
            sheet.close()
            tryVerify(() => !sheet.visible)
        }
    }
}

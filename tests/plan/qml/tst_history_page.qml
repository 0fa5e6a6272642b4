import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import VeyraTest

// The history page: done days by month, a copy to today by a swipe, and the two panes.
Item {
    id: window
    width: 420
    height: 700

    TransientLayer {}

    Component {
        id: pageComponent
        HistoryPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "HistoryPage"
        when: windowShown

        function init() {
            TestTasks.clear();
            TopToast.hide();
            window.width = 420;
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, window);
            verify(page);
            waitForRendering(page);
            return page;
        }

        function swipeLeft(row) {
            const y = row.height / 2;
            const x0 = row.width - 40;
            const dx = -row.width * 0.5;
            mousePress(row, x0, y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(row, x0 + dx * i / 10, y, 5, Qt.LeftButton);
            mouseRelease(row, x0 + dx, y, Qt.LeftButton, Qt.NoModifier, 5);
            tryCompare(findChild(row, "swipeSurface"), "x", row.pane.offset);
        }

        function test_an_empty_history() {
            const page = makePage();
            verify(findChild(page, "historyEmpty").visible);
            compare(findChild(findChild(page, "historyEmpty"), "emptyTitle").text, "还没有历史记录");
            window.width = 1280;
            verify(!page.twoPanes, "an empty page keeps the single list");
        }

        function test_a_done_task_is_copied_to_today_once() {
            const yesterday = TestTasks.daysAgo(1);
            const id = TestTasks.add(yesterday, "写周报");
            TestTasks.setNote(id, "发给组长");
            TestTasks.setDone(id, yesterday);
            const page = makePage();
            const day = findChild(page, "historyDay-" + yesterday);
            verify(day);
            mouseClick(findChild(day, "historyDayHeader"));
            const tile = findChild(day, "historyTile-" + id);
            verify(tile);
            verify(tile.offersCopy);
            swipeLeft(tile);
            // The row slid aside as a card keeps its title in the part still in view.
            const text = findChild(tile, "historyTileText");
            verify(text.mapToItem(tile, 0, 0).x >= 0, "the title stays in view");
            mouseClick(findChild(tile, "addToToday"));
            compare(TopToast.text, "已添加到今天");
            compare(TestTasks.titlesOn(TestTasks.todayKey()), ["写周报"]);
            // The store's change rebuilt the rows: the copied one offers no second copy.
            const again = () => findChild(findChild(page, "historyDay-" + yesterday), "historyTile-" + id);
            tryVerify(() => again() && !again().offersCopy);
            verify(!again().enabled);
            compare(TestTasks.titlesOn(TestTasks.todayKey()), ["写周报"]);
        }

        // Tab reaches a day's header, Enter opens the day, Tab reaches its row and Space adds
        // the task to today as the slide does.
        function test_the_keyboard_opens_a_day_and_copies_a_task() {
            const yesterday = TestTasks.daysAgo(1);
            const done = TestTasks.add(yesterday, "写周报");
            TestTasks.setDone(done, yesterday);
            const page = makePage();
            const day = findChild(page, "historyDay-" + yesterday);
            const header = findChild(day, "historyDayHeader");
            page.forceActiveFocus();
            for (let i = 0; i < 5 && !header.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(header.activeFocus, "Tab reaches the day");
            verify(findChild(header, "focusRing").visible);
            keyClick(Qt.Key_Return);
            let tile = null;
            tryVerify(() => (tile = findChild(day, "historyTile-" + done)) !== null);
            keyClick(Qt.Key_Tab);
            verify(tile.activeFocus, "the next Tab reaches the day's task");
            verify(findChild(tile, "focusRing").visible);
            keyClick(Qt.Key_Space);
            compare(TopToast.text, "已添加到今天");
            compare(TestTasks.titlesOn(TestTasks.todayKey()), ["写周报"]);
        }

        function test_week_tasks_offer_a_copy_only_when_done() {
            const open = TestTasks.add("", "整理书架");
            const page = makePage();
            const tile = findChild(page, "historyTile-" + open);
            verify(tile);
            verify(!tile.offersCopy, "an undone week task has no swipe action");
            compare(findChild(tile, "historyTileText").font.strikeout, false);
            TestTasks.setDone(open, TestTasks.todayKey());
            const done = findChild(page, "historyTile-" + open);
            tryVerify(() => done && done.offersCopy);
        }

        function test_two_panes_follow_the_newest_day() {
            const newest = TestTasks.daysAgo(2);
            const older = TestTasks.daysAgo(5);
            const a = TestTasks.add(newest, "跑步");
            TestTasks.setDone(a, newest);
            const b = TestTasks.add(older, "读书");
            TestTasks.setDone(b, older);
            window.width = 1280;
            const page = makePage();
            verify(page.twoPanes);
            tryCompare(page, "selectedKey", newest);
            compare(findChild(page, "historyDetailTitle").text, page.history.entry(newest).title);
            mouseClick(findChild(page, "historyEntry-" + older));
            compare(page.shownKey, older);
            compare(findChild(page, "historyDetailTitle").text, page.history.entry(older).title);
            // The shown day loses its last done task: the newest remaining day comes after the frame.
            TestTasks.remove(b);
            tryCompare(page, "selectedKey", newest);
        }

        // The day cards belong to the single list: two panes make none, and narrowing the window
        // brings them.
        function test_the_day_cards_are_made_only_for_the_single_list() {
            const day = TestTasks.daysAgo(1);
            TestTasks.setDone(TestTasks.add(day, "跑步"), day);
            window.width = 1280;
            const page = makePage();
            verify(page.twoPanes);
            compare(findChild(page, "historyList"), null, "the single list");
            compare(findChild(page, "historyDay-" + day), null, "a day card");
            window.width = 420;
            tryVerify(() => findChild(page, "historyDay-" + day) !== null);
            verify(findChild(page, "historyList").visible);
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Habits
import VeyraTest

// A habit's detail page: its statistics, the heatmap's selection by tap and its clearing, the
// record list that selects and scrolls the heatmap, and a habit without records.
Item {
    id: window
    width: 420
    height: 800

    TransientLayer {}

    Component {
        id: pageComponent
        HabitDetailPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "HabitDetail"
        when: windowShown

        function init() {
            TestHabits.clear();
        }

        function makePage(id) {
            const page = createTemporaryObject(pageComponent, window, {habitId: id});
            verify(page);
            waitForRendering(page);
            tryVerify(() => findChild(page, "heatmapCells") !== null);
            return page;
        }

        function statValue(page, label) {
            return findChild(findChild(page, "stat-" + label), "statValue").text;
        }

        function test_a_habit_without_records_counts_zero() {
            const page = makePage(TestHabits.add("跑步"));
            compare(statValue(page, "总打卡"), "0");
            compare(statValue(page, "当前连续"), "0 天");
            compare(statValue(page, "最长连续"), "0 天");
            compare(statValue(page, "完成率"), "0%");
            compare(findChild(page, "historyTitle").text, "全部记录（0）");
            verify(findChild(page, "noRecords").visible);
        }

        function test_statistics_of_the_records() {
            const id = TestHabits.add("跑步");
            TestHabits.setHistory(id, "dddmdd");
            const page = makePage(id);
            compare(statValue(page, "总打卡"), "5");
            compare(statValue(page, "当前连续"), "2 天");
            compare(statValue(page, "最长连续"), "3 天");
            compare(statValue(page, "记录天数"), "6");
            compare(statValue(page, "完成率"), "83%");
            verify(!findChild(page, "noRecords").visible);
        }

        function test_tapping_a_recorded_cell_selects_it_until_a_while_later() {
            const id = TestHabits.add("跑步");
            TestHabits.setHistory(id, "d");
            const page = makePage(id);
            const cells = findChild(page, "heatmapCells");
            const scroll = findChild(page, "heatmapScroll");
            tryVerify(() => scroll.contentX > 0 || scroll.width >= cells.width, 5000, "the current week in view");
            const title = findChild(page, "heatmapTitle");
            compare(title.text, "近一年 · 点格子看日期");

            // Today's cell: the last column, today's row.
            const row = (new Date().getDay() + 6) % 7;
            const x = 51 * 15 + 7.5, y = row * 15 + 7.5;
            mouseClick(cells, x, y);
            compare(title.text, "今天 · 已打卡");
            mouseClick(cells, x, y);
            compare(title.text, "近一年 · 点格子看日期", "the selected cell again clears at once");

            mouseClick(cells, x, y);
            TestTimers.advance(3900);
            compare(page.controller.selectedKey, TestHabits.dayKey(0));
            TestTimers.advance(100);
            compare(title.text, "近一年 · 点格子看日期");
        }

        function test_the_close_button_clears_the_selection() {
            const id = TestHabits.add("跑步");
            TestHabits.setHistory(id, "m");
            const page = makePage(id);
            page.controller.select(TestHabits.dayKey(0));
            compare(findChild(page, "heatmapTitle").text, "今天 · 错过");
            const close = findChild(page, "clearSelection");
            verify(close.visible);
            mouseClick(close);
            compare(page.controller.selectedKey, "");
            verify(!close.visible);
        }

        function test_a_record_row_selects_its_day_and_scrolls_the_heatmap_to_it() {
            const id = TestHabits.add("跑步");
            TestHabits.setRecord(id, -300, "done");
            TestHabits.setRecord(id, 0, "done");
            const page = makePage(id);
            const scroll = findChild(page, "heatmapScroll");
            const end = scroll.contentX;
            const body = findChild(page, "detailBody");
            body.positionViewAtEnd();
            let row = null;
            tryVerify(() => (row = findChild(page, "record-" + TestHabits.dayKey(-300))) !== null);
            waitForRendering(body);
            mouseClick(row);
            compare(findChild(page, "heatmapTitle").text.indexOf("· 已打卡") > 0, true);
            compare(page.controller.selectedKey, TestHabits.dayKey(-300));
            tryVerify(() => scroll.contentX < end - 100, 5000, "the grid moved back towards the day");
        }

        // More records than the window holds: Tab walks them newest first, each scrolled into
        // view with its ring, and Enter selects the day as a click does.
        function test_tab_walks_the_records_into_view_and_enter_selects_one() {
            const id = TestHabits.add("跑步");
            TestHabits.setHistory(id, "d".repeat(30));
            const page = makePage(id);
            const body = findChild(page, "detailBody");
            page.forceActiveFocus();
            const reached = [];
            for (let i = 0; i < 60 && reached.length < 30; ++i) {
                keyClick(Qt.Key_Tab);
                const item = window.Window.activeFocusItem;
                if (!item.objectName.startsWith("record-"))
                    continue;
                waitForRendering(body);
                verify(findChild(item, "focusRing").visible, item.objectName + " shows its ring");
                const box = item.mapToItem(body, 0, 0, item.width, item.height);
                verify(box.y >= 0 && box.y + box.height <= body.height, item.objectName + " is in view: " + box.y);
                reached.push(item.objectName.slice("record-".length));
            }
            compare(reached.length, 30);
            compare(reached, reached.slice().sort().reverse(), "newest first, each once");
            keyClick(Qt.Key_Return);
            compare(page.controller.selectedKey, reached[29]);
        }
    }
}

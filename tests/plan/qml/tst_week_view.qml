import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Plan
import VeyraTest

// The plan tab's week mode, the yesterday offer and the find-old sheet clicked through.
Item {
    id: window
    width: 420
    height: 700

    TransientLayer {}

    SwipeRowScope {
        id: scope
        anchors.fill: parent
    }

    Component {
        id: pageComponent
        PlanPage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "WeekView"
        when: windowShown

        property string today
        property string monday

        function init() {
            TestTasks.clear();
            TopToast.hide();
            today = TestTasks.todayKey();
        }

        function makeWeekPage() {
            const page = createTemporaryObject(pageComponent, scope);
            verify(page);
            mouseClick(findChild(page, "mode" + PlanViewMode.Week));
            compare(page.controller.mode, PlanViewMode.Week);
            // Settled: taps on a body that is still sliding in do not count.
            tryCompare(findChild(page, "weekBody"), "y", 0);
            tryCompare(findChild(page, "weekBody"), "opacity", 1);
            monday = page.controller.weekStartKey;
            waitForRendering(page);
            return page;
        }

        function test_the_rail_jumps_to_a_day() {
            const page = makeWeekPage();
            for (let i = 0; i < 8; ++i)
                TestTasks.add(monday, "周一的事 " + i);
            const sunday = TestTasks.dayAfter(monday, 6);
            const doneId = TestTasks.add(sunday, "周日的事");
            const otherId = TestTasks.add(sunday, "周日另一件");
            TestTasks.setDone(doneId, sunday);
            const view = page.weekView;
            const sundaySection = findChild(view, "daySection6");
            tryVerify(() => sundaySection.visible);
            compare(findChild(sundaySection, "daySectionCount").text, "1/2");
            // The list scrolls; its bar stands beside the day counts, not over them.
            const bar = findChild(view, "weekScrollBar");
            tryVerify(() => bar.size < 1);
            const count = findChild(sundaySection, "daySectionCount");
            verify(count.mapToItem(view.list, count.width, 0).x <= bar.x, "the count is clear of the scroll bar");
            const sundayEntry = findChild(view, "railEntry6");
            verify(sundayEntry.visible);
            compare(findChild(sundayEntry, "dots").children.length - 1, 2, "two dots and the repeater");
            // Ticking the other one turns its dot, which stays, to the done colour.
            const firstDot = findChild(findChild(sundayEntry, "dots"), "dot0");
            TestTasks.setDone(otherId, sunday);
            tryVerify(() => Qt.colorEqual(firstDot.color, Theme.primary));
            compare(findChild(findChild(sundayEntry, "dots"), "dot0"), firstDot);
            compare(findChild(sundaySection, "daySectionCount").text, "2/2");
            // A day without tasks has neither an entry nor a section.
            verify(!findChild(view, "daySection2").visible);
            verify(!findChild(view, "railEntry2").visible);

            compare(view.list.contentY, 0);
            // Laid out before the tap.
            tryVerify(() => sundaySection.y > 0 && sundayEntry.y > 0);
            mouseClick(sundayEntry);
            tryVerify(() => view.list.contentY > 0);
            tryVerify(() => {
                const top = sundaySection.mapToItem(view.list, 0, 0).y;
                return Math.abs(top - view.list.height * 0.02) < 2
                    || view.list.contentY >= view.list.contentHeight - view.list.height - 1;
            });
        }

        // A day of many tasks makes the rows near the screen only; scrolling makes the rest, and on
        // a page opened anew Tab walks the rows into view down to the last one.
        function test_rows_are_made_near_the_screen_and_tab_reaches_the_last() {
            const ids = [];
            for (let i = 0; i < 40; ++i)
                ids.push(TestTasks.add(today, "今天的事 " + i));
            let page = makeWeekPage();
            let view = page.weekView;
            const rowOf = id => findChild(view, "taskRow-" + id);
            const made = () => ids.filter(id => rowOf(id) !== null).length;
            tryVerify(() => made() > 0);
            waitForRendering(view);
            verify(made() < 30, made() + " rows made");

            view.list.contentY = view.list.contentHeight - view.list.height;
            tryVerify(() => made() === ids.length, 5000, "scrolled, every row is made");
            const lastId = ids.reduce((low, id) => rowOf(id).mapToItem(view.list.contentItem, 0, 0).y
                                      > rowOf(low).mapToItem(view.list.contentItem, 0, 0).y ? id : low);
            page.destroy();

            page = makeWeekPage();
            view = page.weekView;
            let last = null;
            for (let i = 0; i < 1000 && !(last && last.activeFocus); ++i) {
                keyClick(Qt.Key_Tab);
                last = last || rowOf(lastId);
            }
            verify(last && last.activeFocus, "Tab reaches the last row");
            const top = last.mapToItem(view.list.contentItem, 0, 0).y;
            verify(top >= view.list.contentY && top + last.height <= view.list.contentY + view.list.height,
                   "the last row shows");
        }

        // Two clicks 150 ms apart on a step: the way back that comes in does not take the second.
        function test_two_quick_steps_keep_stepping_data() {
            return [
                {tag: "下一周", button: "nextWeek", days: 14},
                {tag: "上一周", button: "previousWeek", days: -14},
            ];
        }
        function test_two_quick_steps_keep_stepping(data) {
            const page = makeWeekPage();
            const button = findChild(page, data.button);
            mouseDoubleClickSequence(button, button.width / 2, button.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
            compare(page.controller.weekStartKey, TestTasks.dayAfter(monday, data.days));
        }

        function test_weeks_step_and_come_back() {
            const page = makeWeekPage();
            verify(findChild(findChild(page.weekView, "weekSection"), "weekEmptyHint").visible);
            verify(!findChild(page.weekView, "weekRail").visible);
            verify(!findChild(page, "backToThisWeek").visible);
            const weekTitle = findChild(page.weekView, "weekTitle");
            compare(weekTitle.text, "本周计划");
            mouseClick(findChild(page, "nextWeek"));
            compare(page.controller.weekStartKey, TestTasks.dayAfter(monday, 7));
            compare(page.weekView.controller.weekStartKey, TestTasks.dayAfter(monday, 7));
            verify(findChild(page, "backToThisWeek").visible);
            // Another week says which days it holds, "3月16日 – 3月22日".
            const shown = key => Number(key.substring(5, 7)) + "月" + Number(key.substring(8, 10)) + "日";
            compare(findChild(page.weekView, "weekTitle").text,
                    shown(TestTasks.dayAfter(monday, 7)) + " – " + shown(TestTasks.dayAfter(monday, 13)));
            mouseClick(findChild(page, "backToThisWeek"));
            compare(page.controller.weekStartKey, monday);
            compare(findChild(page.weekView, "weekTitle").text, "本周计划");
            verify(!findChild(page, "backToThisWeek").visible);

            // The day view comes back on the same day.
            mouseClick(findChild(page, "previousWeek"));
            mouseClick(findChild(page, "mode" + PlanViewMode.Day));
            compare(page.controller.dayKey, TestTasks.dayAfter(today, -7));
            tryVerify(() => !page.weekView);
        }

        function test_the_filter_shows_the_partners_days_only() {
            TestTasks.add(today, "我的事");
            TestTasks.pair("小雨", today, ["看电影"]);
            const page = makeWeekPage();
            const view = page.weekView;
            verify(findChild(view, "weekSection").visible);
            const filterButton = findChild(view, "filterButton");
            const menu = findChild(filterButton, "filterMenu");
            menu.open();
            tryVerify(() => menu.opened);
            const ta = findChild(menu.contentItem, "filterEntry" + PlanFilter.Ta);
            tryVerify(() => ta && ta.visible);
            mouseClick(ta);
            compare(page.controller.effectiveFilter, PlanFilter.Ta);
            tryVerify(() => !findChild(view, "weekSection").visible);
            verify(findChild(view, "partner-week-partner-看电影"));
        }

        // Eight moves stamped 4 ms apart, each handed over `lateMs` after the one before, and the
        // release stamped `standStillMs` after the last move: the stamps step by the delays given.
        function fling(item, fromX, toX, standStillMs, lateMs) {
            const y = item.height / 2;
            mousePress(item, fromX, y);
            for (let step = 1; step <= 8; ++step) {
                if (lateMs)
                    wait(lateMs);
                mouseMove(item, fromX + (toX - fromX) * step / 8, y, 4);
            }
            mouseRelease(item, toX, y, Qt.LeftButton, Qt.NoModifier, standStillMs || -1);
        }

        function test_a_fling_over_the_header_switches_between_day_and_week() {
            const page = createTemporaryObject(pageComponent, scope);
            const bar = findChild(page, "planAppBar");
            compare(page.controller.mode, PlanViewMode.Day);
            fling(bar, 300, 60);
            tryCompare(page.controller, "mode", PlanViewMode.Week);
            // Leftwards again changes nothing; rightwards goes back.
            fling(bar, 300, 60);
            compare(page.controller.mode, PlanViewMode.Week);
            fling(bar, 60, 300);
            tryCompare(page.controller, "mode", PlanViewMode.Day);
            // A drag that stands still before it lets go is no fling.
            fling(bar, 300, 60, 300);
            compare(page.controller.mode, PlanViewMode.Day);
            // Moves that reach the page late, as on a busy machine, are as fast as their stamps.
            fling(bar, 300, 60, 0, 150);
            tryCompare(page.controller, "mode", PlanViewMode.Week);
        }

        function test_ctrl_n_opens_a_new_task_on_the_shown_day() {
            const page = createTemporaryObject(pageComponent, scope);
            page.controller.shiftDay(1);
            keySequence(StandardKey.New);
            const sheet = findChild(page, "taskEditSheet");
            tryVerify(() => sheet.opened);
            compare(sheet.form.isEdit, false);
            compare(sheet.form.date, TestTasks.dayAfter(today, 1));
        }

        function test_yesterdays_tasks_move_to_today() {
            const yesterday = TestTasks.dayAfter(today, -1);
            const first = TestTasks.add(yesterday, "昨天一");
            const second = TestTasks.add(yesterday, "昨天二");
            const dialog = Sheets.openPopup(window, "qrc:/Veyra/Plan/YesterdayDialog.qml", {});
            tryVerify(() => dialog.opened);
            compare(findChild(dialog.contentItem, "yesterdayTitle").text, "昨天还有 2 项没完成");
            const move = findChild(dialog.contentItem, "yesterdayMove");
            mouseClick(findChild(dialog.contentItem, "yesterdayLine-" + first));
            mouseClick(findChild(dialog.contentItem, "yesterdayLine-" + second));
            verify(!move.enabled);
            mouseClick(findChild(dialog.contentItem, "yesterdayLine-" + second));
            verify(move.enabled);
            mouseClick(move);
            tryVerify(() => !dialog.visible);
            compare(TestTasks.idsOn(today), [second]);
            compare(TestTasks.idsOn(yesterday), [first]);
        }

        function test_an_old_task_is_copied_to_today() {
            const old = TestTasks.add(TestTasks.dayAfter(today, -3), "交房租");
            const page = createTemporaryObject(pageComponent, scope);
            mouseClick(findChild(page, "findOldTasks"));
            let sheet = null;
            tryVerify(() => (sheet = findChild(page, "findOldTaskSheet")) && sheet.opened);
            const line = findChild(sheet.contentItem, "oldTask-" + old);
            verify(line);
            mouseClick(findChild(line, "addOldTask"));
            tryVerify(() => findChild(findChild(sheet.contentItem, "oldTask-" + old), "addedMark").visible);
            compare(TestTasks.idsOn(today).length, 1);
            compare(TestTasks.task(TestTasks.idsOn(today)[0], today).title, "交房租");
            compare(TestTasks.task(old, today).exists, true);
            sheet.done(undefined);
            tryVerify(() => !findChild(page, "findOldTaskSheet"));
        }
    }
}

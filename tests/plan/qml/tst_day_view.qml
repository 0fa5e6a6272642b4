import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// The plan tab's day view clicked through: add, tick and undo, star, archive, delete and reorder.
Item {
    id: window
    width: 420
    height: 800

    TransientLayer { id: transientLayer }

    // The application shell's scope, within which swipe rows close each other.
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

    SignalSpy {
        id: editSpy
        signalName: "taskEditRequested"
    }

    TestCase {
        name: "DayView"
        when: windowShown

        property string today

        function init() {
            TestTasks.clear();
            TopToast.hide();
            today = TestTasks.todayKey();
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, scope);
            verify(page);
            editSpy.clear();
            editSpy.target = page;
            waitForRendering(page);
            return page;
        }

        function rowOf(page, id) {
            const row = findChild(page, "taskRow-" + id);
            verify(row, "row of " + id);
            row.archiveDuration = 10;
            row.burnDuration = 10;
            return row;
        }

        function openPill(page, id) {
            const list = findChild(page, "ownList");
            list.longPressInterval = 20;
            const row = rowOf(page, id);
            mousePress(row, row.width / 2, row.height / 2);
            tryVerify(() => list.pillIndex >= 0);
            mouseRelease(row, row.width / 2, row.height / 2);
            return list;
        }

        // A sideways drag across the row, from its middle part, released there once it settles.
        function swipe(row, dx) {
            const y = row.height / 2;
            const x0 = dx > 0 ? 80 : row.width - 40;
            mousePress(row, x0, y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(row, x0 + dx * i / 10, y, 5, Qt.LeftButton);
            mouseRelease(row, x0 + dx, y, Qt.LeftButton, Qt.NoModifier, 5);
            tryCompare(findChild(row, "swipeSurface"), "x", row.swipePane.offset);
        }

        function tapPaneAction(row, name) {
            const action = findChild(row, name);
            verify(action && action.visible, name + " shown");
            mouseClick(action);
        }

        function choosePill(label) {
            const actions = findChild(Overlay.overlay, "pillActions");
            verify(actions);
            tryVerify(() => actions.visible && actions.width > 0);
            waitForRendering(actions);
            for (let i = 0; i < actions.children.length; ++i) {
                const cell = actions.children[i];
                if (cell.modelData && cell.modelData.label === label) {
                    mouseClick(cell);
                    return;
                }
            }
            fail("no pill action " + label);
        }

        function test_partner_tasks_and_the_filter() {
            TestTasks.add(today, "我的事");
            TestTasks.pair("小雨", today, ["看电影"]);
            const page = makePage();
            const view = page.dayView;
            verify(findChild(view, "ownSection").visible);
            verify(findChild(view, "partnerSection").visible);
            const partnerRow = findChild(findChild(view, "partner-day-partner-看电影"), "partnerRow");
            compare(partnerRow.day, today, "the partner's row stands for the shown day");

            mouseClick(findChild(view, "filterButton"));
            const ta = findChild(Overlay.overlay, "filterEntry" + PlanFilter.Ta);
            tryVerify(() => ta && ta.visible);
            mouseClick(ta);
            compare(page.controller.effectiveFilter, PlanFilter.Ta);
            tryVerify(() => !findChild(page.dayView, "ownSection").visible);
            verify(findChild(page.dayView, "partnerSection").visible);

            TestTasks.pair("小雨", today, []);
            tryVerify(() => findChild(page.dayView, "dayEmpty").visible);
            compare(findChild(findChild(page.dayView, "dayEmpty"), "emptyTitle").text, "TA 这一天还没有安排");
            TestTasks.clear();
            compare(page.controller.effectiveFilter, PlanFilter.All);
        }

        function test_empty_day_and_the_add_button() {
            const page = makePage();
            const empty = findChild(page, "dayEmpty");
            verify(empty.visible);
            compare(findChild(empty, "emptyTitle").text, "这一天还没有安排");

            // The add button opens the task sheet for the shown day; it is closed again unchanged.
            const sheet = findChild(page, "taskEditSheet");
            const addAndClose = () => {
                mouseClick(findChild(page, "addTask"));
                tryVerify(() => sheet.opened);
                compare(sheet.form.date, page.controller.dayKey);
                sheet.confirmDiscard();
                tryVerify(() => !sheet.visible);
            };
            addAndClose();
            compare(editSpy.count, 1);
            compare(editSpy.signalArguments[0][0], "");
            compare(editSpy.signalArguments[0][1], today);

            mouseClick(findChild(page, "nextDay"));
            verify(findChild(page, "backToToday").visible);
            addAndClose();
            compare(editSpy.signalArguments[1][1], page.controller.dayKey);
            verify(editSpy.signalArguments[1][1] !== today);
            mouseClick(findChild(page, "backToToday"));
            compare(page.controller.dayKey, today);
            verify(!findChild(page, "backToToday").visible);
        }

        // Sunday night in Berlin. Midnight moves the day shown as today to Monday with its tasks,
        // "回今天" stays away and "本周" counts the new week; the sheet opened on Sunday keeps what
        // was typed and saves it on Sunday. A day stepped to stays across the next midnight, with
        // the way back to today.
        function test_the_day_view_follows_the_day_across_midnight() {
            TestDays.begin("2026-03-15T23:59:00", "Europe/Berlin");
            try {
                const sunday = TestTasks.add("2026-03-15", "周日的事");
                TestTasks.setDone(sunday, "2026-03-15");
                const monday = TestTasks.add("2026-03-16", "周一的事");
                const page = makePage();
                const title = findChild(page, "dayTitle");
                const backToToday = findChild(page, "backToToday");
                compare(title.text, "3月15日 星期日");
                verify(findChild(page, "taskRow-" + sunday));
                compare(findChild(page, "weekProgress").text, "本周 1/1");

                const sheet = findChild(page, "taskEditSheet");
                mouseClick(findChild(page, "addTask"));
                tryVerify(() => sheet.opened);
                const field = findChild(sheet, "titleField");
                field.forceActiveFocus();
                keyClick(Qt.Key_A);
                compare(sheet.form.title, "a");

                TestDays.runUntil("2026-03-16T00:00:30");
                tryCompare(title, "text", "3月16日 星期一");
                compare(page.controller.dayKey, "2026-03-16");
                verify(!backToToday.visible);
                tryVerify(() => findChild(page, "taskRow-" + monday) !== null);
                tryVerify(() => findChild(page, "taskRow-" + sunday) === null);
                compare(findChild(page, "weekProgress").text, "本周 0/1");
                verify(sheet.opened);
                compare(sheet.form.title, "a");
                compare(sheet.form.date, "2026-03-15");
                compare(sheet.form.quickDateOffset, -1, "Sunday is no longer today");
                verify(sheet.form.save());
                tryVerify(() => !sheet.visible);
                verify(TestTasks.titlesOn("2026-03-15").includes("a"), "saved on the day it was opened for");
                compare(TestTasks.titlesOn("2026-03-16"), ["周一的事"]);

                mouseClick(findChild(page, "previousDay"));
                compare(page.controller.dayKey, "2026-03-15");
                TestDays.runUntil("2026-03-17T00:00:30");
                compare(page.controller.dayKey, "2026-03-15");
                compare(title.text, "3月15日 星期日");
                verify(backToToday.visible);
                mouseClick(backToToday);
                tryCompare(title, "text", "3月17日 星期二");
            } finally {
                TestDays.end();
            }
        }

        // Two clicks 150 ms apart at one place, as a quick hand gives them: the second must
        // act on what the first was aimed at, not on what moved in under the pointer.
        function quickClicks(item) {
            mouseDoubleClickSequence(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, 150);
        }

        function test_two_quick_steps_keep_stepping_data() {
            return [
                {tag: "后一天", button: "nextDay", days: 2},
                {tag: "前一天", button: "previousDay", days: -2},
            ];
        }
        function test_two_quick_steps_keep_stepping(data) {
            const page = makePage();
            quickClicks(findChild(page, data.button));
            compare(page.controller.dayKey, TestTasks.dayAfter(today, data.days));
        }

        function test_a_quick_second_click_on_a_tick_leaves_the_next_task() {
            const first = TestTasks.add(today, "task A");
            const second = TestTasks.add(today, "task B");
            const page = makePage();
            // Stamped 150 ms apart and given at once, before the rows have moved: the ticked
            // row is kept, so its check is still under the pointer for the second click.
            const point = centreIn(page, findChild(rowOf(page, first), "taskCheck"));
            TestClicks.click(page, point.x, point.y, 10000);
            TestClicks.click(page, point.x, point.y, 10150);
            verify(TestTasks.task(first, today).done);
            verify(!TestTasks.task(second, today).done, "the task that moved up is not ticked");
            compare(TopToast.text, "「task A」已完成");
        }

        // Two clicks 150 ms apart at one place, the second given only once what the first moved
        // has come to rest, as on a loaded machine: it must not act on what moved in.
        function clickTwiceOnceMoved(page, point, moved) {
            TestClicks.click(page, point.x, point.y, 10000);
            tryVerify(moved, 5000, "what the first click moved has come to rest");
            TestClicks.click(page, point.x, point.y, 10150);
        }
        function centreIn(page, item) { return item.mapToItem(page, item.width / 2, item.height / 2); }

        function test_a_double_click_on_a_tick_spares_the_task_that_moves_in() {
            const ids = [TestTasks.add(today, "task A"), TestTasks.add(today, "task B")];
            const page = makePage();
            const checkOf = id => findChild(findChild(page, "taskRow-" + id), "taskCheck");
            const upper = centreIn(page, checkOf(ids[0])).y < centreIn(page, checkOf(ids[1])).y ? 0 : 1;
            const point = centreIn(page, checkOf(ids[upper]));
            clickTwiceOnceMoved(page, point, () => Math.abs(centreIn(page, checkOf(ids[1 - upper])).y - point.y) < 1);
            verify(TestTasks.task(ids[upper], today).done);
            verify(!TestTasks.task(ids[1 - upper], today).done, "the task that moved in under the pointer is not ticked");
        }

        // The way back comes in beside the step forward, never under the pointer that stepped.
        function test_a_double_click_on_the_next_day_steps_twice() {
            const page = makePage();
            const next = findChild(page, "nextDay");
            const back = findChild(page, "backToToday");
            const point = centreIn(page, next);
            clickTwiceOnceMoved(page, point, () => back.visible && back.width > 0);
            compare(page.controller.dayKey, TestTasks.dayAfter(today, 2));
            const onBack = back.mapFromItem(page, point.x, point.y);
            verify(!back.contains(onBack), "the way back is not under the pointer");
        }

        function test_the_date_title_keeps_its_place_when_the_way_back_shows() {
            const page = makePage();
            const title = findChild(page, "dayTitle");
            const centre = () => title.mapToItem(page, title.width / 2, 0).x;
            const onToday = centre();
            mouseClick(findChild(page, "nextDay"));
            verify(findChild(page, "backToToday").visible);
            compare(centre(), onToday);
            verify(title.width > 0);
        }

        function test_the_date_title_opens_the_date_picker() {
            const page = makePage();
            const picker = findChild(page, "datePicker");
            mouseClick(findChild(page, "dayTitle"));
            tryVerify(() => picker.opened);
            compare(picker.initialKey, today);
            mouseClick(findChild(picker.contentItem, "dateCancel"));
            tryVerify(() => !picker.visible);
            compare(page.controller.dayKey, today);

            // Another day of this month: the picker opens on today's month.
            const other = today.slice(0, 8) + (today.endsWith("-01") ? "28" : "01");
            mouseClick(findChild(page, "dayTitle"));
            tryVerify(() => picker.opened);
            mouseClick(findChild(picker.contentItem, "day_" + other));
            tryVerify(() => !picker.visible);
            compare(page.controller.dayKey, other);
            verify(findChild(page, "backToToday").visible);
        }

        function test_tap_on_a_row_opens_its_task() {
            const id = TestTasks.add(today, "写周报");
            const page = makePage();
            const row = rowOf(page, id);
            mouseClick(row, row.width / 2, row.height / 2);
            tryCompare(editSpy, "count", 1);
            compare(editSpy.signalArguments[0][0], id);
            compare(editSpy.signalArguments[0][1], "");
            const sheet = findChild(page, "taskEditSheet");
            tryVerify(() => sheet.opened);
            compare(sheet.form.title, "写周报");
        }

        function sceneRect(item) {
            const at = item.mapToItem(null, 0, 0);
            return Qt.rect(at.x, at.y, item.width, item.height);
        }
        function overlaps(a, b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        }

        // The first row's pill and a tick's toast, at the window's first size and a narrow one:
        // the pill covers neither its row nor the date above it, the toast neither the week's
        // count that the tick changed nor the switch between the day and the week.
        function test_the_pill_and_the_toast_leave_what_they_speak_of_in_sight_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_the_pill_and_the_toast_leave_what_they_speak_of_in_sight(data) {
            window.width = data.width;
            const id = TestTasks.add(today, "买菜");
            TestTasks.add(today, "倒垃圾");
            const page = makePage();
            const list = openPill(page, id);
            const pill = findChild(Overlay.overlay, "pillActions");
            tryVerify(() => pill.visible && pill.width > 0);
            const pillRect = sceneRect(pill);
            // Nothing between the date and the row: the date, the filter, the section's title.
            const dateTop = sceneRect(findChild(page, "dateNavRow")).y;
            const above = Qt.rect(0, dateTop, window.width, sceneRect(rowOf(page, id)).y - dateTop);
            verify(!overlaps(pillRect, above), "the date header stays in sight");
            verify(!overlaps(pillRect, sceneRect(rowOf(page, id))), "its row stays in sight");
            keyClick(Qt.Key_Escape);
            tryVerify(() => list.pillIndex < 0);

            mouseClick(findChild(rowOf(page, id), "taskCheck"));
            compare(TopToast.text, "「买菜」已完成");
            const toasts = findChild(transientLayer, "topToast");
            tryVerify(() => toasts.count === 1 && toasts.itemAt(0).slideValue === 1, 5000);
            const toastRect = sceneRect(toasts.itemAt(0));
            verify(!overlaps(toastRect, sceneRect(findChild(page, "weekProgress"))), "the week's count stays in sight");
            verify(!overlaps(toastRect, sceneRect(findChild(page, "modeSwitch"))), "the switch stays in reach");
            window.width = 420;
        }

        // A day longer than the window shows that it scrolls, with a bar that stays in sight.
        function test_a_long_day_shows_its_scroll_bar_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_a_long_day_shows_its_scroll_bar(data) {
            window.width = data.width;
            for (let i = 0; i < 20; ++i)
                TestTasks.add(today, "任务 " + i);
            const page = makePage();
            const body = findChild(page, "planBody");
            tryVerify(() => body.contentHeight > body.height);
            const bar = body.ScrollBar.vertical;
            verify(bar && bar.visible && bar.policy === ScrollBar.AlwaysOn);
            verify(findChild(bar, "scrollThumb").visible);
            window.width = 420;
        }

        function test_tick_then_undo_from_the_toast() {
            const other = TestTasks.add(today, "倒垃圾");
            const id = TestTasks.add(today, "买菜");
            const page = makePage();
            const row = rowOf(page, id);
            const below = () => row.mapToItem(page, 0, 0).y > rowOf(page, other).mapToItem(page, 0, 0).y;
            verify(!below());
            mouseClick(findChild(row, "taskCheck"));
            verify(TestTasks.task(id, today).done);
            compare(TopToast.text, "「买菜」已完成");
            compare(TopToast.actionLabel, "取消打勾");
            // The ticked task moves below the undone one to the done part, its row with it.
            tryVerify(() => row.doneRow && below());
            compare(findChild(page, "taskRow-" + id), row);

            TopToast.tapAction();
            verify(!TestTasks.task(id, today).done);
            tryVerify(() => !row.doneRow && !below());
            compare(findChild(page, "taskRow-" + id), row);
        }

        function test_a_tick_celebrates() {
            const id = TestTasks.add(today, "浇花");
            const page = makePage();
            const effects = findChild(transientLayer, "celebrationEffects");
            // Earlier ticks' effects may still be on.
            const before = effects.count;
            mouseClick(findChild(rowOf(page, id), "taskCheck"));
            compare(effects.count, before + 1);
            TestTimers.advance(Celebration.lifetimeMs);
            compare(effects.count, 0);
        }

        // Slid open on either side, the title and the line above the row keep to the part of the
        // row still in view, and the row keeps its height.
        function test_an_open_pane_leaves_the_title_in_view_data() {
            return [
                {tag: "delete pane", dx: -100, side: SwipePane.End},
                {tag: "star and archive pane", dx: 200, side: SwipePane.Start},
            ];
        }

        function test_an_open_pane_leaves_the_title_in_view(data) {
            TestTasks.add(today, "第一件");
            TestTasks.add(today, "给妈妈打电话，顺便问问周末的安排，再约个时间一起吃饭");
            const page = makePage();
            // The second row, which has a line above it.
            const row = rowOf(page, findChild(page, "ownList").itemAt(1).taskId);
            const restHeight = row.height;
            swipe(row, data.dx);
            compare(row.swipePane.openSide, data.side);
            const surface = findChild(row, "swipeSurface");
            const shownFrom = Math.max(0, surface.x);
            const shownTo = row.width + Math.min(0, surface.x);
            const span = name => {
                const item = findChild(surface, name);
                verify(item && item.visible, name);
                const left = item.mapToItem(row, 0, 0).x;
                return {left: left, right: left + item.width};
            };
            // The whole title is in view.
            const title = span("taskTitle");
            verify(title.left >= shownFrom && title.right <= shownTo, `title at ${title.left}..${title.right}`);
            verify(title.right - title.left > 100);
            // What the row's clip leaves of the line stays off the pane.
            const line = span("rowDivider");
            verify(Math.max(0, line.left) >= shownFrom && Math.min(row.width, line.right) <= shownTo,
                   `line at ${line.left}..${line.right}`);
            compare(row.height, restHeight);
            row.swipePane.close();
        }

        // Tab reaches the rows; Space ticks, Enter opens, Delete asks as the swipe does, and the
        // menu key or Shift+F10 opens the row's pill.
        function test_the_keyboard_works_a_row_data() {
            return [
                {tag: "Space ticks", key: Qt.Key_Space},
                {tag: "Enter opens", key: Qt.Key_Return},
                {tag: "Delete asks first", key: Qt.Key_Delete},
                {tag: "the menu key opens the pill", key: Qt.Key_Menu},
                {tag: "Shift+F10 opens the pill", key: Qt.Key_F10, modifiers: Qt.ShiftModifier},
            ];
        }
        // Tab stops on the page's buttons in order, each with its ring.
        function test_tab_rings_the_plan_pages_buttons() {
            // Two rows, so that they can be put in order.
            TestTasks.add(today, "写周报");
            TestTasks.add(today, "买菜");
            const page = makePage();
            const wanted = ["previousDay", "nextDay", "reorderSwitch", "findOldTasks", "addTask"];
            page.forceActiveFocus();
            const reached = [];
            for (let i = 0; i < 30; ++i) {
                keyClick(Qt.Key_Tab);
                const item = window.Window.activeFocusItem;
                if (!wanted.includes(item.objectName))
                    continue;
                if (reached.includes(item.objectName))
                    break;
                reached.push(item.objectName);
                verify(findChild(item, "focusRing").visible, item.objectName + " shows its ring");
            }
            compare(reached, wanted);
        }

        function test_the_keyboard_works_a_row(data) {
            const id = TestTasks.add(today, "写周报");
            const page = makePage();
            const row = rowOf(page, id);
            for (let i = 0; i < 20 && !row.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(row.activeFocus, "Tab reaches the row");
            verify(findChild(row, "focusRing").visible);
            keyClick(data.key, data.modifiers || Qt.NoModifier);
            switch (data.key) {
            case Qt.Key_Space:
                verify(TestTasks.task(id, today).done);
                tryVerify(() => row.doneRow);
                verify(row.activeFocus, "the focus stays with the ticked task");
                break;
            case Qt.Key_Return:
                compare(editSpy.count, 1);
                compare(editSpy.signalArguments[0][0], id);
                break;
            case Qt.Key_Delete:
                tryVerify(() => row.deleteDialog.opened);
                keyClick(Qt.Key_Escape);
                tryVerify(() => !row.deleteDialog.visible);
                verify(TestTasks.task(id, today).exists);
                break;
            default:
                compare(findChild(page, "ownList").pillIndex, 0);
                keyClick(Qt.Key_Escape);
            }
        }

        function test_done_row_pill_takes_the_tick_back() {
            const id = TestTasks.add(today, "晨跑");
            const page = makePage();
            mouseClick(findChild(rowOf(page, id), "taskCheck"));
            TopToast.hide();
            tryVerify(() => findChild(page, "taskRow-" + id).doneRow);
            const row = rowOf(page, id);
            mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton);
            choosePill("取消完成");
            verify(!TestTasks.task(id, today).done);
        }

        function test_long_press_on_a_done_row_opens_its_pill() {
            const id = TestTasks.add(today, "午睡");
            const page = makePage();
            mouseClick(findChild(rowOf(page, id), "taskCheck"));
            TopToast.hide();
            tryVerify(() => findChild(page, "taskRow-" + id).doneRow);
            const row = rowOf(page, id);
            row.longPressInterval = 20;
            editSpy.clear();
            mousePress(row, 120, row.height / 2);
            tryVerify(() => {
                const actions = findChild(Overlay.overlay, "pillActions");
                return actions && actions.visible;
            });
            mouseRelease(row, 120, row.height / 2);
            compare(editSpy.count, 0, "a long press opens no task");
            choosePill("取消完成");
            verify(!TestTasks.task(id, today).done);
        }

        function test_star_from_the_pill_puts_the_task_first() {
            const second = TestTasks.add(today, "第二件");
            const first = TestTasks.add(today, "第一件");
            compare(TestTasks.idsOn(today), [first, second]);
            const page = makePage();
            openPill(page, second);
            choosePill("置顶");
            verify(TestTasks.task(second, today).starred);
            compare(TestTasks.idsOn(today), [second, first]);
            tryCompare(findChild(page, "ownList").itemAt(0), "taskId", second);
        }

        function test_archive_from_the_pill() {
            const id = TestTasks.add(today, "归档我");
            const page = makePage();
            openPill(page, id);
            choosePill("归档");
            tryVerify(() => TestTasks.task(id, today).archived);
            tryVerify(() => findChild(page, "taskRow-" + id) === null);
            verify(findChild(page, "dayEmpty").visible);
        }

        function test_delete_asks_then_burns_the_row() {
            const id = TestTasks.add(today, "烧掉我");
            const page = makePage();
            openPill(page, id);
            choosePill("删除");
            const dialog = rowOf(page, id).deleteDialog;
            tryVerify(() => dialog.opened);
            compare(findChild(dialog.contentItem, "confirmTitle").text, "烧掉这个计划？");
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => !TestTasks.task(id, today).exists);
        }

        function test_cancelled_delete_keeps_the_task() {
            const id = TestTasks.add(today, "留下我");
            const page = makePage();
            openPill(page, id);
            choosePill("删除");
            const dialog = rowOf(page, id).deleteDialog;
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, "confirmCancel"));
            tryVerify(() => !dialog.visible);
            verify(TestTasks.task(id, today).exists);
            verify(!rowOf(page, id).busy);
        }

        function test_the_start_pane_stars_and_closes() {
            const second = TestTasks.add(today, "第二件");
            const first = TestTasks.add(today, "第一件");
            const page = makePage();
            const row = rowOf(page, second);
            swipe(row, 120);
            compare(row.swipePane.openSide, SwipePane.Start);
            compare(findChild(row, "swipeStar").label, "星标");
            tapPaneAction(row, "swipeStar");
            verify(TestTasks.task(second, today).starred);
            compare(row.swipePane.openSide, SwipePane.None);
            // The starred task moves to the top, its row with it.
            compare(TestTasks.idsOn(today), [second, first]);
            tryCompare(findChild(page, "ownList").itemAt(0), "taskId", second);
            compare(findChild(page, "taskRow-" + second), row);

            tryCompare(findChild(row, "swipeSurface"), "x", 0);
            swipe(row, 120);
            compare(findChild(row, "swipeStar").label, "已置顶");
            tapPaneAction(row, "swipeStar");
            verify(!TestTasks.task(second, today).starred);
            compare(row.swipePane.openSide, SwipePane.None);
        }

        function test_the_start_pane_archives_once() {
            const id = TestTasks.add(today, "归档我");
            const page = makePage();
            const row = rowOf(page, id);
            row.archiveDuration = 200;
            swipe(row, 120);
            const before = TestTasks.changes();
            tapPaneAction(row, "swipeArchive");
            verify(row.busy);
            compare(row.swipePane.openSide, SwipePane.Start, "the archive leaves its pane open");
            mouseClick(findChild(row, "swipeArchive"));
            tryVerify(() => TestTasks.task(id, today).archived);
            tryVerify(() => findChild(page, "taskRow-" + id) === null);
            compare(TestTasks.changes() - before, 1);
        }

        function test_the_end_pane_asks_before_burning_data() {
            return [
                {tag: "confirmed", button: "confirmAccept", kept: false},
                {tag: "cancelled", button: "confirmCancel", kept: true},
            ];
        }

        function test_the_end_pane_asks_before_burning(data) {
            const id = TestTasks.add(today, "烧掉我");
            const page = makePage();
            const row = rowOf(page, id);
            swipe(row, -100);
            compare(row.swipePane.openSide, SwipePane.End);
            tapPaneAction(row, "swipeDelete");
            const dialog = row.deleteDialog;
            tryVerify(() => dialog.opened);
            mouseClick(findChild(dialog.contentItem, data.button));
            tryVerify(() => !dialog.visible);
            tryVerify(() => TestTasks.task(id, today).exists === data.kept);
            if (data.kept) {
                verify(!row.busy);
                compare(row.swipePane.openSide, SwipePane.End, "the pane stays open");
            }
        }

        function test_a_done_row_slides_too() {
            const id = TestTasks.add(today, "已做完");
            const page = makePage();
            mouseClick(findChild(rowOf(page, id), "taskCheck"));
            TopToast.hide();
            tryVerify(() => findChild(page, "taskRow-" + id).doneRow);
            const row = rowOf(page, id);
            swipe(row, -100);
            compare(row.swipePane.openSide, SwipePane.End);
            tapPaneAction(row, "swipeDelete");
            tryVerify(() => row.deleteDialog.opened);
            mouseClick(findChild(row.deleteDialog.contentItem, "confirmCancel"));
            tryVerify(() => !row.deleteDialog.visible);
        }

        function test_one_open_pane_among_the_rows() {
            const b = TestTasks.add(today, "乙");
            const a = TestTasks.add(today, "甲");
            const page = makePage();
            const rowA = rowOf(page, a), rowB = rowOf(page, b);
            swipe(rowA, 120);
            swipe(rowB, -100);
            compare(rowA.swipePane.openSide, SwipePane.None);
            compare(rowB.swipePane.openSide, SwipePane.End);
            // A task added in front moves the open row down; its pane stays with it.
            const c = TestTasks.add(today, "丙");
            tryCompare(findChild(page, "ownList"), "count", 3);
            compare(TestTasks.idsOn(today), [c, a, b]);
            compare(rowOf(page, b).swipePane.openSide, SwipePane.End);
            compare(rowOf(page, c).swipePane.openSide, SwipePane.None);
        }

        function test_scrolling_closes_the_open_pane() {
            for (let i = 0; i < 16; ++i)
                TestTasks.add(today, "事情" + i);
            const page = makePage();
            const body = findChild(page, "planBody");
            verify(body.contentHeight > body.height);
            const row = rowOf(page, TestTasks.idsOn(today)[1]);
            swipe(row, 120);
            compare(row.swipePane.openSide, SwipePane.Start);
            // An upright drag on the open row itself scrolls the page.
            const x = row.width / 2, y = row.height / 2;
            mousePress(row, x, y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(row, x, y - 20 * i, 5, Qt.LeftButton);
            mouseRelease(row, x, y - 200, Qt.LeftButton, Qt.NoModifier, 5);
            verify(body.contentY > 0, "the page scrolled");
            compare(row.swipePane.openSide, SwipePane.None);
        }

        function test_reorder_with_the_arrows() {
            const c = TestTasks.add(today, "丙");
            const b = TestTasks.add(today, "乙");
            const a = TestTasks.add(today, "甲");
            const page = makePage();
            const toggle = findChild(page, "reorderSwitch");
            verify(toggle.enabled);
            verify(!findChild(rowOf(page, a), "moveUp"), "no arrows before the reorder mode");
            mouseClick(toggle);
            const firstUp = findChild(rowOf(page, a), "moveUp");
            tryVerify(() => firstUp.visible);
            verify(!firstUp.enabled);
            verify(!findChild(rowOf(page, c), "moveDown").enabled);

            mouseClick(findChild(rowOf(page, a), "moveDown"));
            compare(TestTasks.idsOn(today), [b, a, c]);
            tryCompare(findChild(page, "ownList").itemAt(0), "taskId", b);
        }

        // A drag over the done part leaves the row last among the undone ones.
        function test_reorder_by_dragging_data() {
            return [
                {tag: "onto the last undone row", onto: "丙"},
                {tag: "past it over the done part", onto: "丁"},
            ];
        }
        function test_reorder_by_dragging(data) {
            const d = TestTasks.add(today, "丁");
            TestTasks.setDone(d, today);
            const c = TestTasks.add(today, "丙");
            const b = TestTasks.add(today, "乙");
            const a = TestTasks.add(today, "甲");
            const onto = {"丙": c, "丁": d}[data.onto];
            const page = makePage();
            const list = findChild(page, "ownList");
            list.longPressInterval = 20;
            list.settleDuration = 10;
            list.bounceDuration = 10;
            const row = rowOf(page, a);
            const start = row.mapToItem(list, row.width / 2, row.height / 2);
            const target = rowOf(page, onto).mapToItem(list, row.width / 2, row.height * 0.8);
            mousePress(list, start.x, start.y);
            tryVerify(() => list.pillIndex === 0);
            for (let i = 1; i <= 8; ++i)
                mouseMove(list, start.x, start.y + (target.y - start.y) * i / 8, -1, Qt.LeftButton);
            mouseRelease(list, start.x, target.y, Qt.LeftButton);
            tryVerify(() => String(TestTasks.idsOn(today).filter(id => id !== d)) === String([b, c, a]));
            tryCompare(list.itemAt(2), "taskId", a);
            compare(list.itemAt(3).taskId, d);
            compare(rowOf(page, a).swipePane.openSide, SwipePane.None, "the drag slid no row open");
        }
    }
}

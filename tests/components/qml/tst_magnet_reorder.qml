import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

Item {
    id: window
    width: 400
    height: 800

    Component {
        id: listComponent

        MagnetReorder {
            id: list

            property var heights: [60, 60, 60, 60, 60]
            property var chosen: []

            width: window.width
            longPressInterval: 20
            settleDuration: 10
            bounceDuration: 10
            model: heights.length
            delegate: Rectangle {
                required property int index
                width: list.width
                height: list.heights[index]
                color: Theme.surfaceContainer
            }
            actionsFor: function (index) {
                if (index === 4)
                    return [];
                return [
                    {icon: "edit", label: "编辑", onTap: () => list.chosen.push("edit " + index)},
                    {icon: "delete", label: "删除", onTap: () => list.chosen.push("delete " + index), color: Theme.error},
                ];
            }
        }
    }

    SignalSpy {
        id: reorderSpy
        signalName: "reorder"
    }

    // The long press of the list's gestures, held past its interval.
    SignalSpy {
        id: holdSpy
        signalName: "pressAndHold"
    }

    TestCase {
        name: "MagnetReorder"
        when: windowShown

        function makeList(heights) {
            const list = createTemporaryObject(listComponent, window, {heights: heights});
            verify(list);
            reorderSpy.clear();
            reorderSpy.target = list;
            waitForRendering(list);
            return list;
        }

        function centreOf(list, index) {
            const tile = list.itemAt(index);
            return tile.y + tile.height / 2;
        }

        function longPress(list, index) {
            const y = centreOf(list, index);
            mousePress(list, 100, y);
            tryCompare(list, "pillIndex", index);
            return y;
        }

        // How far row `index` stands from its place in the column: the shift of a drag, or the
        // growth of its bounce.
        function offsetOf(list, index) {
            const tile = list.itemAt(index);
            return tile.mapToItem(list, 0, 0).y - tile.y;
        }

        // A release that moves no row starts no drop: nothing settles towards a new place, so no
        // move can be reported later on.
        function verifyNoMoveReported(list) {
            tryCompare(list, "_settleFrom", -1);
            compare(reorderSpy.count, 0);
        }

        function verifyAllAtRest(list) {
            for (let i = 0; i < list.count; ++i)
                tryVerify(() => Math.abs(offsetOf(list, i)) < 0.01, 1000, "row " + i + " at rest");
        }

        // Lifts row `from` and moves the pointer, in steps, to the centre of row `over` and
        // a little beyond it.
        function dragRow(list, from, over, beyond) {
            let y = longPress(list, from);
            const target = centreOf(list, over) + beyond;
            const step = (target - y) / 8;
            for (let i = 1; i <= 8; ++i)
                mouseMove(list, 100, y + step * i, -1, Qt.LeftButton);
            mouseRelease(list, 100, target, Qt.LeftButton);
        }

        function test_drag_reports_the_move_data() {
            return [
                {tag: "row 0 below row 3", heights: [60, 60, 60, 60, 60], from: 0, over: 3, beyond: 5, to: 3},
                {tag: "row 3 above row 0", heights: [60, 60, 60, 60, 60], from: 3, over: 0, beyond: -5, to: 0},
                {tag: "rows of different heights, down", heights: [40, 140, 30, 90, 50], from: 0, over: 3, beyond: 5, to: 3},
                {tag: "rows of different heights, up", heights: [40, 140, 30, 90, 50], from: 3, over: 1, beyond: -5, to: 1},
                {tag: "first below the last of three", heights: [60, 60, 60], from: 0, over: 2, beyond: 500, to: 2},
            ];
        }

        function test_drag_reports_the_move(data) {
            const list = makeList(data.heights);
            dragRow(list, data.from, data.over, data.beyond);
            tryCompare(reorderSpy, "count", 1);
            compare(reorderSpy.signalArguments[0][0], data.from);
            compare(reorderSpy.signalArguments[0][1], data.to);
            compare(list.pillIndex, -1);
        }

        function test_rows_of_different_heights_make_room_for_the_lifted_row() {
            const list = makeList([40, 140, 30, 90, 50]);
            let y = longPress(list, 0);
            const target = centreOf(list, 3) + 5;
            for (let i = 1; i <= 8; ++i)
                mouseMove(list, 100, y + (target - y) * i / 8, -1, Qt.LeftButton);
            // Rows 1 to 3 step up by the lifted row's height; row 4 stays.
            for (let i = 1; i <= 3; ++i)
                tryVerify(() => Math.abs(offsetOf(list, i) + 40) < 0.01, 1000, "row " + i + " stepped up");
            compare(offsetOf(list, 4), 0);
            mouseRelease(list, 100, target, Qt.LeftButton);
            tryCompare(reorderSpy, "count", 1);
        }

        // The rows that stood aside in one drag come back to their places and stay there in the
        // next, which moves only the rows it passes; the dropped row settles at its size (a
        // scaled row would stand off its top).
        function test_a_second_drag_moves_only_the_rows_it_passes() {
            const list = makeList([60, 60, 60, 60, 60, 60]);
            dragRow(list, 0, 3, 5);
            tryCompare(reorderSpy, "count", 1);
            verifyAllAtRest(list);
            // The pill closed at the lift takes presses until it has faded out and left the overlay.
            tryVerify(() => findChild(Overlay.overlay, "pillActions") === null, 5000, "the last pill has faded out");

            const y = longPress(list, 5);
            const target = centreOf(list, 4) - 5;
            for (let i = 1; i <= 8; ++i)
                mouseMove(list, 100, y + (target - y) * i / 8, -1, Qt.LeftButton);
            tryVerify(() => Math.abs(offsetOf(list, 4) - 60) < 0.01, 1000, "row 4 stepped down");
            for (let i = 0; i < 4; ++i)
                compare(offsetOf(list, i), 0, "row " + i);
            mouseRelease(list, 100, target, Qt.LeftButton);
            tryCompare(reorderSpy, "count", 2);
            compare(reorderSpy.signalArguments[1][0], 5);
            compare(reorderSpy.signalArguments[1][1], 4);
            verifyAllAtRest(list);
        }

        // A long list makes no row's shift until a drag reaches it: lifting the last of many
        // rows and carrying it to the top moves every row it passes.
        function test_the_last_of_a_long_list_is_carried_to_the_top() {
            const heights = [];
            for (let i = 0; i < 40; ++i)
                heights.push(20);
            const list = makeList(heights);
            const y = longPress(list, 39);
            for (let i = 1; i <= 20; ++i)
                mouseMove(list, 100, y - (y - 2) * i / 20, -1, Qt.LeftButton);
            for (let i = 0; i < 39; ++i)
                tryVerify(() => Math.abs(offsetOf(list, i) - 20) < 0.01, 1000, "row " + i + " stepped down");
            mouseRelease(list, 100, 2, Qt.LeftButton);
            tryCompare(reorderSpy, "count", 1);
            compare(reorderSpy.signalArguments[0][0], 39);
            compare(reorderSpy.signalArguments[0][1], 0);
            verifyAllAtRest(list);
        }

        function test_the_lifted_row_keeps_the_lists_width_on_the_card_colour() {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = longPress(list, 1);
            mouseMove(list, 100, y + 40, -1, Qt.LeftButton);
            const lifted = findChild(list, "liftedRow");
            tryVerify(() => lifted.visible);
            const topLeft = lifted.mapToItem(list, 0, 0);
            const bottomRight = lifted.mapToItem(list, lifted.width, lifted.height);
            compare(topLeft.x, 0);
            compare(bottomRight.x, list.width);
            compare(bottomRight.y - topLeft.y, 60);
            compare(findChild(lifted, "liftedSurface").color, Theme.cardColor);
            mouseRelease(list, 100, y + 40, Qt.LeftButton);
            tryVerify(() => !lifted.visible);
        }

        function test_the_pill_is_as_wide_as_its_actions_over_the_row() {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = longPress(list, 2);
            mouseRelease(list, 100, y, Qt.LeftButton);
            const entries = findChild(window.Overlay.overlay, "pillActions");
            tryVerify(() => entries && entries.visible && entries.width > 0);
            const bar = entries.parent;
            compare(bar.width, entries.width + bar.leftPadding + bar.rightPadding);
            verify(bar.width < window.width - 32, "the bar spans the window");
            for (let i = 0; i < 2; ++i) {
                const cell = findChild(entries, "pillAction" + i);
                verify(cell.width >= cell.implicitWidth, "action " + i + " is cut");
            }
            // Centred over the pressed row.
            const centre = bar.mapToItem(list, bar.width / 2, 0).x;
            verify(Math.abs(centre - list.width / 2) < 1, "centre " + centre);
            mouseClick(list, 100, 700);
            tryCompare(list, "pillIndex", -1);
        }

        function test_release_on_the_starting_slot_reports_nothing() {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = longPress(list, 1);
            mouseMove(list, 100, y + 25, -1, Qt.LeftButton);
            mouseRelease(list, 100, y + 25, Qt.LeftButton);
            verifyNoMoveReported(list);
        }

        function test_pill_entries_run_their_action_data() {
            return [
                {tag: "first entry", entry: 0, chosen: ["edit 2"]},
                {tag: "second entry", entry: 1, chosen: ["delete 2"]},
            ];
        }

        function test_pill_entries_run_their_action(data) {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = longPress(list, 2);
            mouseRelease(list, 100, y);
            compare(list.pillIndex, 2, "a long press released in place keeps the pill open");
            const entries = findChild(window.Overlay.overlay, "pillActions");
            verify(entries);
            // The row lays out its cells on the next polish; until then they overlap at x 0.
            verify(waitForItemPolished(entries));
            const labels = [];
            for (let i = 0; i < 2; ++i)
                labels.push(findChild(entries, "pillAction" + i).modelData.label);
            compare(labels, ["编辑", "删除"]);
            mouseClick(findChild(entries, "pillAction" + data.entry));
            compare(list.chosen, data.chosen);
            tryCompare(list, "pillIndex", -1);
        }

        function test_the_keyboard_walks_and_chooses_the_pills_actions_data() {
            return [
                {tag: "Tab and Enter", keys: [Qt.Key_Tab, Qt.Key_Return], ringed: [0], chosen: ["edit 3"]},
                {tag: "Tab, Tab and Space", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Space], ringed: [0, 1], chosen: ["delete 3"]},
                {tag: "Tab wraps round", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Enter], ringed: [0, 1, 0], chosen: ["edit 3"]},
                {tag: "Escape", keys: [Qt.Key_Tab, Qt.Key_Escape], ringed: [0], chosen: []},
            ];
        }

        function test_the_keyboard_walks_and_chooses_the_pills_actions(data) {
            const list = makeList([60, 60, 60, 60, 60]);
            list.showPillOf(3);
            const entries = findChild(window.Overlay.overlay, "pillActions");
            tryVerify(() => entries && entries.visible && entries.width > 0);
            for (let i = 0; i < data.keys.length; ++i) {
                keyClick(data.keys[i]);
                if (data.keys[i] !== Qt.Key_Tab)
                    continue;
                const cell = findChild(entries, "pillAction" + data.ringed[i]);
                verify(cell.activeFocus, "Tab " + (i + 1) + " reaches action " + data.ringed[i]);
                verify(findChild(cell, "focusRing").visible, "its ring shows");
            }
            tryCompare(list, "pillIndex", -1);
            compare(list.chosen, data.chosen);
        }

        function test_right_click_opens_the_pill_and_a_press_beside_closes_it() {
            const list = makeList([60, 60, 60, 60, 60]);
            mouseClick(list, 100, centreOf(list, 1), Qt.RightButton);
            tryCompare(list, "pillIndex", 1);
            mouseClick(list, 100, 700);
            tryCompare(list, "pillIndex", -1);
            compare(list.chosen, []);
        }

        function test_row_without_actions_opens_nothing_and_cannot_be_dragged() {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = centreOf(list, 4);
            holdSpy.target = findChild(list, "reorderGestures");
            mousePress(list, 100, y);
            holdSpy.wait();
            compare(list.pillIndex, -1);
            mouseMove(list, 100, y - 200, -1, Qt.LeftButton);
            mouseRelease(list, 100, y - 200, Qt.LeftButton);
            verifyNoMoveReported(list);
        }

        function test_a_single_row_opens_its_pill_but_is_not_lifted() {
            const list = makeList([60]);
            const y = longPress(list, 0);
            mouseMove(list, 100, y + 40, -1, Qt.LeftButton);
            compare(list.pillIndex, -1);
            mouseRelease(list, 100, y + 40, Qt.LeftButton);
            verifyNoMoveReported(list);
        }

        function test_a_change_of_the_row_count_ends_the_drag() {
            const list = makeList([60, 60, 60, 60, 60]);
            const y = longPress(list, 0);
            mouseMove(list, 100, y + 100, -1, Qt.LeftButton);
            list.heights = [60, 60, 60];
            mouseMove(list, 100, y + 150, -1, Qt.LeftButton);
            mouseRelease(list, 100, y + 150, Qt.LeftButton);
            verifyNoMoveReported(list);
        }
    }
}

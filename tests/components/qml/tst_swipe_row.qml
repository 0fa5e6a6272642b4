import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

Item {
    id: root
    width: 400
    height: 400

    Component {
        id: scopeComponent
        SwipeRowScope {
            property var log: []
            readonly property alias other: other
            width: 400
            height: 400

            Column {
                width: 300
                spacing: 8
                Repeater {
                    id: rows
                    model: ["first", "second"]
                    delegate: SwipeActionRow {
                        required property string modelData
                        objectName: modelData
                        width: 300
                        settleDuration: 0
                        startExtent: 0.36
                        startActions: [
                            M3SlideAction { objectName: modelData + "Star"; label: "星标"; onTap: log.push(modelData + ":star") },
                            M3SlideAction { label: "归档"; onTap: log.push(modelData + ":archive") }
                        ]
                        endActions: [
                            M3SlideAction { objectName: modelData + "Delete"; label: "删除"; onTap: log.push(modelData + ":delete") }
                        ]
                        Rectangle { implicitHeight: 56; color: Theme.surfaceContainer }
                    }
                }
                SwipeActionRow {
                    id: other
                    objectName: "other"
                    group: "history"
                    width: 300
                    settleDuration: 0
                    endActions: [ M3SlideAction { label: "添加到今天"; onTap: log.push("other:add") } ]
                    Rectangle { implicitHeight: 56; color: Theme.surfaceContainer }
                }
            }
            readonly property Item firstRow: rows.count > 0 ? rows.itemAt(0) : null
            readonly property Item secondRow: rows.count > 1 ? rows.itemAt(1) : null
        }
    }

    // A row over a press area that waits for long presses and follows drags, as a reorderable
    // list lies under its rows.
    Component {
        id: overPressComponent
        Item {
            property var log: []
            readonly property alias row: swipeRow
            readonly property alias below: below
            width: 400
            height: 200

            MouseArea {
                id: below
                property real lastY: 0
                anchors.fill: parent
                pressAndHoldInterval: 600
                onPressAndHold: log.push("hold")
                onPositionChanged: mouse => lastY = mouse.y
                onCanceled: log.push("canceled")
                onReleased: log.push("released")
            }
            SwipeActionRow {
                id: swipeRow
                width: 300
                settleDuration: 0
                longPressInterval: 600
                startActions: [ M3SlideAction { label: "星标" } ]
                endActions: [ M3SlideAction { label: "删除" } ]
                Item { implicitHeight: 56 }
            }
        }
    }

    TestCase {
        name: "SwipeActionRow"
        when: windowShown

        function makeScope() {
            const scope = createTemporaryObject(scopeComponent, root);
            verify(scope);
            waitForRendering(scope);
            return scope;
        }

        // A slow sideways drag over `row` from its middle by `dx` pixels, released there.
        function swipe(row, dx) {
            const y = row.height / 2;
            const x0 = dx > 0 ? 20 : row.width - 20;
            mousePress(row, x0, y);
            const steps = 12;
            for (let i = 1; i <= steps; ++i)
                mouseMove(row, x0 + dx * i / steps, y, 20, Qt.LeftButton);
            mouseRelease(row, x0 + dx, y, Qt.LeftButton, Qt.NoModifier, 20);
        }

        function test_a_release_opens_fires_or_closes_data() {
            return [
                {tag: "short slide closes", dx: 30, side: SwipePane.None, log: []},
                {tag: "past half the start pane opens it", dx: 90, side: SwipePane.Start, log: []},
                {tag: "past half the end pane opens it", dx: -60, side: SwipePane.End, log: []},
                {tag: "past the threshold the outer start action fires once", dx: 230, side: SwipePane.None,
                 log: ["first:star"]},
                {tag: "past the threshold the end action fires once", dx: -240, side: SwipePane.None,
                 log: ["first:delete"]},
            ];
        }

        function test_a_release_opens_fires_or_closes(data) {
            const scope = makeScope();
            const row = scope.firstRow;
            swipe(row, data.dx);
            compare(row.pane.openSide, data.side);
            compare(scope.log, data.log);
            const surface = findChild(row, "swipeSurface");
            tryCompare(surface, "x", row.pane.offset);
        }

        // A row's tiles carry their buttons only once their pane has opened.
        function test_a_tiles_surface_comes_with_its_open_pane_and_stays() {
            const scope = makeScope();
            const row = scope.firstRow;
            const star = findChild(row, "firstStar");
            const remove = findChild(row, "firstDelete");
            compare(findChild(star, "slideActionSurface"), null);
            compare(findChild(remove, "slideActionSurface"), null);
            swipe(row, 90);
            compare(row.pane.openSide, SwipePane.Start);
            verify(findChild(star, "slideActionSurface"));
            compare(findChild(remove, "slideActionSurface"), null, "the other pane stayed shut");
            row.pane.close();
            tryCompare(star, "width", 0);
            verify(findChild(star, "slideActionSurface"), "kept once made");
        }

        function test_a_tile_tap_runs_its_action_and_keeps_the_row_open() {
            const scope = makeScope();
            const row = scope.firstRow;
            swipe(row, 90);
            tryCompare(findChild(row, "swipeSurface"), "x", row.pane.offset);
            mouseClick(findChild(row, "firstStar"));
            compare(scope.log, ["first:star"]);
            compare(row.pane.openSide, SwipePane.Start);
        }

        function test_opening_a_row_closes_the_open_row_of_its_group() {
            const scope = makeScope();
            swipe(scope.other, -90);
            scope.firstRow.pane.open(SwipePane.Start);
            compare(scope.other.pane.openSide, SwipePane.End, "another group leaves it open");
            scope.secondRow.pane.open(SwipePane.End);
            compare(scope.firstRow.pane.openSide, SwipePane.None);
            compare(scope.secondRow.pane.openSide, SwipePane.End);
            swipe(scope.firstRow, 90);
            compare(scope.firstRow.pane.openSide, SwipePane.Start);
            compare(scope.secondRow.pane.openSide, SwipePane.None);
        }

        function test_a_press_elsewhere_closes_open_rows() {
            const scope = makeScope();
            swipe(scope.firstRow, 90);
            swipe(scope.other, -90);
            mouseClick(scope, 350, 350);
            compare(scope.firstRow.pane.openSide, SwipePane.None);
            compare(scope.other.pane.openSide, SwipePane.None);
            compare(scope.log, []);
        }

        function test_presses_reach_what_lies_below_unless_they_slide_data() {
            return [
                {tag: "a still long press", holdFirst: true, dx: 0, dy: 0, side: SwipePane.None,
                 log: ["hold", "released"]},
                {tag: "an upright drag", holdFirst: false, dx: 0, dy: 60, side: SwipePane.None,
                 log: ["released"]},
                {tag: "a sideways move after a long press", holdFirst: true, dx: 120, dy: 0, side: SwipePane.None,
                 log: ["hold", "released"]},
                {tag: "a sideways slide", holdFirst: false, dx: 120, dy: 4, side: SwipePane.Start,
                 log: ["canceled"]},
            ];
        }

        function test_presses_reach_what_lies_below_unless_they_slide(data) {
            const area = createTemporaryObject(overPressComponent, root);
            waitForRendering(area);
            const x0 = 100, y0 = 28;
            mousePress(area.row, x0, y0);
            if (data.holdFirst)
                tryCompare(area.log, "length", 1);
            for (let i = 1; i <= 8; ++i)
                mouseMove(area.row, x0 + data.dx * i / 8, y0 + data.dy * i / 8, 10, Qt.LeftButton);
            mouseRelease(area.row, x0 + data.dx, y0 + data.dy, Qt.LeftButton, Qt.NoModifier, 10);
            compare(area.row.pane.openSide, data.side);
            compare(area.log, data.log);
            if (data.dx === 0 && data.dy > 0)
                compare(area.below.lastY, y0 + data.dy, "the area below follows the drag");
        }

        function test_a_press_on_another_row_closes_the_open_one() {
            const scope = makeScope();
            swipe(scope.firstRow, 90);
            mouseClick(scope.secondRow, 150, 20);
            compare(scope.firstRow.pane.openSide, SwipePane.None);
        }
    }
}

import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// The title bar's buttons and drag area, against the recording window host of the test setup.
Item {
    id: root
    width: 800
    height: 200

    Component {
        id: barComponent
        WindowsTitleBar { width: root.width }
    }

    TestCase {
        name: "WindowsTitleBar"
        when: windowShown

        function makeBar() {
            const bar = createTemporaryObject(barComponent, root);
            verify(bar);
            windowHost.clear();
            return bar;
        }

        function test_button_sends_its_call_data() {
            return [
                {tag: "minimise", button: "minimizeButton", method: "minimize"},
                {tag: "maximise", button: "maximizeButton", method: "toggleMaximize"},
                {tag: "close", button: "closeButton", method: "closeWindow"},
            ];
        }

        function test_button_sends_its_call(data) {
            const bar = makeBar();
            mouseClick(findChild(bar, data.button));
            tryCompare(windowHost, "methods", [data.method]);
        }

        function test_measures_of_the_bar() {
            const bar = makeBar();
            compare(bar.height, 38);
            for (const name of ["minimizeButton", "maximizeButton", "closeButton"]) {
                const button = findChild(bar, name);
                compare(button.width, 46, name);
                compare(button.height, 38, name);
            }
            const close = findChild(bar, "closeButton");
            compare(close.mapToItem(bar, close.width, 0).x, bar.width, "the buttons end the bar");
        }

        function test_double_click_on_the_empty_part_toggles_maximise() {
            const bar = makeBar();
            const drag = findChild(bar, "titleBarDragArea");
            mouseDoubleClickSequence(drag, 300, 19);
            tryCompare(windowHost, "methods", ["toggleMaximize"]);
            mouseClick(drag, 300, 19);
            wait(0);
            compare(windowHost.methods, ["toggleMaximize"], "a single click changes nothing");
        }

        function test_hover_tints_close_red_and_the_others_faintly() {
            const bar = makeBar();
            const close = findChild(bar, "closeButton");
            const minimize = findChild(bar, "minimizeButton");
            compare(close.color.a, 0);
            mouseMove(close, 20, 20);
            tryVerify(() => Math.abs(close.color.r - 0xD9 / 255) < 0.01 && Math.abs(close.color.g - 0x30 / 255) < 0.01
                      && Math.abs(close.color.a - 0x22 / 255) < 0.01, 1000, "translucent red on close");
            mouseMove(minimize, 20, 20);
            tryVerify(() => Math.abs(minimize.color.a - 0.06) < 0.01, 1000, "the on-surface colour at 6%");
            compare(close.color.a, 0, "the close button lost its tint");
        }
    }
}

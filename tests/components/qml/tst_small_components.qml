import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
    height: 600

    Component {
        id: progressComponent
        M3EWavyProgress { width: 300; height: 6; frameInterval: 1000 }
    }

    Component {
        id: emptyComponent
        EmptyState { width: 400; height: 400; icon: "inbox"; title: "还没有清单"; subtitle: "点右下角新建一个" }
    }

    Component {
        id: buttonComponent
        Button { text: "新建" }
    }

    Component {
        id: paneComponent
        RowLayout {
            property int taps: 0
            width: 200
            height: 72
            spacing: 0
            M3SlideAction { objectName: "pin"; icon: "push_pin"; label: "置顶"; onTap: parent.taps += 1 }
            M3SlideAction { objectName: "remove"; icon: "delete"; label: "删除"; background: Theme.errorContainer; foreground: Theme.onErrorContainer }
        }
    }

    Component {
        id: burnComponent
        BurnEffect {
            width: 300
            height: 56
            Rectangle { anchors.fill: parent; color: Theme.surfaceContainer }
        }
    }

    TestCase {
        name: "SmallComponents"
        when: windowShown

        function test_progress_label_and_fill_data() {
            return [
                {tag: "empty", value: 0, label: "进度 0%", fill: 0},
                {tag: "part", value: 0.426, label: "进度 43%", fill: 0.426},
                {tag: "over full", value: 1.3, label: "进度 130%", fill: 1},
                {tag: "below empty", value: -0.2, label: "进度 -20%", fill: 0},
            ];
        }

        function test_progress_label_and_fill(data) {
            const bar = createTemporaryObject(progressComponent, root, {value: data.value});
            compare(bar.Accessible.name, data.label);
            tryCompare(findChild(bar, "wave"), "progress", data.fill);
        }

        // The wave's clock runs while a change settles and on no other occasion: a bar that shows
        // the same value, or none, wakes nothing.
        function test_the_wave_moves_after_a_change_and_then_rests() {
            const bar = createTemporaryObject(progressComponent, root, {value: 0.4, frameInterval: 10});
            const wave = findChild(bar, "wave");
            const clock = findChild(bar, "waveClock");
            tryVerify(() => !wave.moving);
            verify(!clock.running);
            bar.value = 0.6;
            verify(wave.moving);
            verify(clock.running);
            tryVerify(() => !clock.running);
            bar.value = 0.8;
            bar.visible = false;
            verify(wave.moving);
            verify(!clock.running, "a hidden bar does not move");
        }

        function test_empty_state_with_and_without_action() {
            const plain = createTemporaryObject(emptyComponent, root);
            compare(findChild(plain, "emptyAction").visible, false);
            const button = createTemporaryObject(buttonComponent, root);
            const withAction = createTemporaryObject(emptyComponent, root, {action: button});
            const subtitle = findChild(withAction, "emptySubtitle");
            const slot = findChild(withAction, "emptyAction");
            verify(slot.visible);
            compare(button.parent, slot);
            compare(slot.y - (subtitle.y + subtitle.height), 16);
        }

        function test_slide_actions_share_the_pane_and_a_tap_fires_once() {
            const pane = createTemporaryObject(paneComponent, root);
            const pin = findChild(pane, "pin");
            const remove = findChild(pane, "remove");
            tryCompare(pin, "width", 100);
            compare(remove.width, 100);
            mouseClick(findChild(pin, "slideActionSurface"));
            compare(pane.taps, 1);
        }
    
        function test_burn_cuts_the_row_behind_the_front_data() {
            return [
                {tag: "start", progress: 0, visibleWidth: 300},
                {tag: "end", progress: 1, visibleWidth: 0},
            ];
        }

        function test_burn_cuts_the_row_behind_the_front(data) {
            const burn = createTemporaryObject(burnComponent, root, {progress: data.progress});
            fuzzyCompare(findChild(burn, "burnClip").width, data.visibleWidth, 0.01);
        }
    }
}

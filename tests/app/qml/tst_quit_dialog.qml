import QtQuick
import QtTest
import Veyra.App

// The question before a quit that would lose changes, over a guard that records the answers as
// QuitGuard takes them.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: guardComponent
        QtObject {
            property bool asking: false
            property var answers: []
            // Fails again unless told otherwise: the question comes back.
            property bool retrySaves: false
            function retry() {
                answers.push("retry");
                asking = false;
                asking = !retrySaves;
            }
            function quitAnyway() {
                answers.push("quitAnyway");
                asking = false;
            }
            function keepRunning() {
                answers.push("keepRunning");
                asking = false;
            }
        }
    }

    Component {
        id: dialogComponent
        QuitDialog { parent: root }
    }

    TestCase {
        name: "QuitDialog"
        when: windowShown

        function askedBy(guard) {
            const dialog = createTemporaryObject(dialogComponent, root, {guard: guard});
            verify(!dialog.visible, "nothing to ask yet");
            guard.asking = true;
            tryVerify(() => dialog.opened);
            return dialog;
        }

        function test_it_says_what_is_at_stake() {
            const dialog = askedBy(createTemporaryObject(guardComponent, root));
            compare(findChild(dialog.contentItem, "confirmTitle").text, "更改无法保存");
            compare(findChild(dialog.contentItem, "confirmAccept").text, "重试");
            compare(findChild(dialog.contentItem, "confirmCancel").text, "仍然退出");
        }

        function test_each_way_out_reaches_the_guard_data() {
            return [
                {tag: "重试", button: "confirmAccept", answer: "retry"},
                {tag: "仍然退出", button: "confirmCancel", answer: "quitAnyway"},
                {tag: "escape", key: Qt.Key_Escape, answer: "keepRunning"},
            ];
        }
        function test_each_way_out_reaches_the_guard(data) {
            const guard = createTemporaryObject(guardComponent, root, {retrySaves: true});
            const dialog = askedBy(guard);
            if (data.key)
                keyClick(data.key);
            else
                mouseClick(findChild(dialog.contentItem, data.button));
            tryVerify(() => !dialog.visible);
            compare(guard.answers, [data.answer]);
        }

        function test_a_retry_that_fails_asks_again() {
            const guard = createTemporaryObject(guardComponent, root);
            const dialog = askedBy(guard);
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => guard.answers.length === 1);
            tryVerify(() => dialog.opened, 5000, "the question is back");
            mouseClick(findChild(dialog.contentItem, "confirmCancel"));
            tryVerify(() => !dialog.visible);
            compare(guard.answers, ["retry", "quitAnyway"]);
        }
    }
}

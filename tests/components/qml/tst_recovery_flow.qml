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
import "../../support/screens.js" as Screens

// The recovery-code flow from its first dialog to the sheet with the codes.
Item {
    id: root
    width: 420
    height: 800

    TransientLayer {}

    TestCase {
        name: "RecoveryFlow"
        when: windowShown

        property var view: null
        property var saved: []

        function cleanup() {
            if (view)
                view.destroy();
            view = null;
            tryVerify(() => {
                const overlay = root.Overlay.overlay;
                for (let i = 0; i < overlay.children.length; ++i)
                    if (overlay.children[i].visible)
                        return false;
                return true;
            });
        }

        function startFlow(existing, failure) {
            TestRecoveryCodes.setUp(existing, failure);
            view = RecoveryFlow.showRecoverySetupFlow(root, TestRecoveryCodes);
            saved = [];
            view.pickSaveFile = (name, done) => { saved.push(name); done("file:///nonexistent-folder/" + name); };
            const intro = findChild(view, "recoveryIntro");
            tryVerify(() => intro.opened);
            return intro;
        }

        function test_first_codes_skip_the_replace_question_and_show_all_sixteen() {
            const intro = startFlow(false, "");
            compare(findChild(intro.contentItem, "recoveryLater").text, "跳过");
            mouseClick(findChild(intro.contentItem, "recoveryGo"));
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            compare(findChild(view, "recoveryReplace").visible, false);
            compare(findChild(view, "recoveryWaiting").visible, false);
            compare(view.flow.numberedCodes.length, 16);
            compare(findChild(sheet.contentItem, "codeList").count, 16);
            compare(TestRecoveryCodes.callCount(), 1);
        }

        // At the window's first size and a narrow one the sixteen codes do not all fit: the list
        // shows that more follow, and the layout check finds nothing to say about the sheet.
        function test_the_codes_show_that_more_follow_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_the_codes_show_that_more_follow(data) {
            root.width = data.width;
            mouseClick(findChild(startFlow(false, "").contentItem, "recoveryGo"));
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            Screens.settle(this, root.Overlay.overlay);
            const list = findChild(sheet.contentItem, "codeList");
            verify(list.contentHeight > list.height, "all sixteen fit in " + list.height);
            const bar = list.ScrollBar.vertical;
            verify(bar && bar.visible && bar.size < 1);
            verify(findChild(bar, "scrollThumb").visible);
            const problems = LayoutCheck.problems(root);
            verify(problems.length === 0, problems.join("\n"));
            root.width = 420;
        }

        // A notch of the mouse wheel moves the list by one code, down and back up, at the window's
        // first size and a narrow one.
        function test_one_wheel_notch_moves_one_code_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        function test_one_wheel_notch_moves_one_code(data) {
            root.width = data.width;
            mouseClick(findChild(startFlow(false, "").contentItem, "recoveryGo"));
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            Screens.settle(this, root.Overlay.overlay);
            const list = findChild(sheet.contentItem, "codeList");
            const step = list.rowHeight + list.spacing;
            const topCode = () => Math.round((list.contentY - list.originY) / step);
            compare(topCode(), 0);
            for (const [delta, top] of [[-120, 1], [-120, 2], [120, 1], [-240, 3], [120, 2]]) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, delta);
                tryCompare(list, "moving", false);
                compare(topCode(), top, "after a turn of " + delta);
                fuzzyCompare(list.contentY - list.originY, top * step, 0.5);
            }
            root.width = 420;
        }

        function test_replacing_asks_first() {
            const intro = startFlow(true, "");
            compare(findChild(intro.contentItem, "recoveryLater").text, "稍后");
            mouseClick(findChild(intro.contentItem, "recoveryGo"));
            const replace = findChild(view, "recoveryReplace");
            tryVerify(() => replace.opened);
            mouseClick(findChild(replace.contentItem, "confirmCancel"));
            tryVerify(() => !view, 2000, "declining ends the flow");
            compare(TestRecoveryCodes.callCount(), 0);
        }

        function test_a_failure_is_shown_and_ends_the_flow() {
            const intro = startFlow(false, "这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次");
            mouseClick(findChild(intro.contentItem, "recoveryGo"));
            tryVerify(() => !view, 2000);
            compare(TopToast.text, "生成失败：这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次");
        }

        function test_copy_and_save_from_the_codes_sheet() {
            const intro = startFlow(false, "");
            mouseClick(findChild(intro.contentItem, "recoveryGo"));
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            mouseClick(findChild(sheet.contentItem, "copyCodes"));
            compare(TopToast.text, "已复制");
            const field = createTemporaryQmlObject("import QtQuick.Controls; TextField {}", root);
            field.paste();
            const expected = [];
            for (let i = 0; i < 16; ++i)
                expected.push(String(1000 + i));
            compare(field.text, expected.join(" "));
            mouseClick(findChild(sheet.contentItem, "saveCodes"));
            compare(saved, ["veyra_recovery_codes.txt"]);
            verify(TopToast.text.startsWith("下载失败："), TopToast.text);
            compare(sheet.opened, true);
            mouseClick(findChild(sheet.contentItem, "doneCodes"));
            tryVerify(() => !view, 2000);
        }
    }
}

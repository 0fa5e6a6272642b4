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

        // `withDialog`: the codes are saved through the view's own file dialog, not handed in.
        function startFlow(existing, failure, withDialog) {
            TestRecoveryCodes.setUp(existing, failure);
            view = RecoveryFlow.showRecoverySetupFlow(root, TestRecoveryCodes);
            saved = [];
            if (!withDialog)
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

        // The visible button box of a dialog shown in the overlay; null while none is.
        function shownButtonBox(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible)
                    continue;
                if (child instanceof DialogButtonBox)
                    return child;
                const found = shownButtonBox(child);
                if (found)
                    return found;
            }
            return null;
        }

        // Opens the save dialog of the codes sheet in the test's folder; returns its button box.
        function openSaveDialog() {
            TestFolder.clear();
            mouseClick(findChild(startFlow(false, "", true).contentItem, "recoveryGo"));
            view.saveFolder = TestFolder.url;
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            TopToast.hide();
            mouseClick(findChild(sheet.contentItem, "saveCodes"));
            let box = null;
            tryVerify(() => (box = shownButtonBox(root.Overlay.overlay)) !== null);
            return box;
        }

        // Where the desktop has no portal, the name is typed into Qt Quick's own dialog. The name
        // goes in as typing leaves it, with the end of editing the field reports: a key pressed in
        // Qt 6.4's dialog makes it leak its whole tree at exit.
        function test_a_typed_name_is_saved_or_the_failure_shown_data() {
            return [
                {tag: "without a suffix", typed: "mycodes", file: "mycodes.txt", toast: "已保存"},
                {tag: "with .txt", typed: "codes.txt", file: "codes.txt", toast: "已保存"},
                {tag: "in a folder that does not exist", typed: "missing/codes", file: "",
                 toast: "下载失败：文件夹「" + TestFolder.path + "/missing」不存在"},
            ];
        }
        function test_a_typed_name_is_saved_or_the_failure_shown(data) {
            const box = openSaveDialog();
            const field = findChild(root.Overlay.overlay, "fileNameTextField");
            verify(field && field.visible);
            compare(field.text, "veyra_recovery_codes.txt");
            mouseClick(field);
            field.text = data.typed;
            field.editingFinished();
            mouseClick(box.standardButton(Dialog.Open));
            tryCompare(TopToast, "text", data.toast);
            compare(TestFolder.files(), data.file ? [data.file] : []);
            if (data.file) {
                const text = TestFolder.read(data.file);
                verify(text.startsWith("Veyra · 备份恢复码（共 16 组，请妥善保管）\n\n1. 1000\n"), text);
                verify(text.endsWith("\n16. 1015\n"), text);
            }
            compare(findChild(view, "recoveryCodes").opened, true, "the sheet stays");
        }

        function test_the_save_dialog_accepts_with_save() {
            mouseClick(findChild(startFlow(false, "", true).contentItem, "recoveryGo"));
            const sheet = findChild(view, "recoveryCodes");
            tryVerify(() => sheet.opened);
            mouseClick(findChild(sheet.contentItem, "saveCodes"));
            let box = null;
            tryVerify(() => (box = shownButtonBox(root.Overlay.overlay)) !== null);
            const accept = box.standardButton(Dialog.Open);
            verify(accept);
            compare(accept.text, "保存");
            mouseClick(box.standardButton(Dialog.Cancel));
            tryVerify(() => !shownButtonBox(root.Overlay.overlay));
            compare(sheet.opened, true);
        }
    }
}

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

// The top toast as the root view hosts it: one card at a time, its action, its timing.
Item {
    id: root
    width: 800
    height: 600

    TransientLayer { id: hostLayer }

    // A page pushed below the title bar, with its bar; shown by the tests that need it.
    Item {
        id: pushedPage
        y: 40
        width: root.width
        height: root.height - 40
        visible: false
        PageBar {
            id: pageBar
            title: "历史计划"
            onBackRequested: testCase.backs++
        }
    }

    ConfirmDialog {
        id: dialog
        title: "删除清单"
        confirmText: "删除"
    }

    // A sheet whose content is longer than itself.
    Popup {
        id: longSheet
        modal: true
        width: 300
        height: 300
        Flickable {
            id: longContent
            anchors.fill: parent
            contentHeight: 2000
        }
    }

    TestCase {
        id: testCase
        name: "TopToast"
        when: windowShown

        property int undone: 0
        property int backs: 0

        function cards() {
            const cards = [];
            const repeater = findChild(hostLayer, "topToast");
            for (let i = 0; i < repeater.count; ++i)
                cards.push(repeater.itemAt(i));
            return cards;
        }
        function messageOf(card) { return findChild(card, "toastMessage").text; }
        // Taps land where the card is drawn: wait until it has slid into place.
        function settledCard() {
            const card = cards()[0];
            tryCompare(card, "slideValue", 1);
            return card;
        }

        function init() {
            undone = 0;
            backs = 0;
        }
        function cleanup() {
            TopToast.hide();
            dialog.close();
            TestTimers.advance(1000);
        }

        // The window's title bar keeps its buttons free: the card starts below it.
        function test_the_card_leaves_the_title_bar_free() {
            hostLayer.topInset = 40;
            TopToast.show("已保存");
            const card = settledCard();
            compare(card.mapToItem(root, 0, 0).y, 48);
            hostLayer.topInset = 0;
        }

        // A shown page's bar stays in sight and pressable: the card starts below it, and moves up
        // once the page has gone.
        function test_the_card_leaves_a_shown_page_bar_free() {
            hostLayer.topInset = 40;
            pushedPage.visible = true;
            TopToast.show("已删除", "撤销", () => undone++);
            const card = settledCard();
            compare(card.mapToItem(root, 0, 0).y, 40 + pageBar.height + 8);

            mouseClick(findChild(pageBar, "pageBack"));
            compare(backs, 1);
            verify(TopToast.shown);

            pushedPage.visible = false;
            tryCompare(card, "y", 48);
            hostLayer.topInset = 0;
        }

        // A page beside the navigation rail: the card spans the page below its bar, and leaves
        // the rail in sight.
        function test_the_card_spans_the_page_of_the_bar_it_keeps_free() {
            pushedPage.x = 200;
            pushedPage.width = root.width - 200;
            pushedPage.visible = true;
            TopToast.show("「买菜」已完成");
            const card = settledCard();
            const place = card.mapToItem(root, 0, 0);
            compare(place.x, 216);
            compare(card.width, pushedPage.width - 32);
            compare(place.y, 40 + pageBar.height + 8);
            pushedPage.visible = false;
            pushedPage.x = 0;
            pushedPage.width = Qt.binding(() => root.width);
        }

        function test_a_bar_that_is_gone_no_longer_moves_the_card() {
            const bar = Qt.createQmlObject("import Veyra.Components; PageBar {}", root);
            TopToast.show("已保存");
            tryCompare(settledCard(), "y", bar.height + 8);
            bar.destroy();
            tryCompare(cards()[0], "y", 8);
        }

        function test_a_new_toast_replaces_the_shown_one() {
            TopToast.show("已删除", "撤销", () => undone++);
            compare(cards().length, 1);
            const first = cards()[0];
            TestTimers.advance(3000);
            TopToast.show("已保存");
            waitForRendering(hostLayer);
            compare(cards().length, 1);
            verify(cards()[0] !== first);
            compare(messageOf(cards()[0]), "已保存");
            verify(!findChild(cards()[0], "toastAction").visible);

            // The new toast gets its full 3.4 seconds from its own show.
            TestTimers.advance(3399);
            verify(!TopToast.leaving);
            TestTimers.advance(1);
            verify(TopToast.leaving);
            TestTimers.advance(180);
            compare(cards().length, 0);
            compare(undone, 0);
        }

        function test_the_action_removes_the_toast_at_once_and_runs_once() {
            TopToast.show("已删除", "撤销", () => undone++);
            const card = settledCard();
            mouseClick(findChild(card, "toastMessage"));
            verify(TopToast.shown);
            verify(!TopToast.leaving);

            const action = findChild(card, "toastAction");
            verify(action.width >= 40 && action.height >= 40);
            mouseClick(action);
            tryCompare(testCase, "undone", 1);
            compare(cards().length, 0);
        }

        function test_a_toast_without_action_leaves_early_when_tapped() {
            TopToast.show("已复制");
            mouseClick(settledCard());
            verify(TopToast.leaving);
            compare(cards().length, 1);  // still sliding out
            TestTimers.advance(180);
            compare(cards().length, 0);
        }

        function test_the_layer_leaves_the_wheel_to_an_open_modal_sheet() {
            longSheet.open();
            tryVerify(() => longSheet.opened);
            mouseWheel(longContent, 150, 150, 0, -240);
            tryVerify(() => longContent.contentY > 0);
            longSheet.close();
            tryVerify(() => !longSheet.visible);
        }

        function test_the_toast_floats_above_a_modal_dialog() {
            dialog.open();
            tryVerify(() => dialog.opened);
            TopToast.show("已删除", "撤销", () => undone++);
            mouseClick(findChild(settledCard(), "toastAction"));
            tryCompare(testCase, "undone", 1);
            verify(dialog.opened);  // the tap went to the toast, not to the dialog's barrier
        }
    }
}

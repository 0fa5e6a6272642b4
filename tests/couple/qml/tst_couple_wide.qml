import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// The couple page at the desktop's usual window sizes, where sheets open as centred dialogs: every
// sheet and dialog of the paired page opens wide enough to read and its rows can be chosen, the
// message actions among them; the anniversary card opens the couple's milestone book page.
Item {
    id: window
    width: 1400
    height: 900

    TransientLayer { id: toastLayer }

    StackView {
        id: navigator
        anchors.fill: parent
    }

    Component {
        id: pageComponent
        CouplePage {}
    }
    Component {
        id: archivedPage
        ArchivedPage {}
    }
    Component {
        id: shellComponent
        HomeShell {
            archivePage: archivedPage
            couplePage: pageComponent
        }
    }

    TestCase {
        name: "CoupleWide"
        when: windowShown

        function init() {
            CoupleRoad.pair();
            CoupleRoad.furnishOverview();
            TopToast.hide();
        }
        function cleanup() {
            navigator.clear(StackView.Immediate);
        }

        function sizes() {
            return [
                {tag: "1200x800", width: 1200, height: 800},
                {tag: "1400x900", width: 1400, height: 900},
            ];
        }

        function openPage(data, initialTab) {
            window.width = data.width;
            window.height = data.height;
            tryCompare(Overlay.overlay, "width", data.width);
            const page = navigator.push(pageComponent, {initialTab: initialTab || 0}, StackView.Immediate);
            tryVerify(() => page.currentView && page.currentView.objectName === "boundView", 10000);
            waitForRendering(page);
            return page;
        }

        // A popup that opened as a centred dialog, inside the window and wide enough to read.
        function opened(popup, name) {
            verify(popup, name);
            tryVerify(() => popup.opened, 5000, name + " opens");
            verify(popup.width >= 280, name + " is " + popup.width + " wide");
            verify(popup.x >= 0 && popup.x + popup.width <= Overlay.overlay.width, name + " inside the window");
            return popup;
        }
        function choose(popup, rowName) {
            const row = findChild(popup.contentItem, rowName);
            verify(row, rowName);
            verify(row.width > 0 && row.height > 0, rowName + " can be reached");
            mouseClick(row);
            tryVerify(() => !popup.visible, 5000, rowName + " closes its popup");
        }
        function dismiss(popup) {
            popup.close();
            tryVerify(() => !popup.visible, 5000);
        }

        function bubbleOf(board, id) {
            let item = null;
            tryVerify(() => (item = findChild(board.list, "message-" + id)) !== null, 5000, "row of " + id);
            return findChild(item, "bubble");
        }

        function test_the_message_actions_can_be_chosen_data() { return sizes(); }
        function test_the_message_actions_can_be_chosen(data) {
            const page = openPage(data, 1);
            let board = null;
            tryVerify(() => (board = findChild(page.currentView, "messageBoard")) !== null && board.visible, 5000);
            waitForRendering(board);
            CoupleRoad.partnerSends("买牛奶");
            tryVerify(() => CoupleRoad.ownMessageCount() === 1, 10000, "the partner's message arrives");
            const partnerId = CoupleRoad.lastMessageId();

            let bubble = bubbleOf(board, partnerId);
            mouseClick(bubble, bubble.width / 2, bubble.height / 2, Qt.RightButton);
            const actions = opened(findChild(board, "messageActionsSheet"), "the actions");
            for (const key of ["reply", "copy", "add", "archive"])
                verify(findChild(actions.contentItem, "sheetRow-" + key).width > 200, key + " has its width");
            choose(actions, "sheetRow-add");
            const quickAdd = opened(findChild(board, "quickAddSheet"), "quick add");
            choose(quickAdd, "sheetRow-plan");
            tryCompare(TopToast, "text", "已添加为今天的计划");

            mouseClick(bubble, bubble.width / 2, bubble.height / 2, Qt.RightButton);
            choose(opened(actions, "the actions again"), "sheetRow-reply");
            tryVerify(() => findChild(board, "replyStrip").visible);

            const field = findChild(board, "draftField");
            mouseClick(field);
            keyClick("o");
            keyClick("k");
            keyClick(Qt.Key_Return);
            tryVerify(() => CoupleRoad.ownMessageCount() === 2, 5000);
            bubble = bubbleOf(board, CoupleRoad.lastMessageId());
            mouseClick(bubble, bubble.width / 2, bubble.height / 2, Qt.RightButton);
            choose(opened(actions, "the own message's actions"), "sheetRow-recall");
            const recall = opened(findChild(board, "recallDialog"), "the recall question");
            choose(recall, "confirmCancel");
        }

        function test_every_sheet_of_the_overview_opens_wide_enough_data() { return sizes(); }
        function test_every_sheet_of_the_overview_opens_wide_enough(data) {
            const page = openPage(data);
            const overview = findChild(page.currentView, "overviewTab");
            tryVerify(() => overview.opacity === 1, 5000);

            const together = findChild(overview, "togetherLine");
            mouseClick(together);
            let sheet = null;
            tryVerify(() => (sheet = findChild(together, "togetherSheet")) !== null, 5000);
            choose(opened(sheet, "the together sheet"), "setAnniversary");
            dismiss(opened(findChild(together, "anniversaryPicker"), "the anniversary picker"));
            together.clearAnniversary();
            choose(opened(findChild(together, "clearAnniversaryDialog"), "the clear question"), "confirmCancel");

            const card = findChild(overview, "anniversaryCard");
            mouseClick(findChild(card, "anniversaryTitle"));
            choose(opened(card.renameDialog, "the rename dialog"), "anniversaryRenameCancel");

            const fingerprintDialog = findChild(page, "fingerprintDialog");
            fingerprintDialog.open();
            choose(opened(fingerprintDialog, "the fingerprint explanation"), "fingerprintDialogClose");
            const guide = findChild(page, "fingerprintGuide");
            guide.open();
            choose(opened(guide, "the fingerprint guide"), "guideLater");

            const unbind = findChild(overview, "unbindButton");
            overview.contentY = Math.max(0, overview.contentHeight - overview.height);
            waitForRendering(overview);
            mouseClick(unbind);
            choose(opened(findChild(page, "unbindDialog"), "the unbind question"), "confirmCancel");
            compare(Services.sync.coupleStatus, "bound");
        }

        function test_the_sign_out_question_data() { return sizes(); }
        function test_the_sign_out_question(data) {
            CoupleRoad.signInUnpaired("小安");
            window.width = data.width;
            window.height = data.height;
            tryCompare(Overlay.overlay, "width", data.width);
            const page = navigator.push(pageComponent, {}, StackView.Immediate);
            tryVerify(() => page.currentView && page.currentView.objectName === "unboundView", 10000);
            waitForRendering(page);
            mouseClick(findChild(page.currentView, "logoutButton"));
            choose(opened(findChild(page.currentView, "logoutDialog"), "the sign-out question"), "confirmCancel");
            verify(Services.sync.loggedIn);
        }

        // "查看" in the toast of a message archived on the board opens the archive page on its
        // messages, the archived one shown, as the route from a partner's banner opened the board
        // over the home shell.
        function test_view_in_the_archived_toast_opens_the_archive() {
            window.width = 1200;
            window.height = 800;
            navigator.push(shellComponent, {}, StackView.Immediate);
            Services.routeHome("couple_board");
            let page = null;
            tryVerify(() => (page = navigator.currentItem) && page.objectName === "couplePage", 5000);
            tryVerify(() => page.currentView && page.currentView.objectName === "boundView", 10000);
            let board = null;
            tryVerify(() => (board = findChild(page.currentView, "messageBoard")) !== null && board.visible, 5000);
            waitForRendering(board);
            CoupleRoad.partnerSends("周末去看展");
            const id = CoupleRoad.lastMessageId();
            const bubble = bubbleOf(board, id);
            mouseClick(bubble, bubble.width / 2, bubble.height / 2, Qt.RightButton);
            choose(opened(findChild(board, "messageActionsSheet"), "the actions"), "sheetRow-archive");
            tryCompare(TopToast, "text", "已归档", 5000);
            compare(TopToast.actionLabel, "查看");
            const repeater = findChild(toastLayer, "topToast");
            tryVerify(() => repeater.count === 1 && repeater.itemAt(0).slideValue === 1, 5000);
            mouseClick(findChild(repeater.itemAt(0), "toastAction"));
            tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "archivedPage", 5000);
            verify(CoupleRoad.archived(id));
            const archive = navigator.currentItem;
            compare(archive.tabs.currentIndex, 1, "the messages tab");
            const shown = findChild(archive, "messageArchiveTab").shown;
            verify(shown !== null);
            compare(shown.messageId, id);
        }

        // With every milestone featured (as at first) the card is still the way into the book.
        function test_the_anniversary_card_opens_the_couple_book() {
            const page = openPage({width: 1200, height: 800});
            const overview = findChild(page.currentView, "overviewTab");
            const card = findChild(overview, "anniversaryCard");
            verify(card.visible);
            compare(findChild(card, "anniversaryTitleText").text, "纪念日");
            mouseClick(card, card.width - 20, card.height - 10);
            tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "milestoneBookPage", 5000);
            verify(navigator.currentItem.book.isCouple);
        }
    }
}

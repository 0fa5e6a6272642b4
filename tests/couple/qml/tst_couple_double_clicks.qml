import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import VeyraTest
import "../../support/screens.js" as Screens

// A double click on anything of the couple page that acts does what one click does, at the
// default window and a narrow one: one dialog or sheet that stays open, one message sent, one
// toast, one flip of what it shows.
Item {
    id: window
    width: 1200
    height: 800

    TransientLayer {}

    StackView {
        id: navigator
        anchors.fill: parent
    }

    Component {
        id: pageComponent
        CouplePage {}
    }

    TestCase {
        name: "CoupleDoubleClicks"
        when: windowShown

        function cleanup() {
            for (const popup of ["unbindDialog", "togetherSheet", "anniversaryRenameDialog", "logoutDialog"]) {
                const found = findChild(navigator.currentItem, popup);
                if (found && found.visible)
                    found.close();
            }
            tryVerify(() => Screens.shownPopups(Overlay.overlay).length === 0, 5000, "every popup closed");
            navigator.clear(StackView.Immediate);
            TopToast.hide();
        }

        // The page on the road's view: "account" signed out, "unbound" signed in alone, "bound"
        // paired on the overview, "board" paired on the board with a message of the partner's.
        function openPage(road, width) {
            window.width = width;
            window.height = 800;
            tryCompare(Overlay.overlay, "width", width);
            if (road === "account")
                CoupleRoad.signOut();
            else if (road === "unbound")
                CoupleRoad.signInUnpaired("小安");
            else {
                CoupleRoad.pair();
                CoupleRoad.furnishOverview();
            }
            const page = navigator.push(pageComponent, {initialTab: road === "board" ? 1 : 0}, StackView.Immediate);
            const viewName = {account: "accountView", unbound: "unboundView", bound: "boundView", board: "boundView"}[road];
            tryVerify(() => page.currentView && page.currentView.objectName === viewName, 10000);
            if (road === "unbound")
                tryVerify(() => page.controller.unbound.codeReady, 10000);
            if (road === "board") {
                let board = null;
                tryVerify(() => (board = findChild(page, "messageBoard")) !== null && board.visible, 5000);
                CoupleRoad.partnerSends("周末一起去看展吗？");
                tryVerify(() => board.list.count === 1, 5000);
            }
            // The view's entrance has ended: its controls stand where they are drawn.
            tryVerify(() => page.currentView.parent.opacity === 1 && page.currentView.parent.y === 0, 5000);
            waitForRendering(page);
            return page;
        }
        // QtTest's own double click stamps its second press a double-click interval later.
        function doubleClick(item) {
            Screens.reveal(this, item);
            waitForRendering(item);
            TestClicks.doubleClick(item);
        }

        // The couple book's name on the overview's card is shown whole while it fits.
        function test_the_books_name_is_shown_whole_data() {
            const rows = [];
            for (const width of [1200, 420]) {
                for (const name of ["我们的纪念日", "Anniversary 1", "小安 & 小博", "恋爱 100 天", "Our days"])
                    rows.push({tag: name + " at " + width, width: width, name: name});
            }
            return rows;
        }
        function test_the_books_name_is_shown_whole(data) {
            const page = openPage("bound", data.width);
            const card = findChild(page, "anniversaryCard");
            verify(card.controller.rename(data.name));
            const title = findChild(card, "anniversaryTitleText");
            tryCompare(title, "text", data.name);
            waitForRendering(card);
            verify(!title.truncated, "cut at " + title.width + " of " + title.implicitWidth);
        }

        // `control`: what is clicked, by name; `popup`: the dialog or sheet that opens and stays
        // open; `check`: what else must hold afterwards.
        function test_a_double_click_does_one_thing_data() {
            const cases = [
                {tag: "show the password", road: "account", control: "passwordToggle",
                 check: page => !findChild(page, "passwordField").obscured},
                {tag: "sign out", road: "unbound", control: "logoutButton", popup: "logoutDialog"},
                {tag: "copy the bind code", road: "unbound", control: "copyCode", toasts: 1},
                {tag: "unbind", road: "bound", control: "unbindButton", popup: "unbindDialog"},
                {tag: "days together", road: "bound", control: "togetherLine", popup: "togetherSheet"},
                {tag: "rename the book", road: "bound", control: "anniversaryTitle", popup: "anniversaryRenameDialog"},
                {tag: "explain an unproven message", road: "board", forged: "unsealed", control: "bubble",
                 check: (page, scope) => findChild(scope, "unverifiedExplanation").visible},
                {tag: "send", road: "board", control: "sendButton", draft: "好呀，周六上午？",
                 check: () => CoupleRoad.partnerBoard().filter(text => text === "好呀，周六上午？").length === 1},
            ];
            const rows = [];
            for (const width of [1200, 420]) {
                for (const row of cases)
                    rows.push(Object.assign({}, row, {tag: row.tag + " at " + width, width: width}));
            }
            return rows;
        }
        function test_a_double_click_does_one_thing(data) {
            const page = openPage(data.road, data.width);
            if (data.draft) {
                const field = findChild(page, "draftField");
                field.text = data.draft;
                tryCompare(page.currentView.session, "draft", data.draft);
            }
            let scope = page.currentView;
            if (data.forged) {
                const id = CoupleRoad.serverPostsAsPartner(data.forged);
                tryVerify(() => (scope = findChild(page, "message-" + id)) !== null, 5000);
                waitForRendering(page);
            }
            const control = findChild(scope, data.control);
            verify(control && control.visible, data.control);
            const toasts = TopToast.serial;
            doubleClick(control);
            if (data.popup) {
                let popup = null;
                tryVerify(() => (popup = findChild(page, data.popup)) !== null, 5000, data.popup);
                tryVerify(() => popup.opened, 5000, data.popup + " stays open");
            }
            if (data.toasts !== undefined)
                tryCompare(TopToast, "serial", toasts + data.toasts);
            if (data.check)
                tryVerify(() => data.check(page, scope), 10000, "what one click does");
            if (data.toasts !== undefined)
                compare(TopToast.serial, toasts + data.toasts, "no second toast");
        }
    }
}

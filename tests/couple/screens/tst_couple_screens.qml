import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Couple
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the couple page for people to judge: sign-in, sign-up, the unbound view and the
// overview of a pairing, narrow and wide, light and dark. Run by scripts/screens, which names the
// folder in VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        id: frame
        width: 400
        height: 800
        color: Theme.pageBackground
        // As the application window sets them, so controls take the theme's colours.
        Material.theme: Theme.dark ? Material.Dark : Material.Light
        Material.primary: Theme.primary
        Material.accent: Theme.primary
        Material.background: Theme.surface
        Material.foreground: Theme.onSurface
        TransientLayer {}
    }

    Component {
        id: pageComponent
        CouplePage { anchors.fill: parent }
    }

    TestCase {
        name: "CoupleScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, frame, folder, tag)
        }

        function makePage(data) {
            frame.width = data.width;
            frame.height = data.height;
            Theme.systemDark = data.dark;
            return createTemporaryObject(pageComponent, frame);
        }

        function test_pages_data() {
            return [
                {tag: "narrow-light", width: 400, height: 800, dark: false},
                {tag: "narrow-dark", width: 400, height: 800, dark: true},
                {tag: "wide-light", width: 1280, height: 800, dark: false},
                {tag: "wide-dark", width: 1280, height: 800, dark: true},
            ];
        }
        function test_pages(data) {
            CoupleRoad.signOut();
            let page = makePage(data);
            tryVerify(() => page.currentView && page.currentView.objectName === "accountView");
            shoot("couple-sign-in-" + data.tag);
            page.currentView.form.isRegister = true;
            shoot("couple-sign-up-" + data.tag);
            page.destroy();

            CoupleRoad.signInUnpaired("小安");
            page = makePage(data);
            tryVerify(() => page.currentView && page.currentView.objectName === "unboundView");
            tryVerify(() => page.controller.unbound.codeReady, 5000);
            shoot("couple-unbound-" + data.tag);
            page.destroy();

            CoupleRoad.pair();
            CoupleRoad.furnishOverview();
            page = makePage(data);
            tryVerify(() => page.currentView && page.currentView.objectName === "boundView");
            shoot("couple-overview-" + data.tag);
            page.destroy();
        }

        // Each sheet and dialog of the couple page on the desktop's usual window sizes, where
        // sheets open as centred dialogs: the window is the frame, so they measure it.
        function test_sheets_data() {
            return [
                {tag: "1200-light", width: 1200, height: 800, dark: false},
                {tag: "1400-dark", width: 1400, height: 900, dark: true},
            ];
        }
        function shootPopup(popup, name) {
            tryVerify(() => popup.opened, 5000, name);
            Screens.settle(this, Overlay.overlay);
            shoot(name);
            popup.close();
            tryVerify(() => !popup.visible, 5000);
        }
        function test_sheets(data) {
            root.width = data.width;
            root.height = data.height;
            tryCompare(Overlay.overlay, "width", data.width);
            CoupleRoad.pair();
            CoupleRoad.furnishOverview();
            let page = makePage(data);
            tryVerify(() => page.currentView && page.currentView.objectName === "boundView");
            const bound = page.currentView;
            shoot("couple-overview-" + data.tag);

            const overview = findChild(bound, "overviewTab");
            const together = findChild(overview, "togetherLine");
            together.editTogether();
            let sheet = null;
            tryVerify(() => (sheet = findChild(together, "togetherSheet")) !== null);
            shootPopup(sheet, "couple-together-sheet-" + data.tag);
            together.editAnniversary();
            shootPopup(findChild(together, "anniversaryPicker"), "couple-anniversary-picker-" + data.tag);
            together.clearAnniversary();
            shootPopup(findChild(together, "clearAnniversaryDialog"), "couple-clear-anniversary-" + data.tag);
            const card = findChild(overview, "anniversaryCard");
            card.renameDialog.openWith(card.controller.title);
            shootPopup(card.renameDialog, "couple-anniversary-rename-" + data.tag);
            const explanation = findChild(page, "fingerprintDialog");
            explanation.open();
            shootPopup(explanation, "couple-fingerprint-dialog-" + data.tag);
            // The guide shows what the line above the overview shows.
            const guide = findChild(page, "fingerprintGuide");
            guide.open();
            shootPopup(guide, "couple-fingerprint-guide-" + data.tag);
            const unbind = findChild(page, "unbindDialog");
            unbind.open();
            shootPopup(unbind, "couple-unbind-dialog-" + data.tag);

            mouseClick(findChild(bound, "boundTab1"));
            let board = null;
            tryVerify(() => (board = findChild(bound, "messageBoard")) !== null && board.visible, 5000);
            CoupleRoad.partnerSends("周末一起去看展吗？");
            tryVerify(() => board.list.count === 1, 5000);
            board.showActions(CoupleRoad.lastMessageId());
            shootPopup(findChild(board, "messageActionsSheet"), "couple-message-actions-" + data.tag);
            board.showActions(CoupleRoad.lastMessageId());
            const actions = findChild(board, "messageActionsSheet");
            tryVerify(() => actions.opened);
            actions.done("add");
            shootPopup(findChild(board, "quickAddSheet"), "couple-quick-add-" + data.tag);
            const recall = findChild(board, "recallDialog");
            recall.open();
            shootPopup(recall, "couple-recall-dialog-" + data.tag);
            page.destroy();

            CoupleRoad.signInUnpaired("小安");
            page = makePage(data);
            tryVerify(() => page.currentView && page.currentView.objectName === "unboundView");
            const logout = findChild(page.currentView, "logoutDialog");
            logout.open();
            shootPopup(logout, "couple-logout-dialog-" + data.tag);
            page.destroy();
            root.width = 1280;
            root.height = 800;
        }
    }
}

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
            wait(400); // the view's entrance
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
    }
}

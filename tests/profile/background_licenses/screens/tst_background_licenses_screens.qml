import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// Pictures of the background sheet (without a picture, and with one chosen), the licences page
// (as it opens, and with a component's licence text open), narrow and wide, light and dark. Run by
// scripts/screens, which names the folder in VEYRA_SCREENS_DIR; it also finds there the picture
// that its render of the application draws as the background. The pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800
    // As the application's window sets them, so that switches and sliders take the theme's colour.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.primary

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Theme.pageBackground
        TransientLayer {}
    }

    TestCase {
        name: "BackgroundLicensesScreens"
        when: windowShown

        readonly property string folder: screensFolder
        readonly property var prefs: Services.uiPrefs

        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, root, folder, tag)
        }
        function settle() {
            Screens.settle(this, Overlay.overlay);
        }
        function open(file) {
            const popup = Sheets.openPopup(root, "qrc:/Veyra/Profile/" + file, {});
            verify(popup);
            tryVerify(() => popup.opened);
            settle();
            return popup;
        }
        function close(popup) {
            popup.close();
            tryVerify(() => !popup.visible);
        }

        function initTestCase() {
            // The picture scripts/screens stores as the application's background for its render.
            if (folder !== "")
                TestPictures.makeIn(folder, "background-picture.png", 2160, 1440);
        }

        function test_screens_data() {
            return [
                {tag: "narrow-light", width: 400, height: 800, dark: false},
                {tag: "narrow-dark", width: 400, height: 800, dark: true},
                {tag: "wide-light", width: 1280, height: 800, dark: false},
                {tag: "wide-dark", width: 1280, height: 800, dark: true},
            ];
        }
        function test_screens(data) {
            root.width = data.width;
            root.height = data.height;
            Theme.systemDark = data.dark;
            prefs.bgEnabled = false;
            prefs.bgPath = "";
            prefs.bgOpacity = 0.35;

            let sheet = open("BackgroundSheet.qml");
            shoot("background-sheet-off-" + data.tag);
            prefs.bgPath = TestPictures.make("sunset-" + data.tag + ".png", 1600, 1000);
            prefs.bgEnabled = true;
            waitForRendering(root);
            shoot("background-sheet-on-" + data.tag);
            close(sheet);

            const page = open("LicensesPage.qml");
            shoot("licenses-" + data.tag);
            const row = findChild(page.contentItem, "licenseRow-QCoro");
            Screens.reveal(this, row);
            mouseClick(row);
            verify(findChild(row.parent, "licenseText").visible);
            Screens.reveal(this, row);
            shoot("licenses-open-" + data.tag);
            close(page);
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// Pictures of the update centre in each state, the new-version dialog, the changelog and the
// backup card, narrow and wide, light and dark. Run by scripts/screens, which names the folder in
// VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        id: frame
        width: 400
        height: 800
        color: Theme.pageBackground
        TransientLayer {}
    }

    Component {
        id: pageComponent
        ProfilePage { anchors.fill: parent }
    }

    TestCase {
        name: "UpdateCentreScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function shown(name) {
            const item = findChild(Overlay.overlay, name);
            return item !== null && item.visible ? item : null;
        }
        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, root, folder, tag)
        }
        function clickTile(page) {
            const tile = findChild(page, "checkUpdateTile");
            Screens.reveal(this, tile);
            mouseClick(tile);
        }
        function clickUntil(name, done) {
            tryVerify(() => {
                const item = shown(name);
                if (item)
                    mouseClick(item);
                return done();
            }, 10000);
        }
        function settle() {
            // Dialogs grow in and bottom sheets slide up; the picture waits for both to end.
            tryVerify(() => {
                const layers = Overlay.overlay.children;
                for (let i = 0; i < layers.length; ++i) {
                    const layer = layers[i];
                    if (layer.scale !== 1 || layer.opacity !== 1
                            || layer.y + layer.height > Overlay.overlay.height + 0.5)
                        return false;
                }
                return true;
            });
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
            frame.width = data.width;
            frame.height = data.height;
            Theme.systemDark = data.dark;
            TestProfile.resetUpdate();
            TestProfile.setSignedIn(true);
            TestProfile.setBackup({recoveryCodes: true, backupAgoMinutes: 12});
            const page = createTemporaryObject(pageComponent, frame);
            waitForRendering(page);
            shoot("backup-card-" + data.tag);
            TestProfile.setBackup({restoreBlocked: true, pendingUnlock: true});
            shoot("backup-card-locked-" + data.tag);
            TestProfile.setBackup({recoveryCodes: true, backupAgoMinutes: 12});

            clickTile(page);
            tryVerify(() => shown("checkNow") !== null);
            settle();
            shoot("update-centre-idle-" + data.tag);

            TestProfile.serveUpdate("stall");
            mouseClick(shown("checkNow"));
            tryVerify(() => shown("updateNow") !== null);
            settle();
            shoot("update-dialog-" + data.tag);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            tryVerify(() => shown("downloadProgressText") !== null && shown("downloadProgressText").text.indexOf("%") > 0,
                      20000);
            shoot("update-centre-downloading-" + data.tag);
            tryVerify(() => shown("checkNow") === null, 20000);
            clickTile(page);
            tryVerify(() => shown("downloadFailure") !== null);
            settle();
            shoot("update-centre-failed-" + data.tag);

            TestProfile.serveUpdate("offer");
            mouseClick(shown("checkNow"));
            tryVerify(() => shown("updateNow") !== null);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            tryVerify(() => shown("checkNow") === null, 20000);
            clickTile(page);
            tryVerify(() => shown("installReady") !== null);
            settle();
            shoot("update-centre-ready-" + data.tag);

            mouseClick(shown("changelogTile"));
            tryVerify(() => shown("changelogChips") !== null);
            settle();
            shoot("changelog-" + data.tag);
            keyClick(Qt.Key_Escape);
            tryVerify(() => shown("changelogChips") === null);
            keyClick(Qt.Key_Escape);
            tryVerify(() => shown("checkNow") === null);
        }
    }
}

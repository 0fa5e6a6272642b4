import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// The scroll bars of the "我的" tab's page and of the sheets, dialogs and pages it opens, at the
// window's first size and a narrow one: each stays in sight before anything was scrolled, so a
// person sees that more follows. Run by scripts/screens too, which keeps the pictures.
Item {
    id: root
    width: 1200
    height: 800

    Rectangle {
        id: frame
        anchors.fill: parent
        color: Theme.pageBackground
        TransientLayer {}
    }

    Component {
        id: pageComponent
        ProfilePage { anchors.fill: parent }
    }

    TestCase {
        name: "ProfileScrollBarsScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function shown(name) {
            const item = findChild(Overlay.overlay, name);
            return item !== null && item.visible ? item : null;
        }
        function click(page, name) {
            const item = findChild(page, name);
            Screens.reveal(this, item);
            mouseClick(item);
        }
        function openUpdateCentre(page) {
            click(page, "checkUpdateTile");
            tryVerify(() => shown("checkNow") !== null);
        }

        // How each screen is reached from the tab, and the item that says it is there.
        readonly property var screens: ({
            "page": page => findChild(page, "profileSections"),
            "update-centre": page => {
                openUpdateCentre(page);
                return shown("checkNow");
            },
            "update-dialog": page => {
                TestProfile.serveUpdate("offer");
                openUpdateCentre(page);
                mouseClick(shown("checkNow"));
                tryVerify(() => shown("updateNotes") !== null, 10000);
                return shown("updateNotes");
            },
            "changelog": page => {
                openUpdateCentre(page);
                mouseClick(shown("changelogTile"));
                tryVerify(() => shown("changelogScroller") !== null);
                return shown("changelogScroller").contentItem;
            },
            "build-info": page => {
                click(page, "buildInfoEntry");
                tryVerify(() => shown("buildLines") !== null);
                return shown("buildLines");
            },
            "unlock-backup": page => {
                Sheets.openPopup(page, "qrc:/Veyra/Profile/UnlockBackupDialog.qml", {lastKeyKept: true});
                tryVerify(() => shown("unlockField") !== null);
                return shown("unlockField");
            },
        })

        // The vertical scroll bars shown under the item.
        function verticalBars(item) {
            const bars = [];
            const walk = node => {
                if (!node.visible)
                    return;
                if (node.orientation === Qt.Vertical && node.policy !== undefined && typeof node.size === "number")
                    bars.push(node);
                for (let i = 0; i < node.children.length; ++i)
                    walk(node.children[i]);
            };
            walk(item);
            return bars;
        }
        // The bar of the scroll view that holds the item.
        function barAround(item) {
            for (let up = item.parent; up; up = up.parent) {
                const bars = verticalBars(up).filter(bar => bar.parent === up);
                if (bars.length > 0)
                    return bars[0];
            }
            return null;
        }

        function test_bars_stay_in_sight_data() {
            const rows = [];
            for (const size of [{name: "wide", width: 1200}, {name: "narrow", width: 420}]) {
                for (const screen of Object.keys(screens))
                    rows.push({tag: screen + "-" + size.name, screen: screen, width: size.width});
            }
            return rows;
        }
        function test_bars_stay_in_sight(data) {
            root.width = data.width;
            tryCompare(root.Window.window, "width", data.width);
            Theme.systemDark = false;
            TestProfile.resetUpdate();
            TestProfile.setSignedIn(true);
            TestProfile.setBackup({recoveryCodes: true, backupAgoMinutes: 12});
            const page = createTemporaryObject(pageComponent, frame);
            waitForRendering(page);
            const marker = screens[data.screen](page);
            Screens.settle(this, Overlay.overlay);
            if (data.screen === "page")
                findChild(page, "profileScroller").contentItem.contentY = 0;

            const bar = barAround(marker);
            verify(bar, "the screen scrolls in a view with a bar");
            compare(bar.policy, ScrollBar.AlwaysOn, "the bar stays in sight");
            const view = bar.parent;
            const along = bar.mapToItem(view, 0, 0);
            verify(Math.abs(along.x + bar.width - view.width) < 1 && bar.height >= view.height / 2,
                   "the bar runs along the view's far edge: " + JSON.stringify(along) + " " + bar.height);
            for (const shownBar of verticalBars(page).concat(verticalBars(Overlay.overlay))) {
                compare(shownBar.policy, ScrollBar.AlwaysOn, "every bar on the screen stays in sight");
                if (shownBar.size < 1)
                    verify(shownBar.contentItem.visible && shownBar.contentItem.opacity === 1, "its thumb shows unscrolled");
            }
            Screens.shoot(this, LayoutCheck, root, folder, "profile-bars-" + data.tag);
        }

        function cleanup() {
            // Every sheet, dialog and page opened goes with Esc, the topmost first.
            tryVerify(() => {
                if (verticalBars(Overlay.overlay).length === 0)
                    return true;
                keyClick(Qt.Key_Escape);
                return false;
            }, 10000, "the popups closed");
        }
    }
}

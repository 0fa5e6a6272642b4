import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// A double click on anything of "我的" that acts does what one click does, at the default window
// and a narrow one: one sheet or dialog that stays open, one page pushed, one switch or eye
// flipped, in the tab and in the sheets it opens.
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
        ProfilePage {}
    }

    TestCase {
        name: "ProfileDoubleClicks"
        when: windowShown

        function init() {
            TopToast.hide();
            TestProfileTab.resetDesktop();
            TestProfileTab.signIn("小艾", "alice@example.com");
            TestProfileTab.attachDesktop();
        }
        function cleanup() {
            for (const layer of shownPopups())
                keyClick(Qt.Key_Escape);
            tryVerify(() => shownPopups().length === 0, 5000);
            navigator.clear();
            Services.uiPrefs.bgEnabled = false;
            Services.uiPrefs.bgPath = "";
        }

        function shownPopups() {
            return Screens.shownPopups(Overlay.overlay);
        }
        function confirmTitle() {
            const title = findChild(Overlay.overlay, "confirmTitle");
            return title && title.visible ? title.text : "";
        }

        function makePage(width) {
            window.width = width;
            window.height = 800;
            const page = navigator.push(pageComponent, {navigator: navigator});
            tryVerify(() => !navigator.busy);
            tryCompare(findChild(page, "glassSwitch"), "enabled", true);
            tryVerify(() => findChild(page, "devicesEntry").visible, 10000);
            waitForRendering(page);
            return page;
        }
        // QtTest's own double click stamps its second press a double-click interval later.
        function doubleClick(item) {
            Screens.reveal(this, item);
            TestClicks.doubleClick(item);
        }

        // `popup`: the sheet or dialog that opens, found by name; `confirm`: the title of the
        // confirmation that opens; `page`: the page pushed; `flips`: the switch row whose value
        // changes once, clicked on the row or on its knob.
        function test_a_double_click_does_one_thing_data() {
            const cases = [
                {tag: "background", control: "backgroundEntry", popup: "backgroundSheet"},
                {tag: "AI settings", control: "aiEntry", popup: "aiSettingsSheet"},
                {tag: "update centre", control: "checkUpdateTile", popup: "updateCenterSheet"},
                {tag: "build information", control: "buildInfoEntry", popup: "buildInfoDialog"},
                {tag: "nickname", control: "nicknameButton", popup: "nameDialog"},
                {tag: "sign out", control: "signOutButton", confirm: "退出登录？"},
                {tag: "reset", control: "restoreInitialEntry", confirm: "恢复初始数据？"},
                {tag: "restore from the cloud", control: "restoreNow", confirm: "从云端恢复？"},
                {tag: "recovery codes", control: "journalKeyEntry", popup: "recoveryIntro"},
                {tag: "history", control: "historyEntry", page: "historyPage"},
                {tag: "archive", control: "archiveEntry", page: "archivedPage"},
                {tag: "devices", control: "devicesEntry", page: "devicesPage"},
                {tag: "dark mode row", control: "darkModeSwitch", flips: "darkModeSwitch"},
                {tag: "weather knob", control: "toggle", flips: "preciseWeatherSwitch"},
                {tag: "glass row", control: "glassSwitch", flips: "glassSwitch"},
                {tag: "tray knob", control: "toggle", flips: "minimizeToTraySwitch"},
            ];
            const rows = [];
            for (const width of [1200, 420]) {
                for (const row of cases)
                    rows.push(Object.assign({}, row, {tag: row.tag + " at " + width, width: width}));
            }
            return rows;
        }
        function test_a_double_click_does_one_thing(data) {
            const page = makePage(data.width);
            const row = data.flips ? findChild(page, data.flips) : null;
            const initially = row ? row.on : false;
            const control = row && row.objectName === data.control ? row : findChild(row || page, data.control);
            verify(control && control.enabled, data.control);
            doubleClick(control);

            if (data.popup || data.confirm) {
                tryVerify(() => shownPopups().length > 0, 5000, "something opened");
                Screens.settle(this, Overlay.overlay);
                compare(shownPopups().length, 1, "one sheet or dialog");
                if (data.confirm) {
                    compare(confirmTitle(), data.confirm);
                } else {
                    const popup = findChild(page, data.popup);
                    verify(popup, data.popup);
                    tryVerify(() => popup.opened, 5000, data.popup + " stays open");
                }
            } else if (data.page) {
                tryVerify(() => navigator.depth > 1 && !navigator.busy, 5000);
                compare(navigator.depth, 2, "one page pushed");
                compare(navigator.currentItem.objectName, data.page);
                compare(shownPopups().length, 0);
            } else {
                tryCompare(row, "on", !initially);
                compare(row.toggle.checked, !initially, "one flip");
                compare(TestProfileTab.stored()[row.objectName.replace("Switch", "")], !initially, "stored once flipped");
            }
            verify(navigator.depth === 1 || data.page, "nothing pushed but the page");
        }

        // The sheet that `entry` opens, and in it the control that flips `value` once.
        function test_a_double_click_in_a_sheet_flips_once_data() {
            const cases = [
                {tag: "AI key shown", entry: "aiEntry", sheet: "aiSettingsSheet", control: "aiKeyMaskButton",
                 value: sheet => sheet.keyMasked},
                {tag: "AI on", entry: "aiEntry", sheet: "aiSettingsSheet", control: "aiEnabledSwitch",
                 value: sheet => findChild(sheet.contentItem, "aiEnabledSwitch").checked},
                {tag: "background shown", entry: "backgroundEntry", sheet: "backgroundSheet", control: "backgroundSwitch",
                 picture: "/tmp/bg_1.jpg", value: () => Services.uiPrefs.bgEnabled},
                {tag: "automatic updates", entry: "checkUpdateTile", sheet: "updateCenterSheet", control: "autoUpdateSwitch",
                 value: sheet => sheet.controller.autoUpdate},
            ];
            const rows = [];
            for (const width of [1200, 420]) {
                for (const row of cases)
                    rows.push(Object.assign({}, row, {tag: row.tag + " at " + width, width: width}));
            }
            return rows;
        }
        function test_a_double_click_in_a_sheet_flips_once(data) {
            Services.uiPrefs.bgPath = data.picture || "";
            const page = makePage(data.width);
            const entry = findChild(page, data.entry);
            Screens.reveal(this, entry);
            mouseClick(entry);
            let sheet = null;
            tryVerify(() => (sheet = findChild(page, data.sheet)) !== null && sheet.opened, 5000);
            Screens.settle(this, Overlay.overlay);
            const control = findChild(sheet.contentItem, data.control);
            verify(control && control.enabled, data.control);
            const initially = data.value(sheet);
            doubleClick(control);
            tryVerify(() => data.value(sheet) === !initially, 5000, "flipped");
            waitForRendering(sheet.contentItem);
            compare(data.value(sheet), !initially, "flipped once");
            verify(sheet.opened);
        }
    }
}

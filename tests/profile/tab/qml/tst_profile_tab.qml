import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// "我的" used as a person uses it: every switch reaches its owner and is what a new start reads;
// the nickname and the avatar reach the test peer; signing out asks first; the couple card follows
// the pairing; the build information; and the reset of the local data while signed in, after
// which the cloud copy is what the dialog promised.
Item {
    id: window
    width: 480
    height: 800

    TransientLayer {}

    Component {
        id: pageComponent
        ProfilePage {
            width: window.width
            height: window.height
        }
    }

    TestCase {
        name: "ProfileTab"
        when: windowShown

        function init() {
            TopToast.hide();
            TestProfileTab.resetDesktop();
            TestProfileTab.signOut();
        }

        function makePage() {
            const page = createTemporaryObject(pageComponent, window);
            verify(page);
            waitForRendering(page);
            return page;
        }
        function shown(name) {
            const item = findChild(Overlay.overlay, name);
            return item !== null && item.visible ? item : null;
        }
        // A dialog takes its answer only once it has opened: clicks until the answer shows.
        function clickUntil(name, done) {
            tryVerify(() => {
                const item = shown(name);
                if (item)
                    mouseClick(item);
                return done();
            }, 10000);
        }
        function click(page, name) {
            // The page lays out anew after a sign-in: the item's place is known after a frame.
            waitForRendering(page);
            const item = findChild(page, name);
            verify(item, name);
            Screens.reveal(this, item);
            mouseClick(item);
            return item;
        }
        function dialogTitle() {
            const title = shown("confirmTitle");
            return title ? title.text : "";
        }

        function test_each_switch_reaches_its_owner_and_survives_a_restart_data() {
            return [
                {tag: "dark mode", name: "darkModeSwitch", key: "darkMode", initially: false},
                {tag: "weather location", name: "preciseWeatherSwitch", key: "preciseWeather", initially: true},
                {tag: "start with login", name: "launchAtStartupSwitch", key: "launchAtStartup", initially: false},
                {tag: "glass", name: "glassSwitch", key: "glass", initially: true},
                {tag: "tray", name: "minimizeToTraySwitch", key: "minimizeToTray", initially: true},
            ];
        }
        function test_each_switch_reaches_its_owner_and_survives_a_restart(data) {
            TestProfileTab.attachDesktop();
            const page = makePage();
            const row = findChild(page, data.name);
            tryCompare(row, "enabled", true);
            compare(row.on, data.initially);
            compare(TestProfileTab.stored()[data.key], data.initially);

            Screens.reveal(this, row);
            mouseClick(row.toggle);
            tryCompare(row, "on", !data.initially);
            tryCompare(row.toggle, "checked", !data.initially);
            tryVerify(() => TestProfileTab.stored()[data.key] === !data.initially, 5000, "stored for the next start");
            // A page made afresh, as after a restart, shows the stored value.
            const again = makePage();
            tryCompare(findChild(again, data.name), "on", !data.initially);
            again.visible = false;

            mouseClick(findChild(page, data.name));
            tryCompare(row, "on", data.initially);
            tryVerify(() => TestProfileTab.stored()[data.key] === data.initially, 5000);
        }

        // Tab stops on every row of the tab in order, scrolled into view with its ring, and the
        // keys press what the focus is on.
        function test_tab_walks_every_row_in_view_and_the_keys_press_it() {
            TestProfileTab.attachDesktop();
            const page = makePage();
            const scroller = findChild(page, "profileScroller");
            tryCompare(findChild(page, "glassSwitch"), "enabled", true);
            const wanted = ["signInEntry", "coupleEntry", "backgroundEntry", "darkModeSwitch", "preciseWeatherSwitch",
                            "launchAtStartupSwitch", "glassSwitch", "minimizeToTraySwitch", "aiEntry", "historyEntry",
                            "journalKeyEntry", "archiveEntry", "clearCacheEntry", "restoreInitialEntry",
                            "checkUpdateTile", "buildInfoEntry"];
            page.forceActiveFocus();
            const reached = [];
            for (let i = 0; i < 40; ++i) {
                keyClick(Qt.Key_Tab);
                const item = window.Window.activeFocusItem;
                if (!wanted.includes(item.objectName))
                    continue;
                if (reached.includes(item.objectName))
                    break;
                reached.push(item.objectName);
                verify(findChild(item, "focusRing").visible, item.objectName + " shows its ring");
                const box = item.mapToItem(scroller, 0, 0, item.width, item.height);
                verify(box.y >= 0 && box.y + box.height <= scroller.height, item.objectName + " is in view: " + box.y);
            }
            compare(reached, wanted);

            const dark = findChild(page, "darkModeSwitch");
            dark.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            tryCompare(dark, "on", true);
            keyClick(Qt.Key_Return);
            tryCompare(dark, "on", false);
        }

        function test_the_desktop_switches_wait_for_their_stored_values() {
            const page = makePage();
            const launch = findChild(page, "launchAtStartupSwitch");
            const glass = findChild(page, "glassSwitch");
            const tray = findChild(page, "minimizeToTraySwitch");
            for (const row of [launch, glass, tray])
                verify(!row.enabled, row.objectName + " before its value is read");
            compare([launch.on, glass.on, tray.on], [false, true, true]);
            mouseClick(launch);
            compare(TestProfileTab.stored().launchAtStartup, false, "a click changes nothing");
            TestProfileTab.attachDesktop();
            tryCompare(launch, "enabled", true);
            verify(glass.enabled && tray.enabled);
        }

        function test_without_a_tray_closing_quits_and_the_switch_says_so() {
            TestProfileTab.setTrayAvailable(false);
            TestProfileTab.attachDesktop();
            const page = makePage();
            const tray = findChild(page, "minimizeToTraySwitch");
            tryCompare(findChild(page, "glassSwitch"), "enabled", true);
            verify(!tray.enabled);
            compare(tray.on, false);
            compare(tray.subtitle, "桌面没有系统托盘，关闭窗口即退出");
        }

        function test_where_nothing_composites_the_glass_switch_says_it_has_no_effect() {
            TestProfileTab.setCompositing(false);
            TestProfileTab.attachDesktop();
            const page = makePage();
            const glass = findChild(page, "glassSwitch");
            tryCompare(glass, "enabled", true);
            compare(glass.subtitle, "桌面没有窗口合成，毛玻璃不生效");
            verify(glass.on, "the choice stays, for a compositor to come");
            TestProfileTab.setCompositing(true);
            compare(glass.subtitle, "透出桌面轮廓", "a compositor that starts later");
        }

        function test_a_failed_start_with_login_goes_back_and_says_so() {
            TestProfileTab.attachDesktop();
            TestProfileTab.breakAutoStart();
            const page = makePage();
            const row = click(page, "launchAtStartupSwitch");
            tryCompare(TopToast, "text", "开机自启设置失败");
            compare(row.on, false);
            compare(TestProfileTab.stored().launchAtStartup, false);
        }

        function test_a_refused_location_keeps_the_switch_on() {
            TestProfileTab.refuseLocation();
            const page = makePage();
            const row = click(page, "preciseWeatherSwitch");
            tryCompare(row, "on", false);
            mouseClick(row);
            tryCompare(TopToast, "text", "没有定位权限，先用网络大致定位");
            compare(row.on, true);
            compare(TestProfileTab.stored().preciseWeather, true);
        }

        function test_glass_strength_and_the_background_line_follow_the_preferences() {
            const page = makePage();
            click(page, "glassStrength-2");
            tryCompare(Services.uiPrefs, "glassStrength", 2);
            verify(findChild(page, "glassStrength-2").selected);
            click(page, "glassStrength-0");
            tryCompare(Services.uiPrefs, "glassStrength", 0);

            const subtitle = findChild(findChild(page, "backgroundEntry"), "entrySubtitle");
            compare(subtitle.text, "选择图片作为背景");
            Services.uiPrefs.bgPath = "/tmp/bg_1.jpg";
            Services.uiPrefs.bgOpacity = 0.35;
            Services.uiPrefs.bgEnabled = true;
            compare(subtitle.text, "已启用 · 图片透明度 65%");
            Services.uiPrefs.bgPath = "";
            compare(subtitle.text, "选择图片作为背景", "enabled without a picture");
            Services.uiPrefs.bgEnabled = false;
        }

        function test_the_nickname_reaches_the_peer() {
            TestProfileTab.signIn("小艾", "alice@example.com");
            const page = makePage();
            compare(findChild(page, "accountName").text, "小艾");
            compare(findChild(page, "accountUsername").text, "alice@example.com");
            compare(findChild(page, "avatarLetter").text, "小");

            click(page, "nicknameButton");
            let field = null;
            tryVerify(() => (field = shown("nameField")) !== null && field.activeFocus);
            compare(field.text, "小艾");
            compare(field.maximumLength, 20);
            field.selectAll();
            keyClick(Qt.Key_Delete);
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Space);
            verify(!shown("nameSave").enabled, "only spaces");
            field.text = "  阿艾  ";
            clickUntil("nameSave", () => shown("nameField") === null);
            tryVerify(() => TestProfileTab.peerName() === "阿艾", 10000);
            tryCompare(findChild(page, "accountName"), "text", "阿艾");

            click(page, "nicknameButton");
            tryVerify(() => (field = shown("nameField")) !== null && field.activeFocus);
            field.text = "小雨";
            keyClick(Qt.Key_Escape);
            tryVerify(() => shown("nameField") === null);
            compare(TestProfileTab.peerName(), "阿艾", "a cancelled edit saves nothing");
        }

        function test_a_picked_avatar_becomes_a_small_jpeg_on_the_peer() {
            TestProfileTab.signIn("小艾", "alice@example.com");
            const page = makePage();
            TestProfileTab.handInPicture(1024, 768);
            click(page, "avatarButton");
            tryVerify(() => TestProfileTab.avatarPath() !== "", 10000);
            const path = TestProfileTab.avatarPath();
            verify(/\/avatar_\d+\.jpg$/.test(path), path);
            compare(TestProfileTab.pictureInfo(path), {format: "jpeg", width: 256, height: 192});
            tryVerify(() => TestProfileTab.peerAvatar().startsWith("data:image/jpeg;base64,"), 10000);
            const picture = findChild(page, "avatarPicture");
            tryCompare(picture, "path", path);
            verify(picture.visible && picture.loaded);
            verify(!findChild(page, "avatarLetter").visible);
        }

        function test_signing_out_asks_first() {
            TestProfileTab.signIn("小艾", "alice@example.com");
            const page = makePage();
            click(page, "signOutButton");
            tryVerify(() => dialogTitle() === "退出登录？");
            clickUntil("confirmCancel", () => shown("confirmTitle") === null);
            verify(findChild(page, "signOutButton").visible);

            click(page, "signOutButton");
            clickUntil("confirmAccept", () => shown("confirmTitle") === null);
            tryVerify(() => findChild(page, "signInEntry").visible, 10000);
            verify(!Services.sync.loggedIn);
        }

        function test_the_couple_card_follows_the_pairing() {
            const page = makePage();
            const title = findChild(page, "coupleTitle");
            const subtitle = findChild(page, "coupleSubtitle");
            compare([title.text, subtitle.text], ["情侣绑定", "登录后可用"]);
            verify(findChild(page, "signInEntry").visible);
            TestProfileTab.signIn("小艾", "alice@example.com");
            compare([title.text, subtitle.text], ["情侣绑定", "未绑定 · 生成绑定码邀请 TA"]);
            TestProfileTab.pair("<b>阿博</b>", 90);
            compare(title.text, "和 <b>阿博</b> 在一起");
            compare(title.textFormat, Text.PlainText);
            compare(subtitle.text, "和 <b>阿博</b> 在一起 · 上次同步 1 小时前");
            compare(findChild(page, "coupleHeart").name, "favorite");
        }

        function test_the_build_information_reads_this_machine() {
            const page = makePage();
            click(page, "buildInfoEntry");
            let lines = null;
            tryVerify(() => (lines = shown("buildLines")) !== null);
            const value = label => findChild(findChild(lines, "buildLine-" + label), "buildLineValue").text;
            compare(value("sync"), "未登录");
            compare(value("theme"), "固定品牌色 · 跟随系统");
            verify(value("abi").length > 0);
            verify(value("abi").indexOf("ARM64") < 0, "the processor this program runs on");
            clickUntil("buildInfoOk", () => findChild(Overlay.overlay, "buildLines") === null);

            TestProfileTab.signIn("小艾", "alice@example.com");
            click(page, "buildInfoEntry");
            tryVerify(() => (lines = shown("buildLines")) !== null);
            compare(value("sync"), "已登录 alice@example.com");
            keyClick(Qt.Key_Escape);
            tryVerify(() => shown("buildLines") === null);

            // "开源许可" leads on to the licences over the tab, and back returns to it.
            click(page, "buildInfoEntry");
            tryVerify(() => shown("buildLines") !== null);
            clickUntil("licensesButton", () => shown("ownLicenseCard") !== null);
            clickUntil("licensesBack", () => shown("ownLicenseCard") === null);
            verify(page.visible);
        }

        function test_cancelling_either_confirmation_keeps_the_data() {
            TestProfileTab.addTask("留着");
            const page = makePage();
            click(page, "restoreInitialEntry");
            tryVerify(() => dialogTitle() === "恢复初始数据？");
            clickUntil("confirmCancel", () => shown("confirmTitle") === null);
            compare(TestProfileTab.taskTitles(), ["留着"]);

            click(page, "restoreInitialEntry");
            tryVerify(() => dialogTitle() === "恢复初始数据？");
            clickUntil("confirmAccept", () => dialogTitle() === "再次确认");
            clickUntil("confirmCancel", () => shown("confirmTitle") === null);
            compare(TestProfileTab.taskTitles(), ["留着"]);
        }

        function test_a_reset_while_signed_in_leaves_the_cloud_copy_as_it_was() {
            TestProfileTab.signIn("小艾", "alice@example.com");
            TestProfileTab.addTask("买牛奶");
            verify(TestProfileTab.syncNow(true));
            const cloud = TestProfileTab.cloudCopy();
            verify(cloud !== "");
            const page = makePage();

            click(page, "restoreInitialEntry");
            tryVerify(() => dialogTitle() === "恢复初始数据？");
            clickUntil("confirmAccept", () => dialogTitle() === "再次确认");
            clickUntil("confirmAccept", () => shown("confirmTitle") === null);
            tryVerify(() => TestProfileTab.taskTitles().length === 0);
            tryVerify(() => findChild(page, "pushHeldRow").visible);

            verify(!TestProfileTab.syncNow(true), "nothing is pushed");
            compare(TestProfileTab.taskTitles(), [], "nothing merges back");
            compare(TestProfileTab.cloudCopy(), cloud);
            compare(TestProfileTab.restoredElsewhere(), ["买牛奶"]);
        }
    }
}

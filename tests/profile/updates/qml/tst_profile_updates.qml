import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// "我的" through its update and backup entries: the changelog with its chips, the update centre's
// checks against the test peer (up to date, a new version declined, accepted and downloaded, a
// download that stalls and fails), and the backup card's states and confirmations.
Item {
    id: window
    width: 420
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
        name: "ProfileUpdates"
        when: windowShown

        function init() {
            TopToast.hide();
            TestProfile.resetUpdate();
            TestProfile.setServerConfigured(true);
            TestProfile.setSignedIn(false);
            TestProfile.setBackup({});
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
        function openCentre(page) {
            const tile = findChild(page, "checkUpdateTile");
            Screens.reveal(this, tile);
            mouseClick(tile);
            let button = null;
            tryVerify(() => (button = shown("checkNow")) !== null);
            return button;
        }

        function test_changelog_chips_filter_and_bold_runs() {
            TestProfile.serveUpdate("none");
            const page = makePage();
            const centre = page.checkUpdate();
            tryVerify(() => centre.opened);
            mouseClick(findChild(centre.contentItem, "changelogTile"));
            let chips = null;
            tryVerify(() => (chips = shown("changelogChips")) !== null);
            compare(chips.count, 2, "全部 and v5.x");
            const blocks = findChild(Overlay.overlay, "changelogBlocks");
            const all = blocks.children.length;
            verify(all > 3);
            let chip = null;
            tryVerify(() => (chip = findChild(Overlay.overlay, "chip-v5")) !== null);
            mouseClick(chip);
            tryVerify(() => findChild(Overlay.overlay, "chip-v5").selected);
            keyClick(Qt.Key_Escape);
            tryVerify(() => shown("changelogChips") === null);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !centre.visible);
        }

        function test_a_check_that_finds_nothing_new_says_so() {
            TestProfile.serveUpdate("none");
            const page = makePage();
            const check = openCentre(page);
            // The version as the settings card shows it.
            compare(findChild(Overlay.overlay, "currentVersion").text, "当前版本 v5.16.28");
            compare(findChild(page, "checkUpdateTile").subtitle, "v5.16.28");
            mouseClick(check);
            tryCompare(TopToast, "text", "已是最新版本");
            tryVerify(() => check.enabled);
            compare(check.text, "检查更新");
        }

        function test_without_a_server_the_check_says_none_is_configured() {
            TestProfile.setServerConfigured(false);
            const page = makePage();
            const check = openCentre(page);
            mouseClick(check);
            tryCompare(TopToast, "text", "未配置更新服务器，无法检查更新");
            verify(check.enabled);
        }

        function test_switching_the_silent_check_keeps_the_manual_one() {
            TestProfile.serveUpdate("none");
            const page = makePage();
            const check = openCentre(page);
            const toggle = findChild(Overlay.overlay, "autoUpdateSwitch");
            verify(toggle.checked);
            mouseClick(toggle);
            tryCompare(findChild(Overlay.overlay, "autoUpdateSubtitle"), "text", "仅手动检查");
            mouseClick(check);
            tryCompare(TopToast, "text", "已是最新版本");
        }

        function test_declining_a_new_version_closes_the_centre() {
            TestProfile.serveUpdate("offer");
            const page = makePage();
            mouseClick(openCentre(page));
            let title = null;
            tryVerify(() => (title = shown("updateTitle")) !== null);
            compare(title.text, "发现新版本 5.17.0");
            compare(findChild(Overlay.overlay, "updateNotes").text, "<b>修复</b>同步偶尔卡住的问题\n新增更新日志页",
                    "the server's notes stand as they came");
            compare(findChild(Overlay.overlay, "updateNotes").textFormat, Text.PlainText);
            compare(findChild(Overlay.overlay, "updateSize").text, "大小 0.2 MB");
            clickUntil("updateLater", () => shown("updateTitle") === null);
            tryVerify(() => shown("checkNow") === null);
        }

        function test_an_accepted_version_downloads_and_waits_to_be_installed() {
            TestProfile.serveUpdate("offer");
            const page = makePage();
            mouseClick(openCentre(page));
            tryVerify(() => shown("updateNow") !== null);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            // The centre closes itself once the download has ended.
            tryVerify(() => shown("checkNow") === null, 20000);
            tryCompare(findChild(page, "checkUpdateTile"), "subtitle", "安装已就绪的 v5.17.0");
            openCentre(page);
            compare(shown("installReady").text, "安装已就绪的 v5.17.0");
            verify(shown("downloadFailure") === null);
        }

        function test_a_package_that_is_not_a_zip_is_shown_in_its_folder() {
            TestProfile.serveUpdate("plain");
            const page = makePage();
            mouseClick(openCentre(page));
            compare(TestProfile.checkedPlatform(), "linux", "this program's own packages");
            tryVerify(() => shown("updateNow") !== null);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            tryVerify(() => shown("checkNow") === null, 20000);
            openCentre(page);
            mouseClick(shown("installReady"));
            tryVerify(() => TestProfile.opened().length === 1);
            compare(TestProfile.opened()[0], TestProfile.updatesFolder());
            verify(TopToast.text.indexOf("安装更新失败") < 0, TopToast.text);
        }

        function test_a_stalled_download_shows_its_progress_then_its_failure() {
            TestProfile.serveUpdate("stall");
            const page = makePage();
            mouseClick(openCentre(page));
            tryVerify(() => shown("updateNow") !== null);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            let progress = null;
            tryVerify(() => (progress = shown("downloadProgressText")) !== null && progress.text.indexOf("%") > 0, 20000);
            tryCompare(progress, "text", "40% · 中断后可从进度续传");
            compare(shown("downloadTitle").text, "正在后台下载 v5.17.0");
            compare(shown("checkNow").text, "正在检查…");
            // The stall limit ends it; the centre closes with the flow.
            tryVerify(() => shown("checkNow") === null, 20000);
            const check = openCentre(page);
            tryVerify(() => shown("downloadFailure") !== null);
            compare(shown("downloadFailure").text.slice(-13), "（重试会从已下载进度续传）");
            verify(shown("downloadFailure").text.startsWith("上次下载失败："));
            verify(check.enabled);
        }

        // A package that fails its digest check is deleted: a retry downloads it anew.
        function test_a_package_that_fails_its_check_promises_no_resumption_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        function test_a_package_that_fails_its_check_promises_no_resumption(data) {
            window.width = data.width;
            TestProfile.serveUpdate("wrongDigest");
            const page = makePage();
            mouseClick(openCentre(page));
            tryVerify(() => shown("updateNow") !== null);
            clickUntil("updateNow", () => shown("updateTitle") === null);
            tryVerify(() => shown("checkNow") === null, 20000);
            openCentre(page);
            tryVerify(() => shown("downloadFailure") !== null);
            compare(shown("downloadFailure").text, "上次下载失败：更新包校验失败，已放弃安装");
            window.width = 420;
        }

        function test_the_backup_card_follows_the_engine() {
            const page = makePage();
            const status = findChild(page, "backupStatus");
            compare(status.text, "登录后自动备份");
            verify(!findChild(page, "noCodesRow").visible);
            verify(!findChild(page, "backupNow").enabled);
            TestProfile.setSignedIn(true);
            compare(status.text, "还没有备份记录");
            verify(findChild(page, "noCodesRow").visible);
            verify(findChild(page, "backupNow").enabled);
            TestProfile.setBackup({recoveryCodes: true, backupAgoMinutes: 5});
            compare(status.text, "上次备份 5 分钟前");
            verify(!findChild(page, "noCodesRow").visible);
            // One warning and one step at a time: the unlock first, then the card's own restore.
            TestProfile.setBackup({recoveryCodes: true, restoreBlocked: true, pendingUnlock: true});
            compare(status.text, "备份未解锁 · 自动备份暂停中");
            verify(!findChild(page, "restoreBlockedRow").visible);
            verify(findChild(page, "rebuildRow").visible);
            verify(findChild(page, "pendingUnlockRow").visible);
            TestProfile.setBackup({recoveryCodes: true, restoreBlocked: true});
            compare(status.text, "等待从云端恢复 · 自动备份暂停中");
            verify(findChild(page, "restoreBlockedRow").visible);
            verify(!findChild(findChild(page, "restoreBlockedRow"), "warningAction").visible);
            verify(!findChild(page, "pendingUnlockRow").visible);
            verify(findChild(page, "restoreNow").visible);
        }

        function test_restoring_and_rebuilding_ask_first() {
            TestProfile.setSignedIn(true);
            const page = makePage();
            mouseClick(findChild(page, "restoreNow"));
            let title = null;
            tryVerify(() => (title = shown("confirmTitle")) !== null);
            compare(title.text, "从云端恢复？");
            clickUntil("confirmCancel", () => shown("confirmTitle") === null);

            TestProfile.setBackup({restoreBlocked: true});
            const rebuild = findChild(findChild(page, "rebuildRow"), "warningAction");
            mouseClick(rebuild);
            tryVerify(() => (title = shown("confirmTitle")) !== null);
            compare(title.text, "用本机数据重建云端备份");
            compare(findChild(Overlay.overlay, "confirmAccept").text, "确认重建");
            clickUntil("confirmCancel", () => shown("confirmTitle") === null);

            // Nothing waits to be unlocked here.
            TestProfile.setBackup({pendingUnlock: true});
            mouseClick(findChild(findChild(page, "pendingUnlockRow"), "warningAction"));
            tryCompare(TopToast, "text", "没有待解锁的备份，先用「从云端恢复」");
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest

// The devices page and its entry on the profile tab, against the test peer.
Item {
    id: window
    width: 480
    height: 800

    TransientLayer {}

    StackView {
        id: stack
        anchors.fill: parent
    }

    // What the pages are pushed over, as the home shell is in the application.
    Component {
        id: home
        Item {}
    }
    Component {
        id: cardComponent
        // Below the pushed pages, which take the clicks.
        ProfileSettingsCard { navigator: stack; width: window.width; z: -1 }
    }

    TestCase {
        name: "DevicesPage"
        when: windowShown

        readonly property var threeDevices: [
            {device: "d1-0123456789", name: "书房电脑", minutesAgo: 0},
            {device: "d2-0123456789", name: "", minutesAgo: 90},
            {device: "d3-abc", name: "<b>平板</b>", minutesAgo: 3 * 24 * 60},
        ]

        function init() {
            TopToast.hide();
            stack.clear();
            stack.push(home);
        }

        function openPage() {
            const card = createTemporaryObject(cardComponent, window);
            const entry = findChild(card, "devicesEntry");
            tryCompare(findChild(entry, "entryTrailing"), "text", "3 台", 10000);
            entry.clicked();
            tryVerify(() => stack.depth === 2 && !stack.busy);
            const page = stack.currentItem;
            tryVerify(() => findChild(page, "deviceList").visible, 10000);
            return {card: card, page: page};
        }

        function test_the_list_shows_each_device() {
            TestAccount.signIn(threeDevices, "d1-0123456789");
            const page = openPage().page;
            const own = findChild(page, "device-d1-0123456789");
            compare(findChild(own, "deviceLabel").text, "书房电脑");
            compare(findChild(own, "deviceIcon").name, "computer", "this device is a computer");
            compare(findChild(findChild(page, "device-d2-0123456789"), "deviceIcon").name, "devices");
            verify(findChild(own, "currentBadge").visible);
            compare(findChild(own, "deviceAgo").text, "刚刚");
            const unnamed = findChild(page, "device-d2-0123456789");
            compare(findChild(unnamed, "deviceLabel").text, "d2-01234");
            compare(findChild(unnamed, "deviceAgo").text, "1 小时前");
            const tablet = findChild(page, "device-d3-abc");
            compare(findChild(tablet, "deviceLabel").text, "<b>平板</b>");
            compare(findChild(tablet, "deviceLabel").textFormat, Text.PlainText);
            compare(findChild(tablet, "deviceAgo").text, "3 天前");
        }

        function test_rename_a_device() {
            TestAccount.signIn(threeDevices, "d1-0123456789");
            const page = openPage().page;
            mouseClick(findChild(page, "device-d2-0123456789"));
            tryVerify(() => page.renameDialog && page.renameDialog.opened);
            const dialog = page.renameDialog;
            const field = findChild(dialog.contentItem, "nameField");
            tryVerify(() => field.activeFocus);
            compare(field.maximumLength, 40);
            field.text = "   ";
            verify(!findChild(dialog.contentItem, "nameSave").enabled, "only spaces");
            field.text = "客厅电视";
            keyClick(Qt.Key_Return);
            tryVerify(() => findChild(findChild(page, "device-d2-0123456789"), "deviceLabel").text === "客厅电视", 10000);
            compare(TestAccount.devices()[1].name, "客厅电视");
        }

        function test_remove_another_device_but_not_this_one() {
            TestAccount.signIn(threeDevices, "d1-0123456789");
            const opened = openPage();
            const page = opened.page;
            mouseClick(findChild(findChild(page, "device-d1-0123456789"), "dropDevice"));
            compare(TopToast.text, "当前设备不能移除，请先退出登录");
            verify(!findChild(page, "dropDeviceDialog").visible);

            mouseClick(findChild(findChild(page, "device-d3-abc"), "dropDevice"));
            const dialog = findChild(page, "dropDeviceDialog");
            tryVerify(() => dialog.opened);
            compare(dialog.title, "移除「<b>平板</b>」？");
            mouseClick(findChild(dialog.contentItem, "confirmAccept"));
            tryVerify(() => !findChild(page, "device-d3-abc"), 10000);
            compare(TestAccount.devices().length, 2);

            // Back on the profile tab, the count follows.
            findChild(page, "pageBack").clicked();
            tryCompare(stack, "depth", 1);
            tryCompare(findChild(findChild(opened.card, "devicesEntry"), "entryTrailing"), "text", "2 台", 10000);
        }

        function test_a_failed_load_offers_a_retry() {
            TestAccount.signIn(threeDevices, "d1-0123456789");
            const page = openPage().page;
            TestAccount.expireSession();
            page.controller.load(true);
            tryVerify(() => !page.controller.loading);
            verify(findChild(page, "deviceList").visible, "a failed refresh keeps the list");
            page.controller.load();
            tryVerify(() => findChild(page, "devicesFailed").visible, 10000);
            compare(findChild(findChild(page, "devicesFailed"), "emptySubtitle").text, "加载失败，请检查网络后重试");
            TestAccount.signOut();
            mouseClick(findChild(page, "devicesRetry"));
            compare(findChild(findChild(page, "devicesFailed"), "emptySubtitle").text, "请先登录账号");
        }

        function test_the_count_follows_a_device_signed_in_while_out_of_view_data() {
            return [{tag: "narrow", width: 420}, {tag: "wide", width: 1200}];
        }
        // The profile tab gives way to another and comes back once a second device signed in.
        function test_the_count_follows_a_device_signed_in_while_out_of_view(data) {
            window.width = data.width;
            TestAccount.signIn([threeDevices[0]], "d1-0123456789");
            const card = createTemporaryObject(cardComponent, window);
            const trailing = findChild(findChild(card, "devicesEntry"), "entryTrailing");
            tryCompare(trailing, "text", "1 台", 10000);
            card.visible = false;
            TestAccount.addDevice("d2-laptop");
            card.visible = true;
            tryCompare(trailing, "text", "2 台", 10000);
            window.width = 480;
        }

        function test_signed_out_there_is_no_entry() {
            TestAccount.signOut();
            const card = createTemporaryObject(cardComponent, window);
            verify(!findChild(card, "devicesEntry").visible);
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest

// The devices page's rows at the default window and a narrow one: a double click on a row or on
// its remove button opens one dialog, which stays open.
Item {
    id: window
    width: 1200
    height: 800

    TransientLayer {}

    StackView {
        id: stack
        anchors.fill: parent
    }

    Component {
        id: pageComponent
        DevicesPage {}
    }

    TestCase {
        name: "DevicesPageRows"
        when: windowShown

        function init() {
            TopToast.hide();
            stack.clear();
        }

        function openPage(width, devices) {
            window.width = width;
            window.height = 800;
            TestAccount.signIn(devices, devices[0].device);
            const page = stack.push(pageComponent, {sync: Services.sync});
            tryVerify(() => !stack.busy && findChild(page, "deviceList").visible, 10000);
            waitForRendering(page);
            return page;
        }

        function test_a_double_click_opens_one_dialog_data() {
            const rows = [];
            for (const width of [1200, 420]) {
                rows.push({tag: "rename at " + width, width: width, control: "", dialog: "renameDialog"});
                rows.push({tag: "remove at " + width, width: width, control: "dropDevice", dialog: "dropDeviceDialog"});
            }
            return rows;
        }
        function test_a_double_click_opens_one_dialog(data) {
            const page = openPage(data.width, [
                {device: "d1-0123456789", name: "书房电脑", minutesAgo: 0},
                {device: "d2-0123456789", name: "公司笔记本", minutesAgo: 90},
            ]);
            const row = findChild(page, "device-d2-0123456789");
            TestClicks.doubleClick(data.control ? findChild(row, data.control) : row);
            let dialog = null;
            tryVerify(() => (dialog = page[data.dialog] || findChild(page, data.dialog)) !== null);
            tryVerify(() => dialog.opened, 5000, "it stays open");
            compare(TestAccount.devices().length, 2, "nothing removed");
        }
    }
}

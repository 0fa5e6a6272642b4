import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the profile tab's entries, the AI settings sheet and the devices page for people to
// judge, narrow and wide, light and dark. Run by scripts/screens, which names the folder in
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

        StackView {
            id: navigator
            anchors.fill: parent
        }
    }

    Component {
        id: profileComponent
        ProfilePage {}
    }

    TestCase {
        name: "ProfileScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, frame, folder, tag)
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
            TestAi.saveSettings(true, "https://dashscope.aliyuncs.com/compatible-mode/v1", "qwen3.8-flash", "sk-0123456789abcdef");
            TestAccount.signIn([
                {device: "9f2c4b7a1e0d4c3b8a6f5e4d3c2b1a09", name: "书房的台式机", minutesAgo: 0},
                {device: "3b8a6f5e4d3c2b1a099f2c4b7a1e0d4c", name: "", minutesAgo: 42},
                {device: "a1e0d4c3b8a6f5e49f2c4b7d3c2b1a09", name: "小雨的 iPad", minutesAgo: 60 * 26},
                {device: "c2b1a099f2c4b7a1e0d4c3b8a6f5e4d3", name: "公司笔记本", minutesAgo: 60 * 24 * 12},
            ], "9f2c4b7a1e0d4c3b8a6f5e4d3c2b1a09");
            frame.width = data.width;
            frame.height = data.height;
            root.width = data.width;
            Theme.systemDark = data.dark;
            navigator.clear();
            const profile = navigator.push(profileComponent, {navigator: navigator});
            const card = profile.settingsCard;
            const devices = findChild(card, "devicesEntry");
            tryCompare(findChild(devices, "entryTrailing"), "text", "4 台", 10000);
            Screens.reveal(this, devices);
            shoot("profile-" + data.tag);

            const sheet = Sheets.openPopup(frame, "qrc:/Veyra/Profile/AiSettingsSheet.qml", {});
            tryVerify(() => sheet.opened && findChild(sheet.contentItem, "aiKeyField").text !== "");
            shoot("ai-settings-" + data.tag);
            sheet.done(undefined);
            tryVerify(() => !sheet.visible);

            mouseClick(devices);
            tryVerify(() => navigator.depth === 2 && !navigator.busy);
            tryVerify(() => findChild(navigator.currentItem, "deviceList").visible, 10000);
            shoot("devices-" + data.tag);
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import VeyraTest
import "../../../support/screens.js" as Screens

// Pictures of the whole "我的" tab signed out, signed in and paired, narrow and wide, light and
// dark, for people to judge; the window is as tall as the tab so that every card shows. Run by
// scripts/screens, which names the folder in VEYRA_SCREENS_DIR; the pictures are not compared.
Item {
    id: root
    width: 1280
    height: 1900

    Rectangle {
        id: frame
        width: 400
        height: root.height
        color: Theme.pageBackground
        TransientLayer {}
    }

    Component {
        id: pageComponent
        ProfilePage { anchors.fill: parent }
    }

    TestCase {
        name: "ProfileTabScreens"
        when: windowShown

        readonly property string folder: screensFolder

        function test_tab_data() {
            const rows = [];
            for (const state of ["signed-out", "signed-in", "paired"]) {
                for (const size of [{name: "narrow", width: 400}, {name: "wide", width: 1280}]) {
                    for (const dark of [false, true])
                        rows.push({tag: state + "-" + size.name + "-" + (dark ? "dark" : "light"), state: state,
                                   width: size.width, dark: dark});
                }
            }
            return rows;
        }
        function test_tab(data) {
            TestProfileTab.signOut();
            TestProfileTab.attachDesktop();
            if (data.state !== "signed-out")
                TestProfileTab.signIn("小艾", "xiao.ai@example.com");
            if (data.state === "paired")
                TestProfileTab.pair("阿博", 12);
            frame.width = data.width;
            root.width = data.width;
            Theme.systemDark = data.dark;
            const page = createTemporaryObject(pageComponent, frame);
            tryCompare(findChild(page, "launchAtStartupSwitch"), "enabled", true);
            Screens.shoot(this, LayoutCheck, frame, folder, "profile-tab-" + data.tag);
        }
    }
}

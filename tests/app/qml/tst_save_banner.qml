import QtQuick
import QtTest
import Veyra.Theme
import Veyra.App

// The banner as the root view shows it, over a controller that says what SaveBannerController
// would say.
Item {
    id: root
    width: 800
    height: 300

    Component {
        id: controllerComponent
        QtObject {
            property bool shown: false
            property string text: ""
            property bool dismissable: false
            property bool warning: false
            property int dismissals: 0
            function dismiss() {
                ++dismissals;
                shown = false;
            }
        }
    }

    Component {
        id: bannerComponent
        SaveBanner {
            width: 600
        }
    }

    TestCase {
        name: "SaveBanner"
        when: windowShown

        function makeBanner(said) {
            const controller = createTemporaryObject(controllerComponent, root, said);
            const banner = createTemporaryObject(bannerComponent, root, {controller: controller});
            verify(banner);
            return banner;
        }

        function test_nothing_to_say_shows_nothing() {
            verify(!makeBanner({}).visible);
            verify(!createTemporaryObject(bannerComponent, root).visible, "no controller");
        }

        function test_a_save_problem_stays_without_a_close_button() {
            const banner = makeBanner({shown: true, text: "无法保存数据，正在重试"});
            verify(banner.visible);
            compare(findChild(banner, "saveBannerText").text, "无法保存数据，正在重试");
            verify(!findChild(banner, "saveBannerClose").visible);
            banner.controller.text = "数据文件无法写入，更改将在退出时另存一份，下次启动时恢复";
            compare(findChild(banner, "saveBannerText").text, "数据文件无法写入，更改将在退出时另存一份，下次启动时恢复");
            banner.controller.shown = false;
            verify(!banner.visible, "gone once the store is durable again");
        }

        function test_a_notice_closes_by_click_or_keyboard_data() {
            return [{tag: "click", key: 0}, {tag: "space", key: Qt.Key_Space}];
        }

        function test_a_notice_closes_by_click_or_keyboard(data) {
            const banner = makeBanner({shown: true, dismissable: true, text: "上次退出前未能保存的更改已恢复"});
            const close = findChild(banner, "saveBannerClose");
            verify(close.visible);
            if (data.key === 0) {
                mouseClick(close);
            } else {
                close.forceActiveFocus(Qt.TabFocusReason);
                verify(close.activeFocus);
                keyClick(data.key);
            }
            compare(banner.controller.dismissals, 1);
            verify(!banner.visible);
        }

        function test_warnings_take_the_error_colours_and_information_the_calm_ones_data() {
            return [
                {tag: "a damaged store set aside", said: {dismissable: true, warning: true}, warning: true},
                {tag: "a save problem", said: {dismissable: false, warning: true}, warning: true},
                {tag: "changes restored", said: {dismissable: true, warning: false}, warning: false},
            ];
        }
        function test_warnings_take_the_error_colours_and_information_the_calm_ones(data) {
            const said = Object.assign({shown: true, text: "…"}, data.said);
            const banner = makeBanner(said);
            compare(Qt.colorEqual(banner.color, Theme.errorContainer), data.warning);
            compare(Qt.colorEqual(banner.color, Theme.secondaryContainer), !data.warning);
            compare(findChild(banner, "saveBannerClose").visible, data.said.dismissable);
        }

        function test_a_path_shows_as_written() {
            const path = "/home/<b>me</b>/prefs.sqlite3.corrupt-1";
            const banner = makeBanner({shown: true, dismissable: true, text: "原文件保留在 " + path});
            const text = findChild(banner, "saveBannerText");
            compare(text.textFormat, Text.PlainText);
            verify(text.text.endsWith(path));
        }
    }
}

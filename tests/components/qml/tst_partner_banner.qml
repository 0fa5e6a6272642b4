import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell
import VeyraTest

// The partner banner: four seconds on screen, one tap, and the avatar.
Item {
    id: root
    width: 800
    height: 600

    TransientLayer { id: hostLayer }

    TestCase {
        name: "PartnerBanner"
        when: windowShown

        property var taps: []

        function banners() {
            const list = [];
            const repeater = findChild(hostLayer, "partnerBanners");
            for (let i = 0; i < repeater.count; ++i)
                list.push(repeater.itemAt(i));
            return list;
        }
        function show(title, avatarPath) {
            InAppBanner.show(avatarPath || "", "想你了", () => taps.push(title), title);
            waitForRendering(hostLayer);
        }

        // Taps land where the banner is drawn: wait until it has slid into place.
        function settled(banner) {
            tryCompare(banner, "slideValue", 1);
            return banner;
        }

        function init() { taps = []; }
        function cleanup() { TestTimers.advance(10000); }

        function test_a_banner_closes_itself_after_four_seconds() {
            show("TA 的留言");
            compare(banners().length, 1);
            TestTimers.advance(3999);
            verify(!banners()[0].closing);
            TestTimers.advance(1);
            verify(banners()[0].closing);
            TestTimers.advance(349);
            compare(banners().length, 1);
            TestTimers.advance(1);
            compare(banners().length, 0);
            compare(taps, []);
        }

        function test_one_tap_closes_it_and_runs_its_action_once() {
            show("留言");
            mouseClick(settled(banners()[0]));
            compare(taps, ["留言"]);
            verify(banners()[0].closing);
            mouseClick(banners()[0]);  // while it slides out
            TestTimers.advance(350);
            compare(banners().length, 0);
            compare(taps, ["留言"]);
        }

        function test_a_second_banner_slides_the_first_one_out() {
            show("一");
            TestTimers.advance(2000);
            show("二");
            compare(banners().length, 2);
            verify(banners()[0].closing);
            verify(!banners()[1].closing);
            TestTimers.advance(350);
            compare(banners().length, 1);
            compare(banners()[0].title, "二");
        }

        function test_an_empty_avatar_path_shows_the_heart() {
            show("有心", "");
            verify(findChild(banners()[0], "bannerHeart").visible);
            show("无图", "/no/such/avatar.png");
            const plain = banners()[1];
            verify(!findChild(plain, "bannerHeart").visible);
            compare(plain.avatar, InAppBanner.Plain);
        }
    }
}

import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Habits
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the habits tab and of a habit's detail page for people to judge, narrow and wide,
// light and dark, each with its layout check. scripts/screens names the folder for the pictures in
// VEYRA_SCREENS_DIR; the test run checks the layouts only. The pictures are not compared.
Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        id: frame
        width: 400
        height: 800
        color: Theme.pageBackground
    }

    Component {
        id: pageComponent
        HabitsPage { anchors.fill: parent }
    }

    TestCase {
        name: "HabitsScreens"
        when: windowShown

        readonly property string folder: screensFolder

        // Five habits with several weeks of check-ins, one of the partner's, and a year of daily
        // records on the first.
        function seed() {
            TestHabits.clear();
            const water = TestHabits.add("喝 8 杯水");
            const read = TestHabits.add("睡前读书 30 分钟", "22:00");
            const stretch = TestHabits.add("拉伸");
            const walk = TestHabits.add("每天走 6000 步，饭后散步半小时也算");
            const run = TestHabits.add("晨跑", "07:00");
            TestHabits.setHistory(water, "dddmdddddmddddddddmdd");
            TestHabits.setHistory(read, "dmdmddmddmdddmdd");
            TestHabits.setHistory(stretch, "ddddddddddd");
            TestHabits.setHistory(walk, "mmdmmdmdm");
            let year = "";
            for (let i = 0; i < 365; ++i)
                year += i % 11 === 3 ? "m" : i % 7 === 5 ? "-" : "d";
            TestHabits.setHistory(run, year);
            TestHabits.pair("小雨", ["早睡"]);
            return run;
        }

        function shoot(tag) {
            Screens.shoot(this, LayoutCheck, frame, folder, tag);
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
            const run = seed();
            frame.width = data.width;
            frame.height = data.height;
            Theme.systemDark = data.dark;
            const page = createTemporaryObject(pageComponent, frame);
            shoot("habits-" + data.tag);
            page.openDetail(run, false);
            tryVerify(() => page.navigator.depth === 2 && !page.navigator.busy);
            shoot("habit-detail-" + data.tag);
        }
    }
}

import QtQuick
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import VeyraTest
import "../../support/screens.js" as Screens

// Pictures of the history and archive pages for people to judge, narrow and wide, light and dark.
// Run by scripts/screens, which names the folder in VEYRA_SCREENS_DIR; the pictures are not
// compared.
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
        id: historyComponent
        HistoryPage { anchors.fill: parent }
    }
    Component {
        id: archiveComponent
        ArchivedPage { anchors.fill: parent }
    }

    TestCase {
        name: "PlanPagesScreens"
        when: windowShown

        readonly property string folder: screensFolder

        // Six weeks of done tasks, a daily run, week tasks, archived tasks and messages.
        function seed() {
            TestTasks.clear();
            TestTasks.clearMessageArchive();
            const titles = ["给妈妈打电话", "整理季度报告的数据表，把三月份的销售额核对一遍", "买菜：西红柿、鸡蛋、青菜",
                            "交水电费", "读书 30 分钟", "修剪绿萝"];
            for (let back = 1; back <= 45; ++back) {
                if (back % 3 === 2)
                    continue;
                const day = TestTasks.daysAgo(back);
                const id = TestTasks.add(day, titles[back % titles.length]);
                TestTasks.setDone(id, day);
            }
            const run = TestTasks.addDaily(TestTasks.daysAgo(20), "晨跑 5 公里");
            for (const back of [1, 2, 4, 5, 7])
                TestTasks.setDone(run, TestTasks.daysAgo(back));
            TestTasks.add("", "把旧衣服捐掉");
            TestTasks.setDone(TestTasks.add("", "预约牙医"), TestTasks.todayKey());
            for (const [title, done] of [["退掉健身房年卡", false], ["写完读书笔记", true], ["换手机壳", false]]) {
                const id = TestTasks.add(TestTasks.daysAgo(9), title);
                TestTasks.setNote(id, "下次路过再说");
                if (done)
                    TestTasks.setDone(id, TestTasks.daysAgo(9));
                TestTasks.archive(id);
            }
            const now = Date.now();
            TestTasks.archiveMessage("m1", "小雨", "今天降温了，记得带外套", now - 3600000);
            TestTasks.archiveMessage("m2", "小雨", "周末一起去看展吧？听说新开的那家美术馆很不错", now - 2 * 86400000);
            TestTasks.archiveMessage("m3", "我", "晚安", now - 86400000);
        }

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
            seed();
            frame.width = data.width;
            frame.height = data.height;
            root.width = data.width;
            Theme.systemDark = data.dark;
            const history = createTemporaryObject(historyComponent, frame);
            if (data.width < 1000) {
                const first = findChild(history, "historyDay-" + TestTasks.daysAgo(1));
                mouseClick(findChild(first, "historyDayHeader"));
            }
            shoot("history-" + data.tag);
            // Hidden, not destroyed: the test case destroys its temporary objects itself.
            history.visible = false;
            const archive = createTemporaryObject(archiveComponent, frame);
            shoot("archive-tasks-" + data.tag);
            archive.tabs.currentIndex = 1;
            shoot("archive-messages-" + data.tag);
        }
    }
}

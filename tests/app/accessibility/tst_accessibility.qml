import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Shell

// What a screen reader reads of the main screens: every control has a name and a role, the
// switches of the settings read as switches, and the days of the mood calendar by their date and
// state.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: hostComponent
        StackView {
            readonly property var shell: currentItem
            initialItem: HomeShell {
                archivePage: "qrc:/Veyra/Plan/ArchivedPage.qml"
                couplePage: "qrc:/Veyra/Couple/CouplePage.qml"
            }
        }
    }

    TestCase {
        name: "Accessibility"
        when: windowShown

        function makeHost(width) {
            const host = createTemporaryObject(hostComponent, root, {width: width, height: 800});
            verify(host);
            return host;
        }

        function test_every_control_of_a_tab_is_read_data() {
            const tabs = [{name: "plan", page: 0}, {name: "lists", page: 1}, {name: "days", page: 2},
                          {name: "habits", page: 3}, {name: "profile", page: 5}];
            const rows = [];
            for (const width of [1200, 400]) {
                for (const tab of tabs)
                    rows.push({tag: tab.name + " " + width, page: tab.page, width: width});
            }
            return rows;
        }

        function test_every_control_of_a_tab_is_read(data) {
            const host = makeHost(data.width);
            host.shell.controller.selectPage(data.page);
            const page = findChild(host.shell, "page" + data.page);
            tryVerify(() => page.visible && page.contentReady);
            waitForRendering(host);
            verifyReadable(host);
        }

        // The pages and sheets that the tabs open, each found by an item it shows.
        function test_every_control_of_a_page_or_sheet_is_read_data() {
            return [
                {tag: "task edit sheet", page: 0, press: "addTask", shows: "fieldsScroller"},
                {tag: "find old tasks", page: 0, press: "findOldTasks", shows: "noOldTasks"},
                {tag: "quick add", page: 1, press: "openQuickAdd", shows: "quickAddHeading"},
                {tag: "milestone edit sheet", page: 2, press: "addMilestoneButton", shows: "milestoneScroller"},
                {tag: "milestone book", page: 2, press: "shownDayButton", shows: "milestoneBookPage"},
                {tag: "new habit", page: 3, press: "addHabit", shows: "nameField"},
                {tag: "AI settings", page: 5, press: "aiEntry", shows: "aiBaseUrlField"},
                {tag: "background", page: 5, press: "backgroundEntry", shows: "backgroundSwitch"},
                {tag: "history", page: 5, press: "historyEntry", shows: "historyPage"},
                {tag: "archive", page: 5, press: "archiveEntry", shows: "archivedPage"},
                {tag: "sign in", page: 5, press: "signInEntry", shows: "couplePage"},
            ];
        }

        function test_every_control_of_a_page_or_sheet_is_read(data) {
            const host = showPage(data.page);
            const scene = host.Window.window;
            // Where the root view has its navigator.
            const profile = findChild(host, "profilePage");
            if (profile)
                profile.navigator = host;
            findChild(host, data.press).clicked();
            let shown = null;
            tryVerify(() => (shown = findChild(scene.contentItem, data.shows)) !== null && shown.visible);
            verifyReadable(scene);
        }

        // Waits for every control of the scene to be read: a sheet is, once it has finished
        // fading in. What stays unreadable is logged.
        function verifyReadable(scene) {
            let problems = [];
            try {
                tryVerify(() => (problems = accessibility.unreadableControls(scene)).length === 0, 5000,
                          "controls a screen reader cannot read");
            } finally {
                for (const problem of problems)
                    console.log(problem);
            }
        }

        function showPage(page) {
            const host = makeHost(1200);
            host.shell.controller.selectPage(page);
            const shown = findChild(host.shell, "page" + page);
            tryVerify(() => shown.visible && shown.contentReady);
            waitForRendering(host);
            return host;
        }

        function test_a_settings_switch_reads_as_a_switch_named_by_its_row() {
            const host = showPage(5);
            const row = findChild(host, "glassSwitch");
            compare(accessibility.node(row).name, "窗口毛玻璃，" + row.subtitle);
            const toggle = accessibility.node(findChild(row, "toggle"));
            compare(toggle.role, "CheckBox");
            compare(toggle.name, "窗口毛玻璃");
            compare(toggle.checked, row.on);
        }

        function test_the_mood_calendar_reads_its_days_and_passes_over_blanks() {
            const host = showPage(2);
            const card = findChild(host, "moodMonthCard");
            const cells = card.controller.cellsFor(card.controller.monthIndex);
            const today = cells.find(c => c.today);
            const node = accessibility.node(findChild(card, "day_" + today.key));
            verify(node.exposed, JSON.stringify(node));
            compare(node.role, "Button");
            verify(node.name.endsWith("，今天"), node.name);
            verify(node.selected, "the shown day");
            if (cells.some(c => c.day === 0))
                verify(!accessibility.node(findChild(card, "day_")).exposed, "a blank of the grid");
        }
    }
}

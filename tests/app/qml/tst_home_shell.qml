import QtQuick
import QtQuick.Controls
import QtTest
import Veyra.Theme
import Veyra.Components
import Veyra.Partner
import Veyra.Recovery
import Veyra.Plan
import Veyra.Shell

// The home shell inside a root navigator, as the root view hosts it.
Item {
    id: root
    width: 1200
    height: 700

    Component {
        id: coupleStub
        Item {
            objectName: "couplePage"
            property bool embedded: true
            property int initialTab: -1
            property int boardsShown: 0
            function showBoard() { ++boardsShown; }
        }
    }

    Component {
        id: otherPage
        Item {}
    }

    Component {
        id: hostComponent
        StackView {
            readonly property var shell: currentItem
            initialItem: HomeShell { couplePage: coupleStub }
        }
    }

    // As the root view hosts the shell: its full pages given by their files.
    Component {
        id: rootViewHostComponent
        StackView {
            initialItem: HomeShell {
                archivePage: "qrc:/Veyra/Plan/ArchivedPage.qml"
                couplePage: "qrc:/Veyra/Couple/CouplePage.qml"
            }
        }
    }

    TestCase {
        id: testCase
        name: "HomeShell"
        when: windowShown

        // A shell that goes halfway through making a tab in the background leaves Qt counting
        // the creations it had begun, which the engine reports as it goes: each test's shell
        // finishes what it makes first.
        function cleanup() {
            tryVerify(() => incubation.count() === 0, 10000);
        }

        function makeShell(width) {
            const host = createTemporaryObject(hostComponent, root, {width: width, height: 700});
            verify(host);
            return host;
        }

        function visiblePageIndices(shell) {
            const stack = findChild(shell, "pageStack");
            const shown = [];
            for (let i = 0; i < 6; ++i) {
                if (findChild(stack, "page" + i).visible)
                    shown.push(i);
            }
            return shown;
        }

        function test_tabs_in_order() {
            const shell = makeShell(1200).shell;
            const labels = shell.controller.destinations.map(d => d.label);
            compare(labels, ["计划", "清单", "日子", "习惯", "我的"]);
            compare(shell.controller.destinations.map(d => d.pageIndex), [0, 1, 2, 3, 5]);
        }

        function test_navigation_at_width_data() {
            return [
                {tag: "599 bottom bar", width: 599, rail: false, extended: false},
                {tag: "600 narrow rail", width: 600, rail: true, extended: false},
                {tag: "999 narrow rail", width: 999, rail: true, extended: false},
                {tag: "1000 extended rail", width: 1000, rail: true, extended: true},
            ];
        }

        function test_navigation_at_width(data) {
            const shell = makeShell(data.width).shell;
            const rail = findChild(shell, "navigationRail");
            const bar = findChild(shell, "navigationBar");
            compare(rail.visible, data.rail);
            compare(bar.visible, !data.rail);
            if (data.rail) {
                compare(rail.extended, data.extended);
                verify(rail.width >= (data.extended ? 168 : 72));
            }
        }

        Component {
            id: barComponent
            NavigationBar { width: 400 }
        }

        function test_the_profile_tab_counts_what_is_unseen() {
            const controller = createTemporaryQmlObject("import Veyra.Shell; HomeShellController {}", root);
            const bar = createTemporaryObject(barComponent, root, {destinations: controller.destinations, badgeCount: 3});
            const profileBadge = () => findChild(findChild(bar, "barDestination4"), "navigationBadge");
            verify(profileBadge().visible);
            compare(profileBadge().count, 3);
            for (let i = 0; i < 4; ++i)
                verify(!findChild(findChild(bar, "barDestination" + i), "navigationBadge").visible, "only the profile tab");
            bar.selectedIndex = 4;
            verify(!profileBadge().visible, "not on the selected tab");
            bar.selectedIndex = 0;
            bar.badgeCount = 0;
            verify(!profileBadge().visible);
        }

        function test_choosing_a_tab_shows_its_page_data() {
            return [
                {tag: "rail", width: 1200, prefix: "railDestination"},
                {tag: "bottom bar", width: 400, prefix: "barDestination"},
            ];
        }

        function test_choosing_a_tab_shows_its_page(data) {
            const shell = makeShell(data.width).shell;
            const expectedPages = [0, 1, 2, 3, 5];
            for (let i = 4; i >= 0; --i) {
                const entry = findChild(shell, data.prefix + i);
                mouseClick(entry);
                compare(shell.controller.currentPage, expectedPages[i]);
                compare(shell.controller.selectedDestination, i);
                compare(visiblePageIndices(shell), [expectedPages[i]]);
            }
        }

        // Tab reaches every destination with its ring; Space switches to it.
        function test_the_keyboard_reaches_the_navigation(data) {
            const shell = makeShell(data.width).shell;
            const entry = findChild(shell, data.prefix + 1);
            for (let i = 0; i < 60 && !entry.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(entry.activeFocus, "Tab reaches " + data.prefix + 1);
            verify(findChild(entry, "focusRing").visible);
            keyClick(Qt.Key_Space);
            compare(shell.controller.selectedDestination, 1);
        }
        function test_the_keyboard_reaches_the_navigation_data() { return test_choosing_a_tab_shows_its_page_data(); }

        function test_routes_data() {
            return [
                {tag: "plan", route: "plan", page: 0},
                {tag: "milestone", route: "milestone", page: 2},
                {tag: "habits", route: "habits", page: 3},
                {tag: "maintenance", route: "maintenance", page: 1},
                {tag: "update-install", route: "update-install", page: 1},
                {tag: "first hide to the tray", route: "/settings", page: 5},
            ];
        }

        function test_routes(data) {
            const shell = makeShell(1200).shell;
            shell.controller.selectPage(1);
            // Routes arrive through the services' slot, as notification taps hand them.
            Services.routeHome(data.route);
            compare(shell.controller.currentPage, data.page);
            compare(visiblePageIndices(shell), [data.page]);
        }

        function test_the_page_shown_at_start_plays_no_entrance() {
            const shell = makeShell(1200).shell;
            const page = findChild(shell, "page0");
            waitForRendering(shell);
            verify(!page.entering);
            compare(page.progress, 1);
        }

        // Start-up builds the first tab only; a tab is built when first shown and kept afterwards.
        function test_a_tab_is_built_when_first_shown_and_kept() {
            const shell = makeShell(1200).shell;
            const content = index => findChild(findChild(shell, "page" + index), "pageContent");
            compare(shell.controller.currentPage, 0);
            verify(content(0).item);
            for (let i = 1; i < 6; ++i)
                compare(content(i).item, null, "page " + i);
            shell.controller.selectPage(3);
            tryVerify(() => content(3).item);
            const habits = content(3).item;
            shell.controller.selectPage(0);
            compare(content(3).item, habits);
            compare(content(1).item, null);
        }

        // A tab first shown after start is made in the background and comes in once made: its
        // entrance waits for it.
        function test_a_later_tab_comes_in_once_made() {
            const shell = makeShell(1200).shell;
            const page = findChild(shell, "page3");
            shell.controller.selectPage(3);
            verify(!page.contentReady);
            verify(page.visible);
            compare(page.progress, 0);
            verify(!page.entering);
            tryVerify(() => page.contentReady, 10000);
            verify(findChild(page, "habitsPage"));
            tryCompare(page, "progress", 1, 2000);
        }

        // The lists tab made in the background over long lists: the cards' rows come in without a
        // warning, and no row makes the surfaces of its swipe panes, which stay shut.
        function test_the_lists_tab_comes_in_with_long_lists() {
            shellLists.addList("长清单", 40);
            shellLists.addList("另一个", 40);
            const host = makeShell(1200);
            const page = findChild(host.shell, "page1");
            host.shell.controller.selectPage(1);
            tryVerify(() => page.contentReady, 10000);
            tryVerify(() => findChild(page, "wideAllLists").count === 2, 10000);
            tryVerify(() => findChild(page, "swipeDone"), 10000, "the rows are in");
            compare(findChild(page, "slideActionSurface"), null, "a shut pane makes no surface");
            // The file's later tests start without the lists, once no card shows them.
            tryVerify(() => incubation.count() === 0, 10000);
            host.destroy();
            tryVerify(() => !findChild(root, "homeShell"));
            shellLists.removeAll();
        }

        function test_switching_to_a_tab_plays_its_entrance() {
            const shell = makeShell(1200).shell;
            shell.controller.selectPage(1);
            Services.routeHome("habits");
            const page = findChild(shell, "page3");
            verify(page.progress < 1);
            tryCompare(page, "progress", 1, 10000);
            // The same route again changes nothing visible.
            Services.routeHome("habits");
            compare(page.progress, 1);
        }

        // Once a tab's entrance is over nothing runs until something changes: no animation, no
        // timer, no view still moving wakes the program while it waits in the tray.
        function test_every_tab_comes_to_rest() {
            const host = makeShell(1200);
            for (const page of [0, 1, 2, 3, 5]) {
                host.shell.controller.selectPage(page);
                const shown = findChild(host.shell, "page" + page);
                tryVerify(() => shown.contentReady, 10000);
                // Polled as tryVerify does, so that a failure names what still runs at its end.
                for (let waited = 0; waited < 5000 && runningAnimations.in(host).length > 0; waited += 50)
                    wait(50);
                compare(runningAnimations.in(host), [], "page " + page);
            }
        }

        function test_couple_routes_open_one_page_at_a_time() {
            const host = makeShell(1200);
            const shell = host.shell;
            Services.routeHome("couple_board");
            Services.routeHome("something else");
            compare(host.depth, 2);
            compare(host.currentItem.embedded, false);
            compare(host.currentItem.initialTab, 1);
            verify(shell.controller.couplePageOpen);

            host.pop(null, StackView.Immediate);
            verify(!shell.controller.couplePageOpen);
            Services.routeHome("/unknown");
            compare(host.depth, 2);
            compare(host.currentItem.initialTab, 0);
        }

        function test_a_banner_turns_the_open_couple_page_to_its_board_data() {
            return [{tag: "wide", width: 1200}, {tag: "narrow", width: 420}];
        }
        // A partner's message arrives while the couple page is open on its overview, with a page
        // over it: the banner's tap brings the page back on its board, and pushes no second one.
        function test_a_banner_turns_the_open_couple_page_to_its_board(data) {
            const host = makeShell(data.width);
            Services.routeHome("couple");
            const couple = host.currentItem;
            compare(couple.initialTab, 0);
            host.push(otherPage, {}, StackView.Immediate);
            compare(host.depth, 3);
            Services.routeHome("couple_board");
            tryCompare(host, "busy", false);
            compare(host.depth, 2);
            verify(host.currentItem === couple);
            compare(couple.boardsShown, 1);
            Services.routeHome("something else");
            compare(couple.boardsShown, 1, "only the board's route turns it");
        }

        // The silent check at start found a version: the shell offers it; declining changes nothing.
        function test_a_version_found_at_start_is_offered() {
            makeShell(1200);
            Services.updateAvailable({update: true, latest: "5.17.0", file: "", size: 0});
            let title = null;
            tryVerify(() => (title = findChild(Overlay.overlay, "updateTitle")) !== null && title.visible);
            compare(title.text, "发现新版本 5.17.0");
            compare(findChild(Overlay.overlay, "updateSize").text, "大小 0.0 MB");
            verify(!findChild(Overlay.overlay, "updateNotesCaption").visible, "no notes, no caption");
            tryVerify(() => {
                const later = findChild(Overlay.overlay, "updateLater");
                if (later && later.visible)
                    mouseClick(later);
                return findChild(Overlay.overlay, "updateTitle") === null;
            });
        }

        function test_the_archive_opens_from_its_file_and_goes_back_data() {
            return [
                {tag: "tasks", route: "archive", tab: 0},
                {tag: "messages", route: "archive_messages", tab: 1},
            ];
        }

        function test_the_archive_opens_from_its_file_and_goes_back(data) {
            const host = createTemporaryObject(rootViewHostComponent, root, {width: 1200, height: 700});
            verify(host);
            Services.routeHome(data.route);
            compare(host.depth, 2);
            const archive = host.currentItem;
            compare(archive.objectName, "archivedPage");
            compare(archive.initialTab, data.tab);
            archive.backRequested();
            tryCompare(host, "depth", 1);
            compare(host.currentItem.objectName, "homeShell");
        }

        function test_the_couple_page_opens_from_its_file() {
            const host = createTemporaryObject(rootViewHostComponent, root, {width: 1200, height: 700});
            verify(host);
            const shell = host.currentItem;
            Services.routeHome("couple");
            compare(host.depth, 2);
            compare(host.currentItem.objectName, "couplePage");
            compare(host.currentItem.embedded, false);
            verify(shell.controller.couplePageOpen);
            // Not paired yet: the board waits for the paired view.
            Services.routeHome("couple_board");
            compare(host.depth, 2);
            compare(host.currentItem.initialTab, 1);
            host.pop(null, StackView.Immediate);
            verify(!shell.controller.couplePageOpen);
        }

        function test_routes_without_a_shell_are_dropped() {
            const host = makeShell(1200);
            host.destroy();
            wait(0);
            Services.routeHome("habits");
            Services.routeHome("couple_board");
            verify(true, "no shell, no effect and no error");
        }
    }
}

import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Profile
import Veyra.Shell

// The home page of the root navigator: six pages kept alive in one stack once shown, five of them
// reached through a navigation rail (wide) or a bottom bar (narrow), and the dispatch of home routes.
Item {
    id: shell
    objectName: "homeShell"

    readonly property alias controller: controller
    readonly property int navigation: controller.navigationFor(body.width)
    readonly property bool railShown: navigation !== HomeShellController.BottomBar
    // Unseen partner events and unread messages, on the "我的" tab while another tab is shown.
    readonly property int profileBadge: Services.sync ? Services.sync.unseen + Services.sync.unreadMessages : 0

    // The pages pushed as full pages on the root navigator, as components or as the URLs of their
    // files (compiled only when first pushed); set by the view that hosts the shell.
    property var archivePage: null
    property var couplePage: null

    HomeShellController {
        id: controller
        onUpdateInstallRequested: UpdateFlow.installReadyPackage()
        onArchiveRequested: tab => {
            const navigator = shell.StackView.view;
            if (!shell.archivePage || !navigator)
                return;
            const page = navigator.push(shell.archivePage, {initialTab: tab});
            // Popped when it asks to go back while it is on top.
            page.backRequested.connect(() => {
                if (navigator.currentItem === page)
                    navigator.pop();
            });
        }
        onCouplePageRequested: initialTab => {
            const navigator = shell.StackView.view;
            if (!shell.couplePage || !navigator) {
                controller.couplePageClosed();
                return;
            }
            const page = navigator.push(shell.couplePage, {embedded: false, initialTab: initialTab});
            page.StackView.removed.connect(controller.couplePageClosed);
        }
        onCoupleBoardRequested: {
            const navigator = shell.StackView.view;
            const page = navigator ? navigator.find(item => item.objectName === "couplePage") : null;
            if (!page)
                return;
            // Pages opened over it (the couple book, say) give way to the board.
            if (navigator.currentItem !== page)
                navigator.pop(page);
            page.showBoard();
        }
    }

    // Coming to the front resumes the application; hiding or minimising the window hides it.
    Connections {
        target: shell.Window.window
        function onActiveChanged() {
            if (shell.Window.window.active)
                controller.setApplicationShown(true);
        }
        function onVisibilityChanged(visibility) {
            if (visibility === Window.Hidden || visibility === Window.Minimized)
                controller.setApplicationShown(false);
        }
    }

    // Yesterday left unfinished one-off tasks: the day's offer to move them to today; the silent
    // check at start found a new version.
    Connections {
        target: Services
        function onYesterdayOfferDue() {
            Sheets.openPopup(shell, "qrc:/Veyra/Plan/YesterdayDialog.qml", {});
        }
        function onUpdateAvailable(reply) {
            UpdateFlow.showUpdateFlow(shell, reply, null);
        }
    }

    // Opening one swipe row closes any other open one, and a press elsewhere closes it.
    SwipeRowScope {
        id: body
        objectName: "swipeRowScope"
        anchors.fill: parent

        NavigationRail {
            id: rail
            visible: shell.railShown
            extended: shell.navigation === HomeShellController.ExtendedRail
            height: parent.height
            destinations: controller.destinations
            selectedIndex: controller.selectedDestination
            badgeCount: shell.profileBadge
            onDestinationSelected: index => controller.selectDestination(index)
        }

        Rectangle {
            id: divider
            visible: shell.railShown
            anchors.left: rail.right
            width: 1
            height: parent.height
            color: Theme.outlineVariant
        }

        Item {
            id: pageArea
            anchors.left: shell.railShown ? divider.right : parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: shell.railShown ? parent.bottom : bottomBar.top

            Item {
                id: pageStack
                objectName: "pageStack"
                width: Math.min(parent.width, 1280)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter

                Repeater {
                    // The pages by their files, so that start-up compiles only the page it shows;
                    // the tab without a file is still to come and shows only its title.
                    model: [
                        {title: "计划", source: "qrc:/Veyra/Plan/PlanPage.qml"},
                        {title: "清单", source: "qrc:/Veyra/Lists/ListsPage.qml"},
                        {title: "日子", source: "qrc:/Veyra/Journal/JournalPage.qml"},
                        {title: "习惯", source: "qrc:/Veyra/Habits/HabitsPage.qml"},
                        {title: "", source: ""},
                        {title: "我的", source: "qrc:/Veyra/Profile/ProfilePage.qml"}
                    ]
                    delegate: AnimatedPage {
                        id: shellPage
                        required property var modelData
                        required property int index
                        objectName: "page" + index
                        anchors.fill: parent
                        isCurrent: controller.currentPage === index
                        contentReady: content.status === Loader.Ready
                        // Built the first time it is shown, so that start-up makes only the first tab.
                        // The tab shown at start comes with the shell's first frame; any other is made
                        // in the background over the frames after the tap, so the window never stalls
                        // for a whole page, and comes in once made.
                        Loader {
                            id: content
                            objectName: "pageContent"
                            anchors.fill: parent
                            active: shellPage.made
                            asynchronous: shellPage.completed
                            source: shellPage.modelData.source || "qrc:/Veyra/Shell/PlaceholderPage.qml"
                            Binding {
                                target: content.item
                                property: "title"
                                value: shellPage.modelData.title
                                when: !shellPage.modelData.source
                            }
                        }
                    }
                }
            }
        }

        NavigationBar {
            id: bottomBar
            visible: !shell.railShown
            anchors.bottom: parent.bottom
            width: parent.width
            height: visible ? 68 : 0
            destinations: controller.destinations
            selectedIndex: controller.selectedDestination
            badgeCount: shell.profileBadge
            onDestinationSelected: index => controller.selectDestination(index)
        }
    }
}

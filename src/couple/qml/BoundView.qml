import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// What the couple page shows while paired: the overview and the message board under a two-segment
// switch. The board's draft, quote and the messages shown once live in `session`, so they survive
// switching tabs. The rules of seeing and syncing live in `controller`.
Item {
    id: view
    objectName: "boundView"

    property int initialTab: 0
    property bool embedded: false
    readonly property alias controller: boundController
    readonly property alias session: boardSession

    // The overview's "解除绑定".
    signal unbindRequested()
    // The overview's milestone book card.
    signal bookRequested()

    BoundViewController {
        id: boundController
        sync: Services.sync
        embedded: view.embedded
    }
    BoardSession {
        id: boardSession
        sync: Services.sync
    }
    Connections {
        target: Services
        function onForegroundChanged(foreground) {
            boundController.setResumed(foreground);
        }
    }

    Component.onCompleted: boundController.start(view.initialTab)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SegmentSwitch {
            objectName: "boundTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.spacingS
            Layout.bottomMargin: Theme.spacingS
            namePrefix: "boundTab"
            segments: [{icon: "dashboard", label: "概览"}, {icon: "chat", label: "留言板", dot: boundController.boardDot}]
            current: boundController.tab
            onChosen: index => boundController.selectTab(index)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CoupleOverview {
                objectName: "overviewTab"
                anchors.fill: parent
                visible: opacity > 0
                opacity: boundController.tab === 0 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 350 } }
                onUnbindRequested: view.unbindRequested()
                onBookRequested: view.bookRequested()
            }
            Loader {
                objectName: "boardTab"
                anchors.fill: parent
                active: boundController.tab === 1
                visible: opacity > 0
                opacity: boundController.tab === 1 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 350 } }
                sourceComponent: MessageBoard {
                    session: boardSession
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Shell

// The bottom navigation of narrow windows, with every label shown.
Rectangle {
    id: bar
    objectName: "navigationBar"
    property var destinations: []
    property int selectedIndex: 0
    // Shown on the badged destination while another one is selected.
    property int badgeCount: 0
    signal destinationSelected(int index)

    height: 68
    color: Theme.navigationBarBackground

    Item {
        anchors.fill: parent

        Repeater {
            model: bar.destinations
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.selectedIndex

                objectName: "barDestination" + index
                x: index * width
                width: bar.width / bar.destinations.length
                height: bar.height
                // Material pads a delegate's sides and ends on its own; the entry lays out its full height.
                padding: 0
                horizontalPadding: 0
                verticalPadding: 0
                background: null
                onClicked: bar.destinationSelected(index)
                // Reached by Tab like every control, with its ring; Space or Enter switches.
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.label
                FocusRing { z: 1 }

                contentItem: Item {
                    Rectangle {
                        id: indicator
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8
                        width: 64
                        height: 32
                        radius: 16
                        color: entry.selected ? Theme.primaryContainer
                             : entry.hovered ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.08) : "transparent"
                    }
                    MaterialIcon {
                        id: barIcon
                        anchors.centerIn: indicator
                        name: entry.selected ? entry.modelData.selectedIcon : entry.modelData.icon
                        color: entry.selected ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                    }
                    NavigationBadge {
                        anchors.left: barIcon.horizontalCenter
                        anchors.leftMargin: Theme.spacing2xs
                        anchors.bottom: barIcon.verticalCenter
                        count: entry.modelData.badged && !entry.selected ? bar.badgeCount : 0
                    }
                    PlainText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: indicator.y + indicator.height + 4
                        text: entry.modelData.label
                        color: entry.selected ? Theme.onSurface : Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        font.bold: entry.selected
                    }
                }
            }
        }
    }
}

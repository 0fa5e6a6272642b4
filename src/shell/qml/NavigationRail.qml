import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Shell

// The side navigation of wide windows: labels under the icons, or beside them when extended.
Rectangle {
    id: rail
    objectName: "navigationRail"
    property var destinations: []
    property int selectedIndex: 0
    // Shown on the badged destination while another one is selected.
    property int badgeCount: 0
    property bool extended: false
    signal destinationSelected(int index)

    width: extended ? 168 : 80
    color: Theme.navigationRailBackground

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        // The leading slot: an invisible icon-sized spacer with 14 above and below.
        topPadding: 14 + 24 + 14
        spacing: extended ? Theme.spacing2xs : Theme.spacingL

        Repeater {
            model: rail.destinations
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                readonly property bool selected: index === rail.selectedIndex

                objectName: "railDestination" + index
                width: rail.extended ? rail.width - 24 : 72
                height: rail.extended ? 56 : 64
                padding: 0
                hoverEnabled: true
                background: null
                // No tooltip: the label is always shown beside or under the icon.
                onClicked: rail.destinationSelected(index)
                // Reached by Tab like every control, with its ring; Space or Enter switches.
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.label
                FocusRing { z: 1 }

                contentItem: Item {
                    Rectangle {
                        id: indicator
                        x: rail.extended ? 0 : (parent.width - width) / 2
                        y: rail.extended ? (parent.height - height) / 2 : 4
                        width: rail.extended ? parent.width : 56
                        height: 32 + (rail.extended ? 8 : 0)
                        radius: 16
                        color: entry.selected ? Theme.primaryContainer
                             : entry.hovered ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.08) : "transparent"
                    }
                    MaterialIcon {
                        id: icon
                        name: entry.selected ? entry.modelData.selectedIcon : entry.modelData.icon
                        color: entry.selected ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                        x: rail.extended ? indicator.x + 16 : indicator.x + (indicator.width - width) / 2
                        y: indicator.y + (indicator.height - height) / 2
                    }
                    NavigationBadge {
                        anchors.left: icon.horizontalCenter
                        anchors.leftMargin: Theme.spacing2xs
                        anchors.bottom: icon.verticalCenter
                        count: entry.modelData.badged && !entry.selected ? rail.badgeCount : 0
                    }
                    PlainText {
                        text: entry.modelData.label
                        color: entry.selected ? Theme.onSurface : Theme.onSurfaceVariant
                        font.pixelSize: rail.extended ? Theme.fontBody : Theme.fontCaption
                        font.bold: entry.selected
                        x: rail.extended ? icon.x + icon.width + 12 : (parent.width - width) / 2
                        y: rail.extended ? (parent.height - height) / 2 : indicator.y + indicator.height + 4
                    }
                }
            }
        }
    }
}

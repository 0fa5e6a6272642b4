import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// The floating bar of a row's actions. Each action is {icon, label, onTap, color}; color is
// optional. show() places the bar, as wide as its actions, centred over the pressed item and inside
// the window: just below the item, or else just above it, where the list that shows the item has
// room, so that it covers neither the item it acts on nor what stands above it (a date header, the
// chips, the day cells at the foot of the card above); only where neither fits, near the press
// point. A press beside it closes it, choosing an action closes it and then runs the action.
Popup {
    id: pill

    property var actions: []

    // `point` is in the coordinates of `item` (as a rule the row that was pressed).
    function show(item, point, actions) {
        if (!actions || actions.length === 0)
            return;
        pill.actions = actions;
        const inOverlay = item.mapToItem(parent, point.x, point.y);
        _centreX = item.mapToItem(parent, item.width / 2, 0).x;
        const top = item.mapToItem(parent, 0, 0).y;
        const bottom = item.mapToItem(parent, 0, item.height).y;
        const room = _roomAround(item);
        const height = implicitHeight;
        const gap = Theme.spacingXs;
        if (bottom + gap + height <= room.bottom)
            y = bottom + gap;
        else if (top - gap - height >= room.top)
            y = top - gap - height;
        else
            y = Math.max(12, inOverlay.y - 108);
        open();
    }

    // The part of the window in which the item's list shows its rows: the nearest clipping parent,
    // within the window's margins.
    function _roomAround(item) {
        let top = 12;
        let bottom = parent.height - 12;
        for (let up = item.parent; up; up = up.parent) {
            if (up.clip) {
                top = Math.max(top, up.mapToItem(parent, 0, 0).y);
                bottom = Math.min(bottom, up.mapToItem(parent, 0, up.height).y);
                break;
            }
        }
        return {top: top, bottom: bottom};
    }

    function choose(action) {
        close();
        if (action.onTap)
            action.onTap();
    }

    property real _centreX: 0

    parent: Overlay.overlay
    // Centred over the pressed item, kept 16 px inside the window.
    x: parent ? Math.max(16, Math.min(parent.width - 16 - width, _centreX - width / 2)) : 0
    width: parent ? Math.min(implicitWidth, parent.width - 32) : implicitWidth
    padding: Theme.spacingXs
    modal: true
    dim: false
    // Holds the keyboard while shown, so that Escape closes it; Tab then walks its actions, from the
    // first, and Space or Enter chooses the one in focus.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
        border.width: 1
        border.color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.08)

        // A soft drop shadow without graphical effects: one offset, translucent copy.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.3)
        }
    }

    contentItem: Row {
        id: cells
        objectName: "pillActions"
        // Every action as wide as the widest one, so the bar reads as even steps.
        readonly property real cellWidth: {
            let widest = 0;
            for (let i = 0; i < cellRepeater.count; ++i) {
                const cell = cellRepeater.itemAt(i);
                if (cell)
                    widest = Math.max(widest, cell.implicitWidth);
            }
            return Math.max(widest, 64);
        }

        Repeater {
            id: cellRepeater
            model: pill.actions

            delegate: ItemDelegate {
                id: cell

                required property var modelData
                required property int index
                readonly property color tint: modelData.color !== undefined ? modelData.color : Theme.onSurfaceVariant

                objectName: "pillAction" + index
                width: cells.cellWidth
                leftPadding: Theme.spacingL
                rightPadding: Theme.spacingL
                topPadding: Theme.spacingS
                bottomPadding: Theme.spacingS
                background: Rectangle {
                    radius: 22
                    color: cell.down ? Qt.rgba(cell.tint.r, cell.tint.g, cell.tint.b, 0.12) : "transparent"
                }
                contentItem: Column {
                    spacing: 3
                    MaterialIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: cell.modelData.icon
                        size: 20
                        color: cell.tint
                    }
                    PlainText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: cell.modelData.label
                        font.pixelSize: Theme.fontLabel
                        color: cell.tint
                    }
                }
                // Item delegates take no focus of their own.
                focusPolicy: Qt.StrongFocus
                onClicked: pill.choose(modelData)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                FocusRing {}
            }
        }
    }
}

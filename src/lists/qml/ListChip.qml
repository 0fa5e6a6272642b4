import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// A chip of the lists page's row: a choice chip with the list's dot, or an action chip with an
// icon. A list's name is the user's own text. Tab reaches a chip, Space and Enter press it; a
// chip that offers actions asks for its pill on a right click or a long press (at the pointer)
// and on the menu key or Shift+F10 (in its middle), and Delete asks to delete what it stands for.
AbstractButton {
    id: chip

    property bool selected: false
    property color dotColor: "transparent"
    property string iconName
    property bool offersActions: false

    signal actionsRequested(point at)
    signal deleteRequested()

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 32
    Accessible.name: text
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDeletePressed: {
        if (offersActions)
            deleteRequested();
    }
    Keys.onPressed: event => {
        if (!offersActions || !RowKeys.opensMenu(event))
            return;
        event.accepted = true;
        actionsRequested(Qt.point(width / 2, height / 2));
    }
    onPressAndHold: {
        if (offersActions)
            actionsRequested(Qt.point(pressX, pressY));
    }

    TapHandler {
        enabled: chip.offersActions
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => chip.actionsRequested(eventPoint.position)
    }
    FocusRing {}

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: Theme.spacingXs
            Rectangle {
                visible: chip.dotColor.a > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 5
                color: chip.dotColor
            }
            MaterialIcon {
                visible: chip.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                size: 18
                color: Theme.primary
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                font.pixelSize: Theme.fontBody
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: chip.selected ? Theme.secondaryContainer : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: Theme.outlineVariant
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurface
            opacity: chip.pressed ? 0.12 : chip.hovered ? 0.08 : 0
        }
    }
}

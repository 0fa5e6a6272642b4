import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// A choice chip of a form: outlined, or filled in the secondary container colours while selected;
// the keyboard focus draws its ring.
AbstractButton {
    id: chip

    property bool selected: false

    implicitWidth: Math.max(40, label.implicitWidth + 24)
    implicitHeight: 32
    Accessible.name: text
    Accessible.checked: selected

    contentItem: Text {
        id: label
        text: chip.text
        color: chip.selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
        font.pixelSize: Theme.fontBody
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: chip.selected ? Theme.secondaryContainer : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: Theme.outlineVariant
        opacity: chip.enabled ? 1 : 0.38
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurface
            opacity: chip.pressed ? 0.12 : chip.hovered ? 0.08 : 0
        }
    }

    FocusRing {}
}

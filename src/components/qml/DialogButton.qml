import QtQuick
import QtQuick.Controls
import Veyra.Components

// A dialog action: a text button, or a filled one when given a fill colour. Drawn with plain
// shapes, so it looks the same on every renderer.
AbstractButton {
    id: button

    property color fillColor: "transparent"
    property color textColor

    implicitWidth: Math.max(64, label.implicitWidth + 24)
    implicitHeight: 40
    Accessible.name: text

    contentItem: Text {
        id: label
        text: button.text
        color: button.textColor
        font.pixelSize: 14
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: button.fillColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.textColor
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }
}

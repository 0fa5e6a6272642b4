import QtQuick
import QtQuick.Controls.Material.impl
import Veyra.Components

// A filled rounded surface with a soft shadow under it. The software renderer draws no shader
// effects, so there the surface stands without its shadow.
Item {
    id: surface

    property color color
    property real radius: 0
    property real shadowOpacity: 0.18
    property real shadowY: 6
    property real shadowBlur: 18
    // The colour of the pressed state layer, shown while `pressed` is true.
    property bool pressed: false
    property color pressedColor: "transparent"
    default property alias content: body.data

    Loader {
        anchors.fill: parent
        active: GraphicsInfo.api !== GraphicsInfo.Software && surface.shadowOpacity > 0
        sourceComponent: RectangularGlow {
            x: 0
            y: surface.shadowY
            width: surface.width
            height: surface.height
            glowRadius: surface.shadowBlur / 2
            spread: 0
            cornerRadius: surface.radius + glowRadius
            color: Qt.rgba(0, 0, 0, surface.shadowOpacity)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        color: surface.color
    }
    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        color: surface.pressedColor
        visible: surface.pressed
    }
    Item {
        id: body
        anchors.fill: parent
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A round button that floats over a page, raised by Material's shadow. Material's own button draws
// its background and shadow through two offscreen layers, which a software rasteriser pays for in
// the window's first frame; here the same three shadows lie straight under the background. The
// software renderer draws no shader effects, so there the button stands without its shadow.
RoundButton {
    id: button

    property color color

    // An icon alone names nothing: a screen reader reads the tool tip.
    Accessible.name: text !== "" ? text : ToolTip.text

    background: Rectangle {
        id: surface

        // Material's key, penumbra and ambient shadows of a raised button, at rest and pressed.
        readonly property var shadows: button.down
            ? [{ y: 7, blur: 8, spread: -4, alpha: 0.2 }, { y: 12, blur: 17, spread: 2, alpha: 0.14 },
               { y: 5, blur: 22, spread: 4, alpha: 0.12 }]
            : [{ y: 3, blur: 5, spread: -1, alpha: 0.2 }, { y: 6, blur: 10, spread: 0, alpha: 0.14 },
               { y: 1, blur: 18, spread: 0, alpha: 0.12 }]

        radius: button.radius
        color: button.enabled ? button.color : button.Material.buttonDisabledColor

        Repeater {
            model: button.enabled && GraphicsInfo.api !== GraphicsInfo.Software ? surface.shadows.length : 0
            BoxShadow {
                required property int index
                z: -1
                source: surface
                offsetY: surface.shadows[index].y
                blurRadius: surface.shadows[index].blur
                spreadRadius: surface.shadows[index].spread
                color: Qt.rgba(0, 0, 0, surface.shadows[index].alpha)
            }
        }
        // The state layers of hover and keyboard focus, and of a press.
        Rectangle {
            anchors.fill: parent
            radius: button.radius
            visible: button.enabled && (button.hovered || button.visualFocus)
            color: button.Material.rippleColor
        }
        Rectangle {
            anchors.fill: parent
            radius: button.radius
            visible: button.down
            color: button.Material.rippleColor
        }
    }
}

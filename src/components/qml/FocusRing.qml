import QtQuick
import Veyra.Theme
import Veyra.Components

// The ring of the keyboard focus around a control's background, as Material draws it: shown only
// while the focus came from the keyboard (Tab, Backtab, a shortcut), never after a click. A child
// of the control.
Rectangle {
    id: ring

    // Any control: the styles' own types are not the template's Control, so its background and
    // focus are looked up on whatever it is. A row that puts its children in a part of its own
    // names itself.
    property var control: parent
    // The background where the control has one (any item, with or without a radius), else none.
    readonly property var surface: control && control.background ? control.background : null
    readonly property real gap: 3

    objectName: "focusRing"
    visible: control !== null && control.visualFocus === true
    x: (surface ? surface.x : 0) - gap
    y: (surface ? surface.y : 0) - gap
    width: (surface ? surface.width : control ? control.width : 0) + 2 * gap
    height: (surface ? surface.height : control ? control.height : 0) + 2 * gap
    radius: (surface && surface.radius !== undefined ? surface.radius : 8) + gap
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
}

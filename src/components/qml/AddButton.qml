import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Veyra.Theme
import Veyra.Components

// A page's floating "+" button, with its label as tooltip. It floats over the page's content,
// which scrolls beneath it, so the layout check takes it as a surface of its own. Ctrl+N presses
// the one of the page in front.
FloatingButton {
    id: button

    property string label
    readonly property bool ownSurface: true

    width: 56
    height: 56
    radius: 16
    color: Theme.primaryContainer
    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    Accessible.name: label
    contentItem: MaterialIcon { name: "add"; color: Theme.onPrimaryContainer }

    NewShortcut { button: button }
    FocusRing {}
}

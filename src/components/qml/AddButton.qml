import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Veyra.Theme
import Veyra.Components

// A page's floating "+" button, with its label as tooltip. It floats over the page's content,
// which scrolls beneath it, so the layout check takes it as a surface of its own. Ctrl+N (the
// platform's "new") presses the one of the page in front; an open sheet or dialog holds it back.
RoundButton {
    id: button

    property string label
    readonly property bool ownSurface: true

    width: 56
    height: 56
    radius: 16
    Material.background: Theme.primaryContainer
    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    Accessible.name: label
    contentItem: MaterialIcon { name: "add"; color: Theme.onPrimaryContainer }

    // An open sheet or dialog holds the keyboard focus inside the window's overlay.
    function _popupHasFocus() {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item === Overlay.overlay)
                return true
        }
        return false
    }

    Shortcut {
        sequences: [StandardKey.New]
        enabled: button.visible && button.enabled
        onActivated: if (!button._popupHasFocus()) button.clicked()
    }
}

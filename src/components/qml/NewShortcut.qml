import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import QtQuick.Window

// Ctrl+N (the platform's "new") presses `button`, the "new" of the page in front: a page out of
// view takes its button out of view with it. An open sheet or dialog holds it back.
Shortcut {

    // Any button: the styles' own types are not the controls' AbstractButton.
    required property T.AbstractButton button

    // An open sheet or dialog holds the keyboard focus inside the window's overlay.
    function _popupHasFocus() {
        for (let item = button.Window.activeFocusItem; item; item = item.parent) {
            if (item === button.Overlay.overlay)
                return true
        }
        return false
    }

    sequences: [StandardKey.New]
    enabled: button.visible && button.enabled
    onActivated: if (!_popupHasFocus()) button.clicked()
}

import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// A page over the whole window below its caption, closed by Esc or its own back button. It is not
// modal: outside it there is only the caption, which goes on moving, minimising and closing the
// window. It hides the page under it, whatever glass or background image shows there.
Popup {
    // The window's caption height; none outside the application's window.
    readonly property real captionHeight: ApplicationWindow.window && ApplicationWindow.window.captionHeight // qmllint disable type
                                          ? ApplicationWindow.window.captionHeight : 0

    parent: Overlay.overlay
    x: 0
    y: captionHeight
    width: parent ? parent.width : 0
    height: parent ? parent.height - captionHeight : 0
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: Theme.surface }

    // It comes in under the pointer: the second click of a double click that opened it would
    // press what came under it.
    onAboutToShow: DoubleClickGuard.contentMoved()
}

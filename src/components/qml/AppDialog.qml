import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// A modal dialog of the whole window. It closes with a value through done(); a tap on the barrier
// or the back action closes it without one. `finished` reports the outcome once per opening, with
// undefined for a dismissal; a confirmation counts only when the value is true (Dialogs.consents).
// Tab moves through its controls, Enter presses the focused button or else `defaultButton`, Escape
// dismisses it.
Popup {
    id: dialog

    signal finished(var result)

    // Pressed by an Enter that no control inside took (EnterPressesButtons).
    property Item defaultButton: null

    readonly property var presentation: Dialogs.dialogFor(parent ? parent.width : 0, parent ? parent.height : 0)
    property var result
    property bool _settled: false

    // Also while it is still coming in: an Enter typed at once must close what it submits. What
    // lies under the pointer goes with it, so the second click of a double click is dropped.
    function done(value) {
        if (_settled || !visible)
            return
        _settled = true
        result = value
        DoubleClickGuard.contentMoved()
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: presentation.widthFor(implicitWidth, parent ? parent.width : implicitWidth)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0

    Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, Dialogs.barrierOpacity)
        Accessible.role: Accessible.Button
        Accessible.name: "关闭"
    }

    onAboutToShow: {
        _settled = false
        result = undefined
        // It comes in under the pointer: the second click of a double click that opened it would
        // close it on its barrier or press what came under it.
        DoubleClickGuard.contentMoved()
    }
    // A close that did not come through done() is a dismissal.
    onAboutToHide: _settled = true
    onClosed: finished(result)

    enter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; from: 0; to: 1; duration: dialog.presentation.enterMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
            }
            NumberAnimation {
                property: "scale"; from: dialog.presentation.scaleFrom; to: 1; duration: dialog.presentation.enterMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
            }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; to: 0; duration: dialog.presentation.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedAccelerateBackwards
            }
            NumberAnimation {
                property: "scale"; to: dialog.presentation.scaleFrom; duration: dialog.presentation.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedAccelerateBackwards
            }
        }
    }

    background: Rectangle {
        color: Theme.surfaceContainerLow
        radius: 24
    }
}

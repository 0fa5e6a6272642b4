import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// An action or edit sheet: a bottom sheet on compact and medium windows, a centred dialog on
// expanded ones. It closes with a value through done(); a tap on the barrier (or, for a bottom sheet
// that allows it, a drag downwards) closes it without one. `finished` reports the outcome once per
// opening, with undefined for a dismissal. Tab moves through its controls, Enter presses the
// focused button or else `defaultButton`, Escape dismisses it.
Popup {
    id: sheet

    signal finished(var result)

    // Pressed by an Enter that no control inside took (EnterPressesButtons).
    property Item defaultButton: null

    // A bottom sheet may grow to the window's full height instead of nine sixteenths of it.
    property bool scrollControlled: false
    property bool enableDrag: true

    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    readonly property var presentation: Dialogs.sheetFor(windowWidth, windowHeight, scrollControlled, enableDrag)
    readonly property bool bottomSheet: presentation.bottomSheet

    property var result
    property bool _settled: false
    // Share of its height by which a bottom sheet is moved down, out of sight at 1.
    property real hiddenShare: 0
    property real dragOffset: 0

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

    // The pickers this sheet opens over itself. While one is shown the sheet is not modal, only
    // dimmed: Qt's overlay lets every modal popup below the top one drop the wheel meant for it.
    property list<Popup> popupsAbove
    readonly property bool _coveredByPopup: {
        for (let i = 0; i < popupsAbove.length; ++i) {
            if (popupsAbove[i].visible)
                return true;
        }
        return false;
    }

    parent: Overlay.overlay
    modal: !_coveredByPopup
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    topPadding: bottomSheet ? 22 : 0

    // What the content needs across. A Flickable reports no width of its own, so the widest of the
    // items it scrolls speaks for it.
    readonly property real contentNeed: {
        const content = contentItem;
        if (!(content instanceof Flickable))
            return implicitWidth;
        let need = 0;
        const scrolled = content.contentItem.children;
        for (let i = 0; i < scrolled.length; ++i)
            need = Math.max(need, scrolled[i].implicitWidth);
        return Math.max(implicitWidth, need + leftPadding + rightPadding);
    }

    width: bottomSheet ? Math.min(windowWidth, 640) : presentation.widthFor(contentNeed, windowWidth)
    height: Math.min(implicitHeight,
                     bottomSheet ? (scrollControlled ? windowHeight : windowHeight * 9 / 16) : presentation.maxHeight)
    x: (windowWidth - width) / 2
    y: bottomSheet ? windowHeight - height + hiddenShare * height + dragOffset : (windowHeight - height) / 2

    Overlay.modal: barrier
    Overlay.modeless: barrier
    Component {
        id: barrier
        Rectangle {
            color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, Dialogs.barrierOpacity)
            Accessible.role: Accessible.Button
            Accessible.name: "关闭"
        }
    }

    onAboutToShow: {
        _settled = false
        result = undefined
        dragOffset = 0
        // It comes in under the pointer: the second click of a double click that opened it would
        // close it on its barrier or press what came under it.
        DoubleClickGuard.contentMoved()
    }
    onAboutToHide: _settled = true
    onClosed: finished(result)

    enter: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "hiddenShare"; from: sheet.bottomSheet ? 1 : 0; to: 0; duration: sheet.presentation.enterMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
            }
            NumberAnimation {
                property: "opacity"; from: sheet.bottomSheet ? 1 : 0; to: 1; duration: sheet.presentation.enterMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
            }
            NumberAnimation {
                property: "scale"; from: sheet.presentation.scaleFrom; to: 1; duration: sheet.presentation.enterMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedDecelerate
            }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "hiddenShare"; to: sheet.bottomSheet ? 1 : 0; duration: sheet.presentation.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedAccelerateBackwards
            }
            NumberAnimation {
                property: "opacity"; to: sheet.bottomSheet ? 1 : 0; duration: sheet.presentation.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedAccelerateBackwards
            }
            NumberAnimation {
                property: "scale"; to: sheet.presentation.scaleFrom; duration: sheet.presentation.exitMs
                easing.type: Easing.Bezier; easing.bezierCurve: Motion.emphasizedAccelerateBackwards
            }
        }
    }

    background: Rectangle {
        color: Theme.surfaceContainerLow
        radius: sheet.bottomSheet ? 28 : 24
        clip: true

        // A bottom sheet is rounded at the top only.
        Rectangle {
            visible: sheet.bottomSheet
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        Rectangle {
            objectName: "sheetDragHandle"
            visible: sheet.bottomSheet
            anchors.horizontalCenter: parent.horizontalCenter
            y: 9
            width: 32
            height: 4
            radius: 2
            color: Theme.onSurfaceVariant
            opacity: 0.4
        }

        DragHandler {
            objectName: "sheetDrag"
            enabled: sheet.bottomSheet && sheet.presentation.dragEnabled
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
            onActiveChanged: {
                if (active)
                    return
                // Dragged down by a third of its height or more: dismissed; otherwise it returns.
                if (sheet.dragOffset > sheet.height / 3)
                    sheet.close()
                else
                    sheet.dragOffset = 0
            }
        }
    }
}

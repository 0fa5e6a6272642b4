import QtQuick
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// A row that slides sideways to reveal a pane of M3SlideAction tiles: towards the right the start
// pane, towards the left the end pane. Released past its half the pane stays open; released far
// past the pane (SwipePane.fireThreshold) the pane's outermost action fires once and the row closes.
// Inside a SwipeRowScope, opening a row closes the open row of its group and a press elsewhere
// closes it. A tile's tap does not close the row: that is the tile's caller's business.
Item {
    id: row

    property alias group: pane.group
    // Shares of the row's width that the open panes take.
    property alias startExtent: pane.startExtent
    property alias endExtent: pane.endExtent
    property alias fullSwipeFires: pane.fullSwipeFires
    property alias startActions: startLayout.children
    property alias endActions: endLayout.children
    // The row's own content, as wide as the row (width: parent.width); the row takes its height.
    default property alias content: surface.data
    readonly property alias pane: pane
    // How far the row is slid, as a share of its width, for the content's own look.
    readonly property real slideFraction: width > 0 ? Math.min(1, Math.abs(surface.x) / width) : 0
    // How far the row is slid in pixels, positive towards the right (the start pane showing): the
    // content can keep what matters inside the part of the row still in view.
    readonly property real slideOffset: surface.x
    // How much of the row's start and end the slide has taken out of view: content inset by these
    // keeps its tick and title inside the part still in view.
    readonly property real hiddenAtStart: Math.max(0, -surface.x)
    readonly property real hiddenAtEnd: Math.max(0, surface.x)
    property int settleDuration: 250
    // A press held this long belongs to whatever lies below (a list's long press); it no longer slides.
    property int longPressInterval: Qt.styleHints.mousePressAndHoldInterval // qmllint disable type

    function close() { pane.close(); }

    implicitWidth: surface.children.length > 0 ? surface.children[0].implicitWidth : 0
    implicitHeight: surface.children.length > 0 ? surface.children[0].implicitHeight : 0
    clip: true

    SwipePane {
        id: pane
        group: "lumaren"
        row: row
        width: row.width
        startCount: startLayout.children.length
        endCount: endLayout.children.length
        onFired: (side, index) => {
            const layout = side === SwipePane.Start ? startLayout : endLayout;
            const action = layout.children[index];
            if (action && action.tap)
                action.tap();
        }
    }

    RowLayout {
        id: startLayout
        objectName: "startPane"
        x: 0
        width: Math.max(0, surface.x)
        height: row.height
        spacing: 0
        visible: width > 0
    }

    RowLayout {
        id: endLayout
        objectName: "endPane"
        x: row.width - width
        width: Math.max(0, -surface.x)
        height: row.height
        spacing: 0
        visible: width > 0
    }

    Item {
        id: surface
        objectName: "swipeSurface"
        // Slid open, the row's content may leave the window; the layout check lets it.
        readonly property bool movedAside: x !== 0
        x: pane.offset
        width: row.width
        height: row.height

        Behavior on x {
            enabled: !pane.dragging
            NumberAnimation {
                duration: row.settleDuration
                easing.type: Easing.Bezier
                easing.bezierCurve: Motion.emphasizedDecelerate
            }
        }
    }

    // Watches presses without taking them, so a still long press and an upright drag reach the
    // list or flickable below. Once the press has moved past the drag threshold, mostly sideways and
    // before a long press would have fired, the row takes the pointer over and slides.
    PointHandler {
        id: slide
        objectName: "swipeDrag"
        enabled: startLayout.children.length > 0 || endLayout.children.length > 0
        acceptedButtons: Qt.LeftButton
        property bool decided: false
        property bool sliding: false
        property real lastVelocity: 0
        // When the press began, in wall-clock time: a long press is told by the time that has
        // passed, as the press areas below tell it, and not by a QML Timer, which runs with the
        // animation driver and falls behind on a busy machine.
        property real pressedAt: 0
        onActiveChanged: {
            if (active) {
                decided = false;
                sliding = false;
                lastVelocity = 0;
                pressedAt = Date.now();
            } else {
                if (sliding) {
                    sliding = false;
                    pane.endDrag(lastVelocity);
                }
            }
        }
        onTranslationChanged: {
            if (!active)
                return;
            if (!decided && translation.length() >= Qt.styleHints.startDragDistance) { // qmllint disable type
                decided = true;
                sliding = Math.abs(translation.x) > Math.abs(translation.y)
                        && Date.now() - pressedAt < row.longPressInterval
                        && pane.holdPointer(point.device.type === PointerDevice.TouchScreen, point.id);
                if (sliding)
                    pane.beginDrag();
            }
            if (sliding) {
                lastVelocity = point.velocity.x;
                pane.dragTo(translation.x);
            }
        }
        onCanceled: {
            if (sliding) {
                sliding = false;
                pane.endDrag(0);
            }
        }
    }
}

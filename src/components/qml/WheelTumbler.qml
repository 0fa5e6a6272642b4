import QtQuick
import QtQuick.Controls
import Veyra.Components

// A tumbler that also turns with the mouse wheel and the arrow keys, one entry per notch or key
// press, as a desktop wheel does; Qt's own turns only when dragged. Every wheel of the product is one.
Tumbler {
    id: tumbler

    // Wheel travel not yet turned into a step: touchpads and fine wheels send less than a notch.
    property real _pendingDelta: 0

    // Moves by `steps` entries, around the ends when the tumbler wraps, else held at them.
    function turn(steps) {
        if (count <= 0)
            return
        const next = currentIndex + steps
        currentIndex = wrap ? ((next % count) + count) % count : Math.max(0, Math.min(count - 1, next))
    }

    activeFocusOnTab: true
    Keys.onUpPressed: turn(-1)
    Keys.onDownPressed: turn(1)

    // Over the view, so that the wheel reaches this handler first: a tumbler that does not wrap is
    // a list that would scroll by pixels. Presses and drags pass through to the view.
    Item {
        anchors.fill: parent
        z: 1

        WheelHandler {
            objectName: "tumblerWheel"
            target: null
            onWheel: event => {
                tumbler._pendingDelta += event.angleDelta.y
                const notches = Math.trunc(tumbler._pendingDelta / 120)
                if (notches === 0)
                    return
                tumbler._pendingDelta -= notches * 120
                // Turning the wheel away from the user shows the entries above.
                tumbler.turn(-notches)
            }
        }
    }
}

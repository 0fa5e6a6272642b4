import QtQuick
import QtQuick.Controls
import Veyra.Components

// A tumbler that also turns with the mouse wheel and the arrow keys, one entry per notch or key
// press, as a desktop wheel does; Qt's own turns only when dragged. Every wheel of the product is one.
Tumbler {
    id: tumbler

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

        NotchWheel {
            objectName: "tumblerWheel"
            // Turning the wheel away from the user shows the entries above.
            onTurned: steps => tumbler.turn(steps)
        }
    }

    FocusRing {}
}

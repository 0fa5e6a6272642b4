import QtQuick

// The mouse wheel counted in notches, as a desktop wheel clicks: `turned` reports whole notches,
// positive when the wheel turns towards the user. Touchpads and fine wheels send less than a
// notch at a time; the rest waits for the next event.
WheelHandler {
    id: handler

    signal turned(int steps)

    property real _pendingDelta: 0

    target: null
    onWheel: event => {
        handler._pendingDelta += event.angleDelta.y
        const notches = Math.trunc(handler._pendingDelta / 120)
        if (notches === 0)
            return
        handler._pendingDelta -= notches * 120
        handler.turned(-notches)
    }
}

pragma Singleton
import QtQuick

// Easing curves of the application's motion, as Easing.Bezier control points. An exit that plays
// an entrance backwards runs from 1 to 0, so it takes the curve mirrored about its centre.
QtObject {
    readonly property var emphasizedDecelerate: [0.05, 0.7, 0.1, 1.0, 1, 1]
    readonly property var emphasizedDecelerateBackwards: [0.9, 0.0, 0.95, 0.3, 1, 1]
    readonly property var emphasizedAccelerate: [0.3, 0.0, 0.8, 0.15, 1, 1]
    // Emphasized-accelerate as it maps a closing route's value from 1 down to 0.
    readonly property var emphasizedAccelerateBackwards: [0.2, 0.85, 0.7, 1.0, 1, 1]
    readonly property var easeOutCubic: [0.215, 0.61, 0.355, 1.0, 1, 1]
    readonly property var easeOutCubicBackwards: [0.645, 0.0, 0.785, 0.39, 1, 1]
}

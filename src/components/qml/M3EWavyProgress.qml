import QtQuick
import Veyra.Theme
import Veyra.Components

// A progress bar whose fill is a wave that moves softly when `value` changes and then comes to
// rest; `value` is drawn clamped to 0 to 1.
Item {
    id: bar

    property real value: 0
    property color color: Theme.primary
    // Time between two steps of the wave; tests may slow it down.
    property int frameInterval: 16

    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "进度 " + Math.round(value * 100) + "%"

    // The unfilled track.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
    }

    WavyProgressItem {
        id: wave
        objectName: "wave"
        anchors.fill: parent
        color: bar.color
        progress: Math.min(Math.max(bar.value, 0), 1)

        Behavior on progress {
            NumberAnimation {
                duration: 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.05, 0.7, 0.1, 1.0, 1, 1]
            }
        }
    }

    onValueChanged: wave.kick()

    // Only while the wave moves where it can be seen: a resting bar, a hidden one or one in a
    // minimised window wakes nothing.
    Timer {
        objectName: "waveClock"
        interval: bar.frameInterval
        repeat: true
        running: bar.visible && wave.moving && bar.Window.visibility !== Window.Minimized
                 && bar.Window.visibility !== Window.Hidden
        onTriggered: wave.advance(interval / 1000)
    }
}

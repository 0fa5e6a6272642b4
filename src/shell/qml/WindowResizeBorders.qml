import QtQuick
import QtQuick.Window
import Veyra.Shell

// The window has no system frame: its 6-pixel borders and corners resize it, as the frame would.
// They step aside while the window is maximised.
Item {
    id: borders
    anchors.fill: parent
    visible: Window.window && Window.window.visibility !== Window.Maximized
             && Window.window.visibility !== Window.FullScreen

    readonly property int size: 6

    component Edge: MouseArea {
        required property int edges
        onPressed: {
            if (borders.Window.window)
                borders.Window.window.startSystemResize(edges);
        }
    }

    Edge { edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor; x: 0; y: size; width: size; height: parent.height - 2 * size }
    Edge { edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor; x: parent.width - size; y: size; width: size; height: parent.height - 2 * size }
    Edge { edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor; x: size; y: 0; width: parent.width - 2 * size; height: size }
    Edge { edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor; x: size; y: parent.height - size; width: parent.width - 2 * size; height: size }
    Edge { edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor; x: 0; y: 0; width: size; height: size }
    Edge { edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor; x: parent.width - size; y: parent.height - size; width: size; height: size }
    Edge { edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor; x: parent.width - size; y: 0; width: size; height: size }
    Edge { edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor; x: 0; y: parent.height - size; width: size; height: size }
}

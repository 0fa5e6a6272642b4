import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// The scroll bar of the application's scrollables (ScrollBar.vertical: AppScrollBar {}). On the
// desktop a vertical one keeps its thumb and track always visible; a horizontal one behaves as the
// standard scroll bar.
ScrollBar {
    id: bar

    readonly property bool alwaysShown: orientation === Qt.Vertical

    // A list places the bar attached to it along its edge; a scroll view places only the bars of
    // its style, and leaves one of our own where it stands: at its top left corner, thumb-sized.
    // There the bar takes the style's place: along the view's far edge, across its content.
    readonly property ScrollView _view: parent as ScrollView
    readonly property bool _vertical: orientation === Qt.Vertical
    Binding on x {
        when: bar._view !== null
        value: !bar._view ? 0 : bar._vertical ? (bar._view.mirrored ? 0 : bar._view.width - bar.width)
                                              : bar._view.leftPadding
    }
    Binding on y {
        when: bar._view !== null
        value: !bar._view ? 0 : bar._vertical ? bar._view.topPadding : bar._view.height - bar.height
    }
    Binding on height {
        when: bar._view !== null && bar._vertical
        value: bar._view ? bar._view.availableHeight : 0
    }
    Binding on width {
        when: bar._view !== null && !bar._vertical
        value: bar._view ? bar._view.availableWidth : 0
    }

    policy: alwaysShown ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    padding: 0
    // Margins: 3 across the bar and 4 along it.
    topPadding: alwaysShown ? 4 : 0
    bottomPadding: alwaysShown ? 4 : 0
    leftPadding: alwaysShown ? 3 : 0
    rightPadding: alwaysShown ? 3 : 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    // The thumb (and the track under it) is thin and grows while dragged, along the bar's far edge.
    readonly property real thickness: pressed ? 8 : 5
    readonly property color thumbColor: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b,
                                                pressed || hovered ? 0.45 : 0.22)

    contentItem: Item {
        implicitWidth: bar.alwaysShown ? 8 : 5
        implicitHeight: bar.alwaysShown ? 8 : 5
        visible: bar.size < 1

        Rectangle {
            objectName: "scrollThumb"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: bar.orientation === Qt.Vertical ? bar.thickness : parent.width
            height: bar.orientation === Qt.Vertical ? parent.height : bar.thickness
            radius: 999
            color: bar.thumbColor
        }
    }
    background: Item {
        visible: bar.alwaysShown && bar.size < 1

        Rectangle {
            objectName: "scrollTrack"
            anchors.right: parent.right
            anchors.rightMargin: bar.rightPadding
            y: bar.topPadding
            width: bar.thickness
            height: parent.height - bar.topPadding - bar.bottomPadding
            radius: 999
            color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.06)
        }
    }
}

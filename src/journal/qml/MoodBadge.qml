import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// A mood as a small round badge: the mood's icon in its colour on a faint disc of that colour.
// Without a mood it takes no room.
Item {
    id: badge

    // The stored mood name; empty for none.
    property string mood
    property real iconSize: 18
    property real size: 34

    readonly property color moodColor: Moods.color(mood)

    implicitWidth: mood !== "" ? size : 0
    implicitHeight: mood !== "" ? size : 0
    visible: mood !== ""

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(badge.moodColor.r, badge.moodColor.g, badge.moodColor.b, 0.14)
    }
    MaterialIcon {
        anchors.centerIn: parent
        name: Moods.icon(badge.mood)
        size: badge.iconSize
        color: badge.moodColor
    }
}

import QtQuick
import Veyra.Theme
import Veyra.Components

// Wraps a row while it burns away after its deletion was confirmed. The caller animates
// `progress` from 0 to 1 and removes the row when it is done. The row is cut off behind the
// front (a clip, which every renderer draws) and the front paints its charred edge over the cut.
Item {
    id: burn

    property real progress: 0
    default property alias content: row.data

    implicitWidth: row.childrenRect.width
    implicitHeight: row.childrenRect.height

    Item {
        id: rowClip
        objectName: "burnClip"
        clip: true
        width: Math.max(0, Math.min(burn.width, front.front - 12))
        height: burn.height

        Item {
            id: row
            width: burn.width
            height: burn.height
        }
    }

    BurnFrontItem {
        id: front
        anchors.fill: parent
        progress: burn.progress
    }
}

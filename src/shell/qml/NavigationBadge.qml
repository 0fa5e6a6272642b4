import QtQuick
import Veyra.Theme
import Veyra.Components

// The count on a navigation destination's icon; nothing while it is 0.
Rectangle {
    id: badge
    objectName: "navigationBadge"
    property int count: 0

    visible: count > 0
    height: 16
    width: Math.max(height, label.implicitWidth + 8)
    radius: height / 2
    color: Theme.error

    PlainText {
        id: label
        anchors.centerIn: parent
        text: badge.count
        color: Theme.onError
        font.pixelSize: Theme.fontMicro
        font.bold: true
    }
}

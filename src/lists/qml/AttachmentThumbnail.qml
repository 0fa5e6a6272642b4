import QtQuick
import Veyra.Theme
import Veyra.Components

// A picture's thumbnail, cropped to fill its square, decoded off the UI
// thread at the size it is shown. A file that cannot be shown leaves a plain rounded box, or
// `fallbackIcon` on it.
Item {
    id: thumb

    // A file URL, or empty for a file the application does not show.
    property string source
    property real radius: 8
    property string fallbackIcon

    readonly property bool shown: image.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        radius: thumb.radius
        color: Theme.surfaceContainerHigh
        visible: !thumb.shown

        MaterialIcon {
            anchors.centerIn: parent
            visible: thumb.fallbackIcon.length > 0
            name: thumb.fallbackIcon
            size: 22
        }
    }

    Item {
        anchors.fill: parent
        clip: true
        visible: thumb.shown

        Image {
            id: image
            objectName: "thumbnailImage"
            anchors.fill: parent
            source: thumb.source
            sourceSize.width: thumb.width * 2
            sourceSize.height: thumb.height * 2
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: false
        }
    }
}

import QtQuick
import Veyra.Components

// The body of a screen: its one content item centred and at most `maxWidth` wide. Given a height,
// the content takes it; in an unbounded area (a scrolling column) the content keeps its own height.
Item {
    id: root

    property real maxWidth: 820
    property real padding: 0
    default property Item content

    implicitWidth: content ? content.implicitWidth + 2 * padding : 0
    implicitHeight: content ? content.implicitHeight + 2 * padding : 0

    onContentChanged: {
        if (!content)
            return
        content.parent = box
        content.width = Qt.binding(() => box.width)
        content.height = Qt.binding(() => box.height)
    }

    Item {
        id: box
        objectName: "responsiveBox"
        width: Math.max(0, Math.min(root.width, root.maxWidth) - 2 * root.padding)
        height: Math.max(0, root.height - 2 * root.padding)
        anchors.centerIn: parent
    }
}

import QtQuick
import Veyra.Theme
import Veyra.Components

// The centred block shown in place of an empty list: an icon in a tinted circle, a title, an
// explanation and, when given, an action (as a rule a filled button).
Item {
    id: empty

    property string icon
    property string title
    required property string subtitle
    property Item action: null

    onActionChanged: if (action) action.parent = actionSlot

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.max(empty.width - 64, 0)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 66
            height: 66
            radius: 33
            color: Theme.surfaceContainerHigh
            MaterialIcon {
                anchors.centerIn: parent
                name: empty.icon
                size: 30
                color: Theme.onSurfaceVariant
            }
        }
        Item { width: 1; height: 16 }
        PlainText {
            objectName: "emptyTitle"
            width: parent.width
            text: empty.title
            // Titles may carry a name the partner chose.
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurface
            font.pixelSize: Theme.fontBodyLarge
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 6 }
        PlainText {
            objectName: "emptySubtitle"
            width: parent.width
            text: empty.subtitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontBodySmall
            lineHeight: Theme.lineHeightSnug
        }
        Item { width: 1; height: 16; visible: empty.action !== null }
        Item {
            id: actionSlot
            objectName: "emptyAction"
            visible: empty.action !== null
            anchors.horizontalCenter: parent.horizontalCenter
            width: empty.action ? empty.action.implicitWidth : 0
            height: empty.action ? empty.action.implicitHeight : 0
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// One action tile of the pane a row reveals when swiped sideways: an icon over a short label on
// a rounded surface. It takes an equal share of the pane with its siblings; closing the row is
// the caller's business.
Item {
    id: action

    property color background: Theme.primaryContainer
    property color foreground: Theme.onPrimaryContainer
    property string icon
    property string label

    signal tap()

    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitWidth: 72
    implicitHeight: 64

    ItemDelegate {
        id: surface
        objectName: "slideActionSurface"
        anchors.fill: parent
        anchors.margins: Theme.spacingXs
        padding: 0
        background: Rectangle {
            radius: 16
            color: surface.down ? Qt.darker(action.background, 1.08) : action.background
        }
        contentItem: Item {
          Column {
            anchors.centerIn: parent
            spacing: Theme.spacing2xs
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: action.icon
                size: 20
                color: action.foreground
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: action.label
                font.pixelSize: Theme.fontLabel
                color: action.foreground
            }
          }
        }
        onClicked: action.tap()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// One action tile of the pane a row reveals when swiped sideways: an icon over a short label on
// a rounded surface. It takes an equal share of the pane with its siblings; closing the row is
// the caller's business.
Item {
    // Not "action": inside the surface that name is the button's own Action.
    id: slideAction

    property color background: Theme.primaryContainer
    property color foreground: Theme.onPrimaryContainer
    property string icon
    property string label

    signal tap()

    Layout.fillWidth: true
    Layout.fillHeight: true
    implicitWidth: 72
    implicitHeight: 64
    // No room until its pane's layout gives it some: a width left to follow the implicit one
    // would make the surface of every tile as soon as its row is made.
    width: 0

    // A row's panes stay shut nearly always: the tile's surface is made the first time its pane
    // opens, and kept from then on.
    property bool _surfaceWanted: false
    onWidthChanged: {
        if (width > 0)
            _surfaceWanted = true;
    }

    Loader {
        anchors.fill: parent
        anchors.margins: Theme.spacingXs
        active: slideAction._surfaceWanted
        sourceComponent: surfaceComponent
    }

    Component {
        id: surfaceComponent

        ItemDelegate {
            id: surface
            objectName: "slideActionSurface"
            padding: 0
            background: Rectangle {
                radius: 16
                color: surface.down ? Qt.darker(slideAction.background, 1.08) : slideAction.background
            }
            contentItem: Item {
                Column {
                    anchors.centerIn: parent
                    spacing: Theme.spacing2xs
                    MaterialIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: slideAction.icon
                        size: 20
                        color: slideAction.foreground
                    }
                    PlainText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: slideAction.label
                        font.pixelSize: Theme.fontLabel
                        color: slideAction.foreground
                    }
                }
            }
            onClicked: slideAction.tap()
        }
    }
}

import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components

// A dialog or page action: a text button, a filled one when given a fill colour, an outlined one
// when given a border colour, with an icon before the text when named. Drawn with plain shapes,
// so it looks the same on every renderer; the keyboard focus draws its ring.
AbstractButton {
    id: button

    property color fillColor: "transparent"
    property color textColor
    property color borderColor: "transparent"
    property string iconName

    implicitWidth: Math.max(64, content.implicitWidth + 24)
    implicitHeight: 40
    Accessible.name: text

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: Theme.spacingXs
            MaterialIcon {
                visible: button.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 18
                color: button.textColor
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: button.textColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
    }
    background: Rectangle {
        radius: height / 2
        color: button.fillColor
        border.width: button.borderColor.a > 0 ? 1 : 0
        border.color: button.borderColor
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.textColor
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }

    FocusRing {}
}

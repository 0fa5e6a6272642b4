import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Journal

// A pill button of the journal screens: an icon and a label on a filled, tonal or outlined
// ground, with a spinner in place of the icon while `working`; without a label, a round icon button.
AbstractButton {
    id: button

    property string iconName
    property color fillColor: Theme.secondaryContainer
    property color textColor: Theme.onSecondaryContainer
    property bool outlined: false
    property bool working: false

    implicitHeight: 44
    implicitWidth: text === "" ? implicitHeight : row.implicitWidth + 32
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    opacity: enabled ? 1 : 0.5

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: Theme.spacingS
            BusyIndicator {
                visible: button.working
                running: button.working
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                padding: 0
            }
            MaterialIcon {
                visible: !button.working && button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.textColor
            }
            PlainText {
                visible: button.text !== ""
                text: button.text
                color: button.textColor
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }
    }
    background: Rectangle {
        radius: height / 2
        color: button.outlined ? "transparent" : button.fillColor
        border.width: button.visualFocus ? 2 : (button.outlined ? 1 : 0)
        border.color: button.visualFocus ? Theme.primary : Theme.outline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.textColor
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }
}

import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Profile

// A button of the profile's cards and sheets with an icon before its label: "filled", "tonal" or
// "outlined". Drawn with plain shapes, so it looks the same on every renderer.
AbstractButton {
    id: button

    property string iconName
    property string kind: "filled"
    // Shown in place of the icon while something runs.
    property bool busy: false

    readonly property color _fill: kind === "filled" ? Theme.primary
                                 : kind === "tonal" ? Theme.secondaryContainer : "transparent"
    readonly property color _ink: kind === "filled" ? Theme.onPrimary
                                : kind === "tonal" ? Theme.onSecondaryContainer : Theme.primary

    implicitWidth: Math.max(88, row.implicitWidth + 32)
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.name: text

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.spacingS
            BusyIndicator {
                visible: button.busy
                running: button.busy
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            MaterialIcon {
                visible: !button.busy && button.iconName.length > 0
                name: button.iconName
                size: 18
                color: button._ink
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                text: button.text
                color: button._ink
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: height / 2
        color: button._fill
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: Theme.outline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button._ink
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
        Rectangle {
            visible: button.visualFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Theme.primary
        }
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}

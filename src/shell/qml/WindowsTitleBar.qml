import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Plan
import Veyra.Shell

// The caption the application draws itself at the top of the home shell: the heart and the name,
// a drag area over the empty part, and minimise, maximise and close, which go to the window host.
Item {
    id: titleBar
    objectName: "windowsTitleBar"

    implicitHeight: controller.barHeight
    height: controller.barHeight
    // Tool tips stand in the content below, never over the caption.
    readonly property bool windowCaption: true

    readonly property TitleBarController controller: TitleBarController {}

    // A button of the bar; hovering tints it, the close button in red.
    component WinButton: Rectangle {
        id: button
        property string icon
        property string label
        property bool isClose: false
        signal tapped()

        ToolTip.text: label
        ToolTip.visible: hover.hovered
        Accessible.role: Accessible.Button
        Accessible.name: label

        width: titleBar.controller.buttonWidth
        height: titleBar.controller.barHeight
        color: hover.hovered
               ? (isClose ? titleBar.controller.closeHoverColor
                          : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.06))
               : "transparent"

        MaterialIcon {
            anchors.centerIn: parent
            name: button.icon
            size: titleBar.controller.iconSize
        }
        HoverHandler { id: hover }
        TapHandler { onTapped: button.tapped() }
    }

    // Dragging the empty part moves the window; a double click maximises or restores it.
    MouseArea {
        objectName: "titleBarDragArea"
        anchors.fill: parent
        property point pressedAt

        onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
        onPositionChanged: mouse => {
            const window = titleBar.Window.window;
            if (pressed && window && Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) >= Qt.styleHints.startDragDistance)
                window.startSystemMove();
        }
        onDoubleClicked: titleBar.controller.toggleMaximize()
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingXs

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "favorite"
            size: 13
            color: Theme.primary
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Veyra"
            font.pixelSize: Theme.fontCaption
            color: Theme.onSurfaceVariant
        }
    }

    Row {
        anchors.right: parent.right
        height: parent.height

        WinButton {
            objectName: "minimizeButton"
            label: "最小化"
            icon: "remove"
            onTapped: titleBar.controller.minimize()
        }
        WinButton {
            objectName: "maximizeButton"
            label: titleBar.Window.window && titleBar.Window.window.visibility === Window.Maximized ? "还原" : "最大化"
            icon: "crop_square"
            onTapped: titleBar.controller.toggleMaximize()
        }
        WinButton {
            objectName: "closeButton"
            label: "关闭"
            icon: "close"
            isClose: true
            onTapped: titleBar.controller.closeWindow()
        }
    }
}

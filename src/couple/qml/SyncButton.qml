import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Couple

// "立即同步": the icon turns while the round it started, or the one already running, lasts.
ToolButton {
    id: button
    objectName: "syncButton"

    readonly property alias controller: controller

    ToolTip.visible: hovered
    ToolTip.text: "立即同步"
    onClicked: controller.press()

    SyncButtonController {
        id: controller
        sync: Services.sync
        onSpinningChanged: {
            if (!spinning)
                icon.rotation = 0;
        }
    }

    contentItem: MaterialIcon {
        id: icon
        objectName: "syncIcon"
        name: "sync"
        size: 22
        RotationAnimation on rotation {
            running: controller.spinning
            from: 0
            to: -360
            duration: 1200
            loops: Animation.Infinite
        }
    }
}

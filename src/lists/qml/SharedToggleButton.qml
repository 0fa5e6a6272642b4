import QtQuick
import QtQuick.Controls
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// Who of the couple sees the list: the mode's icon, and a tap opens the picker of the three
// modes. Shown only while the couple is bound.
ToolButton {
    id: button

    required property string listId
    required property int mode
    required property ListsPageController controller
    readonly property var look: controller.shareModes[mode]

    // Returns the open picker.
    function pick() {
        const picker = Sheets.openPopup(Overlay.overlay, Qt.resolvedUrl("SharePickerSheet.qml"),
                                        {modes: controller.shareModes, currentMode: mode});
        if (picker) {
            const listId = button.listId;
            const controller = button.controller;
            picker.finished.connect(result => {
                if (typeof result === "number")
                    controller.chooseShareMode(listId, result);
            });
        }
        return picker;
    }

    objectName: "shareList"
    visible: controller.coupleBound
    ToolTip.text: look.tooltip
    ToolTip.visible: hovered
    contentItem: MaterialIcon {
        name: button.look.icon
        size: 20
        color: button.mode === 0 ? Theme.onSurfaceVariant : Theme.primary
    }
    onClicked: pick()
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The add field of a list detail: adds one item after the other to its list, on Enter, on its
// check button and when it loses the focus with text in it, which a press anywhere outside it
// takes, empty space too. It keeps the focus after adding by Enter or the button.
TextField {
    id: field

    property alias listId: adder.listId

    objectName: "inlineAddField"
    placeholderText: adder.hint
    leftPadding: 40
    rightPadding: saveButton.visible ? 44 : 12
    EnterKey.type: Qt.EnterKeyDone
    text: adder.text
    onTextEdited: adder.text = text
    onAccepted: adder.submit()
    onActiveFocusChanged: adder.focusChanged(activeFocus)

    // A press on empty space takes no focus of its own.
    OutsidePressWatcher {
        target: field
        enabled: field.activeFocus
        onPressedOutside: field.focus = false
    }

    InlineItemAdder {
        id: adder
        store: Services.store
    }

    MaterialIcon {
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingM
        anchors.verticalCenter: parent.verticalCenter
        name: "add"
        size: 20
    }

    ToolButton {
        id: saveButton
        objectName: "inlineAddSave"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 36
        implicitHeight: 36
        visible: adder.saveShown
        focusPolicy: Qt.NoFocus
        ToolTip.text: "保存"
        ToolTip.visible: hovered
        contentItem: MaterialIcon { name: "check"; size: 20; color: Theme.primary }
        onClicked: adder.submit()
    }
}

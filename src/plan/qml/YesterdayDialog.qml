import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The day's offer of yesterday's unfinished one-off tasks: every one ticked at first, the ticked
// ones move to today.
AppDialog {
    id: dialog

    readonly property alias controller: offer

    // The field the person was typing in as the offer opened. The offer comes unasked, so it
    // leaves the keyboard there: the keys that follow go on into the field, not to its buttons.
    // It takes the keyboard once the field lets go of it (a click into the dialog, Tab).
    property Item _typingField: null

    objectName: "yesterdayDialog"
    implicitWidth: 368

    onAboutToShow: {
        const focused = parent ? parent.Window.activeFocusItem : null
        const editable = (focused instanceof TextInput || focused instanceof TextEdit) && !focused.readOnly
        _typingField = editable ? focused : null
        focus = !_typingField
    }

    function _takeKeyboard() {
        if (visible && !activeFocus)
            forceActiveFocus()
    }

    Connections {
        target: dialog._typingField
        function onActiveFocusChanged() {
            if (dialog._typingField.activeFocus)
                return
            dialog._typingField = null
            // Once the focus has settled where the field handed it: taken inside the change, it
            // would be moved on there again.
            later.call(dialog._takeKeyboard)
        }
    }

    YesterdayDialogController {
        id: offer
        store: Services.store
    }

    function moveSelected() {
        if (offer.moveSelected())
            dialog.done(true)
    }

    contentItem: ColumnLayout {
        spacing: 0

        PlainText {
            objectName: "yesterdayTitle"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing4xl
            Layout.bottomMargin: Theme.spacingL
            text: offer.title
            color: Theme.onSurface
            font.pixelSize: Theme.fontTitleSmall
            font.bold: true
            wrapMode: Text.Wrap
        }

        Flickable {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.preferredWidth: 320
            Layout.preferredHeight: Math.min(lines.height, 320)
            contentHeight: lines.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: AppScrollBar {}

            Column {
                id: lines
                width: parent.width

                Repeater {
                    model: offer.candidates
                    // Drawn with the icon font: the style's check mark image outlives the window.
                    delegate: AbstractButton {
                        id: line
                        required property string taskId
                        required property string title
                        objectName: "yesterdayLine-" + taskId
                        width: lines.width
                        height: 40
                        checkable: true
                        checked: offer.selectedIds.indexOf(taskId) >= 0
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: title
                        onToggled: offer.setSelected(taskId, checked)
                        contentItem: Row {
                            spacing: Theme.spacingS
                            leftPadding: Theme.spacingS
                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: line.checked ? "check_box" : "check_box_outline_blank"
                                size: 22
                                color: line.checked ? Theme.primary : Theme.onSurfaceVariant
                            }
                            PlainText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: line.width - 46
                                text: line.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: Theme.onSurface
                                font.pixelSize: Theme.fontBody
                            }
                        }
                        background: Rectangle {
                            radius: 8
                            color: Theme.onSurface
                            opacity: line.pressed ? 0.12 : line.hovered || line.visualFocus ? 0.06 : 0
                        }
                    }
                }
            }
        }

        PlainText {
            objectName: "yesterdayHint"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacing4xl
            Layout.rightMargin: Theme.spacing4xl
            Layout.topMargin: Theme.spacing2xs
            text: offer.hint
            color: Theme.onSurfaceVariant
            font.pixelSize: Theme.fontLabel
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: Theme.spacing4xl
            Layout.topMargin: Theme.spacing3xl
            spacing: Theme.spacingS
            DialogButton {
                objectName: "yesterdayIgnore"
                text: "忽略"
                textColor: Theme.primary
                onClicked: dialog.done(false)
            }
            DialogButton {
                objectName: "yesterdayMove"
                text: "移到今天"
                enabled: offer.canMove
                opacity: enabled ? 1 : 0.38
                fillColor: Theme.primary
                textColor: Theme.onPrimary
                onClicked: dialog.moveSelected()
            }
        }
    }

    Later {
        id: later
    }
}

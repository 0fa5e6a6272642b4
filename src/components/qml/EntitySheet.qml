import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// The content of the sheet that names a new list or habit or edits a habit. The host presents
// it as a sheet; `submitted` comes after `closeRequested`, so the host closes first and then
// runs the store operation. A taken name (`exists` of the trimmed name) keeps the sheet open and
// reports `refused` with the message to show.
Pane {
    id: sheet

    property string title
    property string hint
    property string confirmLabel: "创建"
    property var exists: function (name) { return false; }
    property var colors: ["3E6B4F", "C9A227", "4F6E78", "8A5A2E", "7A5C40", "B0623C"]
    property var suggestions: []
    property string initialName
    property string initialColor
    property string initialTime
    property bool initialShared: false
    property bool initialCoEdit: false
    property bool initialReminder: false
    property bool showTime: false
    property bool showReminder: false
    property bool showShared: false
    // True when closing now would lose edits, so the host asks first.
    readonly property bool hasUnsavedChanges: form.dirty
    readonly property alias form: form
    // What Enter presses when no control takes it.
    readonly property alias confirmButton: confirmButton

    signal closeRequested()
    signal submitted(string name, string color, string time, bool shared, bool coEdit, bool reminder)
    signal refused(string message)
    // The time chip asks the host for a time; the host sets it with form.setTimeOfDay().
    signal timePickRequested()

    // False once the host has started to close: a second click or Enter then submits nothing.
    property bool accepting: true

    function submit() {
        if (!form.canSubmit || !accepting)
            return;
        const name = form.trimmedName;
        if (sheet.exists(name)) { // qmllint disable type
            nameField.selectAll();
            sheet.refused(form.duplicateMessage(true));
            return;
        }
        sheet.closeRequested();
        sheet.submitted(name, form.color, form.time, form.shared, form.coEdit, form.reminder);
    }

    EntitySheetForm { id: form }

    Component.onCompleted: {
        form.start(initialName, initialColor, colors, initialTime, initialShared, initialCoEdit, initialReminder);
        nameField.text = form.name;
        nameField.forceActiveFocus();
    }

    padding: Theme.spacing4xl
    background: Rectangle { color: Theme.surfaceContainerLow; radius: 28 }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingXl

        PlainText {
            text: sheet.title
            font.pixelSize: Theme.fontTitle
            font.bold: true
            color: Theme.onSurface
        }

        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            placeholderText: sheet.hint
            onTextEdited: form.name = text
            onAccepted: sheet.submit()
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            visible: sheet.suggestions.length > 0
            Repeater {
                model: sheet.suggestions
                delegate: Button {
                    required property string modelData
                    flat: true
                    text: modelData
                    onClicked: {
                        nameField.text = modelData;
                        form.name = modelData;
                        nameField.cursorPosition = nameField.length;
                    }
                    FocusRing {}
                }
            }
        }

        PlainText { text: "颜色"; color: Theme.onSurfaceVariant }

        Flow {
            objectName: "swatches"
            Layout.fillWidth: true
            spacing: Theme.spacingM
            Repeater {
                model: sheet.colors
                delegate: AbstractButton {
                    id: swatch
                    required property string modelData
                    readonly property bool selected: modelData === form.color
                    objectName: "swatch_" + modelData
                    width: 36
                    height: 36
                    Accessible.name: "颜色 #" + modelData
                    Accessible.checked: selected
                    background: Rectangle {
                        radius: 18
                        color: "transparent"
                        border.width: 2
                        border.color: swatch.selected ? "#" + swatch.modelData : "transparent"
                    }
                    contentItem: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            radius: 16
                            color: "#" + swatch.modelData
                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: swatch.selected
                                name: "check"
                                size: 18
                                color: form.darkTickOn(swatch.modelData) ? "black" : "white"
                            }
                        }
                    }
                    onClicked: form.color = modelData
                    FocusRing {}
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            visible: sheet.showTime
            Button {
                objectName: "timeChip"
                highlighted: form.time !== ""
                text: form.timeChipLabel
                onClicked: form.time !== "" ? form.time = "" : sheet.timePickRequested()
                FocusRing {}
            }
            Button {
                objectName: "reminderChip"
                visible: sheet.showReminder
                highlighted: form.reminder
                text: form.reminderChipLabel
                onClicked: form.reminder = !form.reminder
                FocusRing {}
            }
        }

        PlainText { visible: sheet.showShared; text: "同步给 TA"; color: Theme.onSurfaceVariant }

        RowLayout {
            id: shareRow
            visible: sheet.showShared
            Layout.fillWidth: true
            spacing: 0
            // The widest label's segment: all three take its width, however long each label is.
            readonly property real segmentWidth: {
                let widest = 0;
                for (let i = 0; i < shareSegments.count; ++i) {
                    const segment = shareSegments.itemAt(i);
                    if (segment)
                        widest = Math.max(widest, segment.implicitWidth);
                }
                return widest;
            }
            Repeater {
                id: shareSegments
                model: [
                    {label: "仅自己", mode: 0},
                    {label: "共享", mode: 1},
                    {label: "共同编辑", mode: 2},
                ]
                delegate: Button {
                    required property var modelData
                    required property int index
                    objectName: "shareSegment" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: shareRow.segmentWidth
                    flat: form.shareMode !== modelData.mode
                    highlighted: form.shareMode === modelData.mode
                    text: modelData.label
                    onClicked: form.shareMode = modelData.mode
                    FocusRing {}
                }
            }
        }

        Button {
            id: confirmButton
            objectName: "confirmButton"
            Layout.fillWidth: true
            highlighted: true
            enabled: form.canSubmit
            text: sheet.confirmLabel
            onClicked: sheet.submit()
            FocusRing {}
        }
    }
}

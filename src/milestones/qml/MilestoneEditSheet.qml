import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Milestones

// The sheet that adds or edits one of the user's own milestones. openFor(milestoneId) opens it:
// an empty id starts a new one. The rules live in MilestoneEditForm; this file lays them out.
// While there are unsaved changes a tap outside the sheet or Escape asks before anything is lost.
AppSheet {
    id: sheet
    popupsAbove: [dateDialog, lunarSheet, remindSheet, repeatSheet]

    readonly property alias form: editForm
    readonly property bool dialogShown: footer.dialogShown || dateDialog.visible
                                        || lunarSheet.visible || remindSheet.visible || repeatSheet.visible

    // False when the milestone is gone; the sheet then stays closed.
    function openFor(milestoneId) {
        if (!editForm.load(milestoneId || ""))
            return false
        advanced.expanded = false
        open()
        return true
    }
    // "取消" and every attempt to dismiss: closes at once unless something would be lost.
    function confirmDiscard() {
        footer.confirmDiscard(editForm.dirty)
    }
    function pickDate() {
        if (editForm.lunar)
            lunarSheet.openAt(editForm.lunarPickerYear, editForm.lunarPickerMonth, editForm.lunarDay)
        else
            dateDialog.openAt(editForm.datePickerFirst, editForm.datePickerLast, editForm.datePickerInitial)
    }

    scrollControlled: true
    enableDrag: false
    implicitWidth: 600
    closePolicy: editForm.dirty ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: {
        if (!editForm.isEdit)
            titleField.forceActiveFocus()
    }
    onClosed: editForm.finish()

    MilestoneEditForm {
        id: editForm
        store: Services.store
        onCloseRequested: sheet.done(true)
        // The field shows the name the form holds: the stored one on opening.
        onChanged: {
            if (titleField.text !== title)
                titleField.text = title
        }
    }

    // A tap on the barrier while the sheet is dirty.
    OutsidePressWatcher {
        target: sheet.background
        enabled: sheet.opened && editForm.dirty && !sheet.dialogShown
        // After the press has been delivered, so that the question does not take it as its own.
        onPressedOutside: later.call(sheet.confirmDiscard)
    }
    Shortcut {
        sequence: "Escape"
        enabled: sheet.opened && editForm.dirty && !sheet.dialogShown
        onActivated: sheet.confirmDiscard()
    }

    component FieldLabel: PlainText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingL
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontCaption
        font.weight: Font.DemiBold
    }
    // An icon, a label, an optional value and either a switch (given a flag) or a chevron (the
    // whole row is then the button).
    component SwitchRow: AbstractButton {
        id: switchRow
        property string iconName
        property string label
        property string value
        property bool hasSwitch: false
        property bool flag: false
        signal switched(bool on)
        signal activated()

        Layout.fillWidth: true
        implicitHeight: 48
        focusPolicy: hasSwitch ? Qt.NoFocus : Qt.StrongFocus
        hoverEnabled: !hasSwitch
        Accessible.name: label
        contentItem: RowLayout {
            spacing: Theme.spacingL
            MaterialIcon { name: switchRow.iconName; size: 20 }
            PlainText {
                Layout.fillWidth: true
                text: switchRow.label
                color: Theme.onSurface
                font.pixelSize: Theme.fontBody
                elide: Text.ElideRight
            }
            PlainText {
                visible: switchRow.value !== ""
                text: switchRow.value
                color: Theme.primary
                font.pixelSize: Theme.fontBody
            }
            Switch {
                objectName: switchRow.objectName + "Switch"
                visible: switchRow.hasSwitch
                checked: switchRow.flag
                Accessible.name: switchRow.label
                onToggled: switchRow.switched(checked)
            }
            MaterialIcon {
                visible: !switchRow.hasSwitch
                name: "chevron_right"
                size: 20
            }
        }
        background: Rectangle {
            radius: 12
            color: Theme.onSurface
            opacity: switchRow.hasSwitch ? 0 : switchRow.pressed ? 0.12 : switchRow.hovered ? 0.06 : 0
            border.width: switchRow.visualFocus ? 2 : 0
            border.color: Theme.primary
        }
        onClicked: {
            if (!hasSwitch)
                activated()
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Flickable {
            id: scroller
            objectName: "milestoneScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumHeight: sheet.windowHeight * 0.85
            implicitHeight: fields.implicitHeight + 16
            contentHeight: fields.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            ColumnLayout {
                id: fields
                x: 24
                y: sheet.bottomSheet ? 4 : 24
                width: scroller.width - 48
                spacing: Theme.spacingXs

                MilestonePreviewCard {
                    objectName: "previewCard"
                    Layout.fillWidth: true
                    form: editForm
                }

                TextField {
                    id: titleField
                    objectName: "milestoneTitleField"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    placeholderText: "名称"
                    maximumLength: 30
                    color: Theme.onSurface
                    placeholderTextColor: Theme.onSurfaceVariant
                    rightPadding: 48
                    onTextEdited: editForm.title = text
                    onAccepted: editForm.save()

                    ToolButton {
                        objectName: "pinButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        ToolTip.visible: hovered
                        ToolTip.text: editForm.pinned ? "取消置顶" : "置顶显示"
                        Accessible.name: ToolTip.text
                        contentItem: MaterialIcon {
                            name: "push_pin"
                            size: 22
                            color: editForm.pinned ? Theme.primary : Theme.onSurfaceVariant
                            opacity: editForm.pinned ? 1 : 0.6
                        }
                        onClicked: editForm.pinned = !editForm.pinned
                    }
                }

                FieldLabel { text: "目标日（未来为倒数，过去为正数）" }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS
                    AbstractButton {
                        id: dateButton
                        objectName: "dateButton"
                        Layout.fillWidth: true
                        implicitHeight: 40
                        Accessible.name: editForm.dateText
                        contentItem: Text {
                            objectName: "dateText"
                            text: editForm.dateText
                            color: Theme.primary
                            font.pixelSize: Theme.fontSubtitle
                            font.bold: true
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.width: dateButton.visualFocus ? 2 : 0
                            border.color: Theme.primary
                        }
                        onClicked: sheet.pickDate()
                    }
                    Row {
                        Repeater {
                            model: [{label: "公历", lunar: false}, {label: "农历", lunar: true}]
                            delegate: FormChip {
                                required property var modelData
                                objectName: modelData.lunar ? "lunarSegment" : "solarSegment"
                                text: modelData.label
                                selected: editForm.lunar === modelData.lunar
                                onClicked: {
                                    if (!selected)
                                        editForm.toggleLunar(modelData.lunar)
                                }
                            }
                        }
                    }
                }

                SwitchRow {
                    objectName: "pinnedRow"
                    iconName: "push_pin"
                    label: "置顶"
                    hasSwitch: true
                    flag: editForm.pinned
                    onSwitched: on => editForm.pinned = on
                }
                SwitchRow {
                    objectName: "repeatRow"
                    iconName: "repeat"
                    label: "重复"
                    value: editForm.repeatLabel
                    onActivated: repeatSheet.open()
                }

                SwitchRow {
                    id: advanced
                    property bool expanded: false
                    objectName: "advancedRow"
                    iconName: expanded ? "expand_less" : "expand_more"
                    label: "进阶设置"
                    onActivated: expanded = !expanded
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: advanced.expanded
                    spacing: 0
                    SwitchRow {
                        objectName: "plusOneRow"
                        iconName: "looks_one"
                        label: "正数包含起始日（+1 天）"
                        hasSwitch: true
                        flag: editForm.plusOne
                        onSwitched: on => editForm.plusOne = on
                    }
                    SwitchRow {
                        objectName: "highlightRow"
                        iconName: "auto_awesome"
                        label: "高亮突出"
                        hasSwitch: true
                        flag: editForm.highlight
                        onSwitched: on => editForm.highlight = on
                    }
                    SwitchRow {
                        objectName: "featuredRow"
                        iconName: "visibility"
                        label: "在日子页外显"
                        hasSwitch: true
                        flag: editForm.featured
                        onSwitched: on => editForm.featured = on
                    }
                    PlainText {
                        objectName: "featuredHint"
                        Layout.fillWidth: true
                        Layout.leftMargin: 32
                        text: editForm.featuredHint
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        wrapMode: Text.Wrap
                    }
                }

                FieldLabel { text: "提醒" }
                SwitchRow {
                    objectName: "remindRow"
                    iconName: "notifications"
                    label: "提醒"
                    value: editForm.remindValue
                    onActivated: remindSheet.openAt(editForm.remindPickerDays)
                }

                FieldLabel { text: "颜色与图标" }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 6
                    rowSpacing: Theme.spacingS
                    columnSpacing: Theme.spacing2xs
                    Repeater {
                        model: editForm.colorCells
                        delegate: AbstractButton {
                            id: colorDot
                            required property var modelData
                            objectName: "color_" + (modelData.hex || "current")
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 58
                            Accessible.name: modelData.name
                            Accessible.checked: modelData.selected
                            contentItem: ColumnLayout {
                                spacing: Theme.spacing2xs
                                Rectangle {
                                    Layout.alignment: Qt.AlignHCenter
                                    implicitWidth: 32
                                    implicitHeight: 32
                                    radius: 16
                                    color: colorDot.modelData.color
                                    border.width: colorDot.modelData.selected || colorDot.visualFocus ? 3 : 0
                                    border.color: Theme.surfaceContainerLow
                                    Rectangle {
                                        anchors.fill: parent
                                        anchors.margins: -3
                                        radius: width / 2
                                        color: "transparent"
                                        visible: colorDot.modelData.selected || colorDot.visualFocus
                                        border.width: 2
                                        border.color: colorDot.modelData.color
                                    }
                                    MaterialIcon {
                                        anchors.centerIn: parent
                                        visible: colorDot.modelData.selected
                                        name: "check"
                                        size: 18
                                        color: "white"
                                    }
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    text: colorDot.modelData.name
                                    color: Theme.onSurfaceVariant
                                    font.pixelSize: Theme.fontLabel
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                }
                            }
                            onClicked: {
                                if (modelData.hex !== "")
                                    editForm.chooseColor(modelData.hex)
                            }
                        }
                    }
                }
                GridLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.spacingS
                    columns: 5
                    rowSpacing: Theme.spacingS
                    columnSpacing: Theme.spacing2xs
                    Repeater {
                        model: editForm.iconCells
                        delegate: AbstractButton {
                            id: iconDot
                            required property var modelData
                            objectName: "icon_" + modelData.key
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 64
                            Accessible.name: modelData.label
                            Accessible.checked: modelData.selected
                            contentItem: ColumnLayout {
                                spacing: Theme.spacing2xs
                                Rectangle {
                                    Layout.alignment: Qt.AlignHCenter
                                    implicitWidth: 40
                                    implicitHeight: 40
                                    radius: 12
                                    color: iconDot.modelData.selected
                                           ? Qt.rgba(editForm.tint.r, editForm.tint.g, editForm.tint.b, 0.16)
                                           : Theme.surfaceContainer
                                    border.width: iconDot.modelData.selected || iconDot.visualFocus ? 2 : 0
                                    border.color: editForm.tint
                                    MaterialIcon {
                                        anchors.centerIn: parent
                                        name: iconDot.modelData.icon
                                        size: 22
                                        color: editForm.tint
                                    }
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    text: iconDot.modelData.label
                                    color: Theme.onSurfaceVariant
                                    font.pixelSize: Theme.fontLabel
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                }
                            }
                            onClicked: editForm.chooseIcon(modelData.key)
                        }
                    }
                }
            }
        }

        EditSheetFooter {
            id: footer
            editSheet: sheet
            deletable: editForm.isEdit
            deleteTitle: "删除这条倒数日？"
            deleteQuestion: editForm.deleteQuestion
            saveLabel: editForm.saveLabel
            canSave: editForm.canSave
            onCancelClicked: sheet.confirmDiscard()
            onSaveClicked: editForm.save()
            onDeleteConfirmed: editForm.deleteMilestone()
        }
    }

    TaskDateDialog {
        id: dateDialog
        objectName: "dateDialog"
        onFinished: result => {
            if (typeof result === "string" && sheet.opened)
                editForm.pickDate(result)
        }
    }
    LunarPickerSheet {
        id: lunarSheet
        objectName: "lunarSheet"
        onFinished: result => {
            if (result && sheet.opened)
                editForm.chooseLunarDate(result.month, result.day)
        }
    }
    RemindWheelSheet {
        id: remindSheet
        objectName: "remindSheet"
        onFinished: result => {
            if (typeof result === "number" && sheet.opened)
                editForm.chooseRemindDays(result)
        }
    }
    RepeatPickerSheet {
        id: repeatSheet
        objectName: "repeatSheet"
        onFinished: result => {
            if (typeof result === "string" && sheet.opened)
                editForm.chooseRepeat(result)
        }
    }

    Later {
        id: later
    }
}

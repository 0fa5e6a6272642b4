import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Plan

// The sheet that creates or edits one plan task. openFor(taskId, dayKey) opens it: an empty id
// starts a new task on that day. The rules live in TaskEditForm; this file lays them out. While
// there are unsaved changes a tap outside the sheet or Escape asks before anything is lost.
AppSheet {
    id: sheet

    readonly property alias form: editForm
    readonly property bool dialogShown: footer.dialogShown || kindChangeDialog.visible || dateDialog.visible
                                        || timeDialog.visible || remindDialog.visible

    // False when the task is gone; the sheet then stays closed.
    function openFor(taskId, defaultDate) {
        if (!editForm.load(taskId || "", defaultDate || ""))
            return false
        open()
        return true
    }
    // "取消" and every attempt to dismiss: closes at once unless something would be lost.
    function confirmDiscard() {
        footer.confirmDiscard(editForm.dirty)
    }
    function openTimePicker(forEnd) {
        timeDialog.forEnd = forEnd
        timeDialog.open()
    }

    scrollControlled: true
    enableDrag: false
    // As wide as a centred dialog may be; a bottom sheet takes the window's width anyway.
    implicitWidth: 560
    closePolicy: editForm.dirty ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    defaultButton: footer.defaultButton
    popupsAbove: [dateDialog, timeDialog, remindDialog]

    onOpened: {
        if (!editForm.isEdit)
            titleField.forceActiveFocus()
    }
    onClosed: editForm.finish()

    TaskEditForm {
        id: editForm
        store: Services.store
        aiEntry: Services.aiQuickEntry
        onToastRequested: text => TopToast.show(text)
        onCloseRequested: sheet.done(true)
        onDiscardQuestionRequested: kindChangeDialog.open()
        // The fields show what the form holds: its first values and what AI quick entry filled in.
        onChanged: {
            if (titleField.text !== title)
                titleField.text = title
            if (noteField.text !== note)
                noteField.text = note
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

    component SectionLabel: PlainText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingXl
        color: Theme.onSurfaceVariant
        font.pixelSize: Theme.fontCaption
        wrapMode: Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 0

        ScrollView {
            id: scroller
            objectName: "fieldsScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: fields.implicitHeight
            contentWidth: availableWidth
            contentHeight: fields.implicitHeight
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            ScrollBar.vertical: AppScrollBar {}

            KeepFocusInView { flickable: scroller.contentItem as Flickable }

            ColumnLayout {
                id: fields
                width: scroller.availableWidth
                spacing: Theme.spacingXs

                PlainText {
                    objectName: "sheetHeading"
                    Layout.fillWidth: true
                    Layout.topMargin: sheet.bottomSheet ? Theme.spacing3xs : Theme.spacing4xl
                    Layout.leftMargin: Theme.spacing4xl
                    Layout.rightMargin: Theme.spacing4xl
                    Layout.bottomMargin: Theme.spacingS
                    text: editForm.heading
                    color: Theme.onSurface
                    font.pixelSize: Theme.fontTitle
                    font.bold: true
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacing4xl
                    Layout.rightMargin: Theme.spacing4xl
                    spacing: Theme.spacingXs

                    TextField {
                        id: titleField
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: "计划"
                        color: Theme.onSurface
                        placeholderTextColor: Theme.onSurfaceVariant
                        rightPadding: editForm.aiConfigured ? 48 : leftPadding
                        onTextEdited: editForm.title = text
                        onAccepted: editForm.save()

                        ToolButton {
                            objectName: "aiButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: editForm.aiConfigured && !editForm.recognizing
                            ToolTip.visible: hovered
                            ToolTip.text: "AI 识别输入框内容"
                            Accessible.name: "AI 识别输入框内容"
                            contentItem: MaterialIcon { name: "auto_awesome"; size: 22; color: Theme.primary }
                            onClicked: editForm.recognize()
                            FocusRing {}
                        }
                        BusyIndicator {
                            objectName: "aiBusy"
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spacingS
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            height: 28
                            visible: editForm.aiConfigured && editForm.recognizing
                            running: visible
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        MaterialIcon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: Theme.spacingXl
                            name: "notes"
                            size: 20
                        }
                        NoteArea {
                            id: noteField
                            objectName: "noteField"
                            Layout.fillWidth: true
                            // One line to three; longer notes scroll inside.
                            Layout.maximumHeight: topPadding + bottomPadding + 3 * font.pixelSize * 1.6
                            placeholderText: "备注"
                            color: Theme.onSurface
                            placeholderTextColor: Theme.onSurfaceVariant
                            wrapMode: TextEdit.Wrap
                            onTextChanged: {
                                if (text !== editForm.note)
                                    editForm.note = text
                            }
                        }
                    }

                    SectionLabel { text: "日期（留空=本周内完成）" }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        Repeater {
                            model: [{label: "今天", days: 0}, {label: "明天", days: 1}, {label: "下周", days: 7}]
                            delegate: FormChip {
                                required property var modelData
                                objectName: "dateChip" + modelData.days
                                text: modelData.label
                                selected: editForm.quickDateOffset === modelData.days
                                onClicked: editForm.chooseQuickDate(modelData.days)
                            }
                        }
                        FormChip {
                            objectName: "customDateChip"
                            text: editForm.customDateLabel
                            selected: editForm.isCustomDate
                            onClicked: {
                                if (editForm.tapCustomDate())
                                    dateDialog.openAt(editForm.datePickerFirst(), editForm.datePickerLast(),
                                                      editForm.datePickerInitial())
                            }
                        }
                    }

                    SectionLabel { text: "重复（不设置则仅一次）" }
                    PlainText {
                        objectName: "weeklyError"
                        Layout.fillWidth: true
                        visible: editForm.weeklyInvalid
                        text: "每周重复需要至少选择一天"
                        color: Theme.error
                        font.pixelSize: Theme.fontCaption
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        Repeater {
                            model: [{label: "不重复", mode: "none"}, {label: "每天", mode: "daily"},
                                    {label: "每周", mode: "weekly"}]
                            delegate: FormChip {
                                required property var modelData
                                objectName: "repeatChip_" + modelData.mode
                                text: modelData.label
                                selected: editForm.repeat === modelData.mode
                                onClicked: editForm.tapRepeat(modelData.mode)
                            }
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingXs
                        visible: editForm.repeat === "weekly"
                        Repeater {
                            model: ["一", "二", "三", "四", "五", "六", "日"]
                            delegate: FormChip {
                                required property string modelData
                                required property int index
                                objectName: "weekdayChip" + (index + 1)
                                implicitWidth: 40
                                text: modelData
                                selected: editForm.weekdays.indexOf(index + 1) >= 0
                                onClicked: editForm.tapWeekday(index + 1)
                            }
                        }
                    }

                    SectionLabel { text: "时间（留空=当天完成）" }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        FormChip {
                            objectName: "startChip"
                            text: editForm.start !== "" ? editForm.start : "开始时间"
                            selected: editForm.start !== ""
                            onClicked: {
                                if (editForm.tapTime(false))
                                    sheet.openTimePicker(false)
                            }
                        }
                        FormChip {
                            objectName: "endChip"
                            text: editForm.end !== "" ? editForm.end : "结束时间"
                            selected: editForm.end !== ""
                            onClicked: {
                                if (editForm.tapTime(true))
                                    sheet.openTimePicker(true)
                            }
                        }
                    }
                    PlainText {
                        objectName: "timeHint"
                        Layout.fillWidth: true
                        text: editForm.timeHint
                        color: editForm.timeInvalid ? Theme.error : Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                        wrapMode: Text.Wrap
                    }

                    SectionLabel { text: "提醒（结束时间前）" }
                    Flow {
                        Layout.fillWidth: true
                        spacing: Theme.spacingS
                        visible: editForm.end !== ""
                        Repeater {
                            model: editForm.remindChoices
                            delegate: FormChip {
                                required property var modelData
                                objectName: "remindChip" + modelData.minutes
                                text: modelData.label
                                selected: editForm.remind === modelData.minutes
                                onClicked: editForm.setRemind(modelData.minutes)
                            }
                        }
                        FormChip {
                            objectName: "customRemindChip"
                            text: editForm.customRemindLabel
                            selected: editForm.isCustomRemind
                            onClicked: remindDialog.open()
                        }
                    }
                    PlainText {
                        objectName: "remindHint"
                        Layout.fillWidth: true
                        Layout.bottomMargin: Theme.spacingS
                        visible: editForm.end === ""
                        text: editForm.remindHint
                        color: Theme.onSurfaceVariant
                        font.pixelSize: Theme.fontCaption
                    }
                }
            }
        }

        EditSheetFooter {
            id: footer
            editSheet: sheet
            deletable: editForm.isEdit
            deleteIcon: "delete"
            deleteTitle: "删除这个计划？"
            saveLabel: editForm.saveLabel
            canSave: editForm.canSave
            onCancelClicked: sheet.confirmDiscard()
            onSaveClicked: editForm.save()
            onDeleteClicked: footer.deleteQuestion = editForm.deleteQuestionText()
            onDeleteConfirmed: editForm.deleteTask()
        }
    }

    // AI quick entry recognised another kind of record while a task's edits were unsaved.
    ConfirmDialog {
        id: kindChangeDialog
        objectName: "kindChangeDialog"
        title: "放弃修改？"
        text: "未保存的修改会丢失。"
        cancelText: "继续编辑"
        confirmText: "放弃"
        onFinished: result => {
            if (Dialogs.consents(result) && sheet.opened)
                editForm.applyPendingPick()
            else
                editForm.dropPendingPick()
        }
    }
    TaskDateDialog {
        id: dateDialog
        objectName: "dateDialog"
        onFinished: result => {
            if (typeof result === "string")
                editForm.pickDate(result)
        }
    }
    TimePickerDialog {
        id: timeDialog
        objectName: "timeDialog"
        property bool forEnd: false
        onFinished: result => {
            if (typeof result === "string")
                editForm.pickTimeText(forEnd, result)
        }
    }
    RemindOffsetDialog {
        id: remindDialog
        objectName: "remindDialog"
        form: editForm
    }

    Later {
        id: later
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components

// The foot of an edit sheet: "删除" while an existing record is edited, then "取消" and the save
// button, with the questions before unsaved changes are dropped and before the record is deleted.
// An answer given after the sheet has closed does nothing.
RowLayout {
    id: footer

    required property AppSheet editSheet
    property bool deletable
    property string deleteIcon
    property alias deleteTitle: deleteDialog.title
    property alias deleteQuestion: deleteDialog.text
    property alias saveLabel: saveButton.text
    property alias canSave: saveButton.enabled
    // What Enter presses when no control takes it.
    readonly property alias defaultButton: saveButton
    readonly property bool dialogShown: discardDialog.visible || deleteDialog.visible

    signal cancelClicked()
    signal saveClicked()
    // Before the delete question is asked: its text may be set here.
    signal deleteClicked()
    signal deleteConfirmed()

    // Closes the sheet at once unless something would be lost, else asks first.
    function confirmDiscard(dirty) {
        if (dirty)
            discardDialog.open()
        else
            footer.editSheet.done(undefined)
    }

    Layout.fillWidth: true
    Layout.margins: Theme.spacing2xl
    Layout.leftMargin: Theme.spacing4xl
    Layout.rightMargin: Theme.spacing4xl
    spacing: Theme.spacingS

    DialogButton {
        objectName: "deleteButton"
        visible: footer.deletable
        text: "删除"
        iconName: footer.deleteIcon
        textColor: Theme.error
        onClicked: {
            footer.deleteClicked()
            deleteDialog.open()
        }
    }
    Item { Layout.fillWidth: true }
    DialogButton {
        objectName: "cancelButton"
        text: "取消"
        textColor: Theme.primary
        onClicked: footer.cancelClicked()
    }
    DialogButton {
        id: saveButton
        objectName: "saveButton"
        opacity: enabled ? 1 : 0.38
        fillColor: Theme.primary
        textColor: Theme.onPrimary
        onClicked: footer.saveClicked()
    }

    ConfirmDialog {
        id: discardDialog
        objectName: "discardDialog"
        title: "放弃修改？"
        text: "未保存的修改会丢失。"
        cancelText: "继续编辑"
        confirmText: "放弃"
        onFinished: result => {
            if (Dialogs.consents(result) && footer.editSheet.opened)
                footer.editSheet.done(undefined)
        }
    }
    ConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        confirmText: "删除"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result) && footer.editSheet.opened)
                footer.deleteConfirmed()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The items deleted from lists, newest first: each put back into its list or deleted for good,
// or the whole trash emptied. Redrawn after every store change. The dialogs belong to the sheet
// and hold the entry's id, so an entry whose row was rebuilt meanwhile is still the one acted on.
AppSheet {
    id: sheet

    readonly property alias trash: trash
    readonly property alias deleteDialog: deleteDialog
    readonly property alias clearDialog: clearDialog

    scrollControlled: true
    implicitWidth: 560

    function confirmPermanentDelete(itemId, title) {
        deleteDialog.itemId = itemId;
        deleteDialog.text = "「" + title + "」将被永久删除";
        deleteDialog.open();
    }

    ListTrashModel {
        id: trash
        store: Services.store
    }

    ConfirmDialog {
        id: deleteDialog
        objectName: "permanentDeleteDialog"
        property string itemId
        title: "永久删除这条？"
        confirmText: "永久删除"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result) && sheet.opened)
                trash.permanentlyDelete(itemId);
        }
    }

    ConfirmDialog {
        id: clearDialog
        objectName: "clearTrashDialog"
        title: "清空回收站？"
        text: "清空后无法找回"
        confirmText: "清空"
        destructive: true
        onFinished: result => {
            if (Dialogs.consents(result) && sheet.opened)
                trash.clear();
        }
    }

    contentItem: Pane {
        padding: Theme.spacing4xl
        topPadding: Theme.spacingS
        background: null

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingS

            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    Layout.fillWidth: true
                    text: "回收站"
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                }
                PlainText {
                    objectName: "trashCount"
                    text: trash.countText
                    font.pixelSize: Theme.fontLabel
                    color: Theme.onSurfaceVariant
                }
            }
            ColumnLayout {
                objectName: "trashEmpty"
                visible: trash.count === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacing4xl
                Layout.bottomMargin: Theme.spacing4xl
                spacing: Theme.spacingS
                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "delete_outline"
                    size: 34
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "回收站是空的"
                    font.pixelSize: Theme.fontBodySmall
                    color: Theme.onSurfaceVariant
                }
            }
            ListView {
                id: entries
                objectName: "trashList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, sheet.windowHeight * 0.55)
                visible: trash.count > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: trash
                ScrollBar.vertical: AppScrollBar {}
                delegate: RowLayout {
                    id: entry
                    required property string itemId
                    required property string title
                    required property string source
                    required property string dotColor
                    objectName: "trashEntry-" + itemId
                    width: entries.width
                    height: 56
                    spacing: Theme.spacingL

                    Rectangle {
                        width: 10
                        height: 10
                        radius: 5
                        color: entry.dotColor
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing3xs
                        PlainText {
                            Layout.fillWidth: true
                            text: entry.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.fontBody
                            color: Theme.onSurface
                        }
                        PlainText {
                            objectName: "trashSource"
                            Layout.fillWidth: true
                            text: entry.source
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.fontLabel
                            color: Theme.onSurfaceVariant
                        }
                    }
                    ToolButton {
                        objectName: "restoreEntry"
                        ToolTip.text: "恢复到原清单"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon { name: "restore"; size: 22; color: Theme.primary }
                        onClicked: {
                            // The next entry moves up under the pointer.
                            trash.restore(entry.itemId);
                            DoubleClickGuard.contentMoved();
                        }
                    }
                    ToolButton {
                        objectName: "deleteEntry"
                        ToolTip.text: "永久删除"
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon { name: "delete_forever"; size: 22; color: Theme.error }
                        onClicked: sheet.confirmPermanentDelete(entry.itemId, entry.title)
                    }
                }
            }
            Button {
                objectName: "clearTrash"
                Layout.fillWidth: true
                visible: trash.count > 0
                flat: true
                onClicked: clearDialog.open()
                contentItem: Row {
                    spacing: Theme.spacingXs
                    anchors.centerIn: parent
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "cleaning_services"
                        size: 18
                        color: Theme.error
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "清空回收站"
                        font.pixelSize: Theme.fontBody
                        color: Theme.error
                    }
                }
            }
        }
    }
}

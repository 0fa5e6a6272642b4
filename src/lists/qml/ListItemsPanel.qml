import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// One list's items in a plain column: the add field, the undone rows and the done part, with the
// quick-add sheet, the trash and the template library a button away. A right click on an undone
// row opens its five actions, which reach the row through its key.
Item {
    id: panel

    property string listId: "unfiled"
    readonly property alias items: itemsModel

    // Each returns the open sheet.
    function showQuickAdd() {
        return _openSheet("QuickAddSheet.qml", {initialListId: quickAdd.openingTargetId(Services.store, listId)});
    }
    function showTrash() { return _openSheet("ListTrashSheet.qml", {}); }
    function showTemplates() { return _openSheet("TemplateLibrarySheet.qml", {}); }

    function _openSheet(file, properties) {
        return Sheets.openPopup(Overlay.overlay, Qt.resolvedUrl(file), properties);
    }

    // The view's pill of an undone row; each entry acts on the row that holds the key when chosen.
    function showItemActions(rowItem, point) {
        const key = ItemRows.keyFor("detail", listId, rowItem.itemId);
        const act = method => () => {
            const target = ItemRows.find(key);
            if (target)
                target[method]();
        };
        pill.show(rowItem, point, [
            {icon: "check_circle_outline", label: "完成", onTap: act("toggleDoneViaMenu")},
            {icon: "sticky_note_2", label: "备注", onTap: act("showNoteSheet")},
            {icon: "calendar_today", label: rowItem.dateEntryLabel, onTap: act("showDatePicker")},
            {icon: "attach_file", label: "附件", onTap: act("showAttachmentSheet")},
            {icon: "local_fire_department", label: "删除", onTap: act("deleteViaMenu"), color: Theme.error},
        ]);
    }

    ListItemsModel {
        id: itemsModel
        store: Services.store
        listId: panel.listId
    }
    // For the target the quick-add sheet opens on.
    QuickAddForm { id: quickAdd }

    ActionsPill { id: pill }


    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.bottomMargin: 0
                PlainText {
                    objectName: "panelTitle"
                    Layout.fillWidth: true
                    text: itemsModel.listName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    font.bold: true
                    color: Theme.onSurface
                }
                ToolButton {
                    objectName: "openTemplates"
                    ToolTip.text: "灵感库"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon { name: "lightbulb"; size: 22 }
                    onClicked: panel.showTemplates()
                }
                ToolButton {
                    objectName: "openTrash"
                    ToolTip.text: "回收站"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon { name: "delete_outline"; size: 22 }
                    onClicked: panel.showTrash()
                }
                ToolButton {
                    objectName: "openQuickAdd"
                    ToolTip.text: "快速添加"
                    ToolTip.visible: hovered
                    contentItem: MaterialIcon { name: "add"; size: 22; color: Theme.primary }
                    onClicked: panel.showQuickAdd()
                }
            }
            InlineAddField {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                listId: panel.listId
            }
            Repeater {
                objectName: "itemRows"
                model: itemsModel
                delegate: ItemRow {
                    id: itemRow
                    required note
                    required date
                    required attachmentCount
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    listId: panel.listId
                    inDoneSection: done

                    TapHandler {
                        enabled: !itemRow.inDoneSection && !itemRow.busy
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => panel.showItemActions(itemRow, eventPoint.position)
                    }
                }
            }
            PlainText {
                objectName: "panelEmpty"
                visible: itemsModel.count === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                text: "还没有条目"
                color: Theme.onSurfaceVariant
            }
        }
    }
}

import QtQuick
import Veyra.Theme
import Veyra.Components
import Veyra.Lists

// The undone items of one list in display order, as rows that a drag reorders and that open the
// five-entry pill on a long press or a right click. `scope` keeps the all-lists view's rows apart
// from a detail's, so the same item has a row of its own in each.
MagnetReorder {
    id: rows

    required property string listId
    property string scope: "detail"
    // The most rows held, the first in display order; -1 for all.
    property alias limit: itemsModel.limit
    readonly property alias items: itemsModel

    objectName: "undoneRows"
    actionsFor: index => {
        const row = rows.itemAt(index);
        return row && !row.busy ? row.pillEntries() : [];
    }
    onReorder: (from, to) => itemsModel.reorder(from, to)
    model: ListItemsModel {
        id: itemsModel
        store: Services.store
        listId: rows.listId
        part: ListItemsModel.Undone
    }
    delegate: ItemRow {
        id: itemRow
        required note
        required date
        required attachmentCount
        required property int index
        width: rows.width
        listId: rows.listId
        scope: rows.scope
        longPressInterval: rows.longPressInterval

        Rectangle {
            visible: itemRow.index > 0
            x: 64
            width: parent.width - 64
            height: 1
            color: Theme.outlineVariant
        }
    }
}

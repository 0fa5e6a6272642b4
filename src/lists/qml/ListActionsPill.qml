import QtQuick
import Veyra.Theme
import Veyra.Components

// The pill of one of the user's lists: "编辑" and "删除", shown over the list's card or chip.
ActionsPill {
    id: pill

    signal editRequested(string listId)
    signal deleteRequested(string listId)

    // `point` is in the coordinates of `item`.
    function showFor(item, point, listId) {
        show(item, point, [
            {icon: "edit", label: "编辑", onTap: () => pill.editRequested(listId)},
            {icon: "delete_outline", label: "删除", color: Theme.error, onTap: () => pill.deleteRequested(listId)},
        ]);
    }
}

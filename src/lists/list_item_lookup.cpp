/*
 * Finds an item by scanning the store's lists and returns a copy of it.
 */
#include "lists/list_item_lookup.h"

namespace veyra {

std::optional<ListItem> listItemOf(const AppStore& store, const QString& listId, const QString& itemId)
{
    for (const TaskList& list : store.data().lists) {
        if (list.id != listId)
            continue;
        for (const ListItem& item : list.items) {
            if (item.id == itemId)
                return item;
        }
        // The first list with this id settles the search; later lists are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace veyra

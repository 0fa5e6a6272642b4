/*
 * Holds the target and runs the subclass hooks around each change of it.
 */
#include "lists/list_item_target.h"

#include "lists/list_item_lookup.h"

namespace veyra {

ListItemTarget::ListItemTarget(QObject* parent) : QObject(parent) {}

template <typename Value>
void ListItemTarget::retarget(Value& field, const Value& value)
{
    if (field == value)
        return;
    // The order matters: leaveTarget() still sees the old target, enterTarget() the new one, and
    // listeners hear of it only after both.
    leaveTarget();
    field = value;
    enterTarget();
    emit targetChanged();
}

void ListItemTarget::setStore(AppStore* store)
{
    QPointer<AppStore> next(store);
    retarget(_store, next);
}

void ListItemTarget::setListId(const QString& listId) { retarget(_listId, listId); }

void ListItemTarget::setItemId(const QString& itemId) { retarget(_itemId, itemId); }

std::optional<ListItem> ListItemTarget::item() const
{
    // The QPointer turns null when the store is destroyed.
    return _store ? listItemOf(*_store, _listId, _itemId) : std::nullopt;
}

} // namespace veyra

#include "lists/list_items_model.h"

namespace veyra {

ListItemsModel::ListItemsModel(QObject* parent) : QAbstractListModel(parent) {}

void ListItemsModel::setStore(AppStore* store)
{
    if (_store == store)
        return;
    disconnect(_storeChanges);
    _store = store;
    if (_store)
        _storeChanges = connect(_store, &AppStore::changed, this, &ListItemsModel::rebuild);
    rebuild();
    emit storeChanged();
}

void ListItemsModel::setListId(const QString& listId)
{
    if (_listId == listId)
        return;
    _listId = listId;
    rebuild();
    emit listIdChanged();
}

void ListItemsModel::rebuild()
{
    beginResetModel();
    const std::optional<TaskList> list = _store ? _store->listById(_listId) : std::nullopt;
    _listName = list ? list->name : QString();
    _items = list ? AppStore::undoneOf(*list) : QList<ListItem>();
    if (list) {
        for (const ListItem& item : list->items) {
            if (item.done)
                _items.append(item);
        }
    }
    endResetModel();
    emit rowsChanged();
}

int ListItemsModel::doneCount() const
{
    return int(std::count_if(_items.cbegin(), _items.cend(), [](const ListItem& item) { return item.done; }));
}

int ListItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ListItemsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ListItem& item = _items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case TitleRole:
        return item.title;
    case DoneRole:
        return item.done;
    case NoteRole:
        return item.note;
    case DateRole:
        return item.date;
    case AttachmentCountRole:
        return int(item.attached.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> ListItemsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"},       {DoneRole, "done"},
            {NoteRole, "note"},     {DateRole, "date"},         {AttachmentCountRole, "attachmentCount"}};
}

} // namespace veyra

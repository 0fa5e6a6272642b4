/*
 * Turns one list of the store into model rows and keeps a copy of that list for the name, colour
 * and progress. Changed properties and store changes all end in rebuild(), which gathers the rows,
 * cuts them to the limit and applies them. Only store changes go through follow(), which may put
 * off rows entering at the window's end.
 */
#include "lists/list_items_model.h"

#include "data/colors.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

ListItemsModel::ListItemsModel(QObject* parent) : KeyedRowModel<ListItem>(parent) {}

void ListItemsModel::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::lists, this, &ListItemsModel::follow)))
        return;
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

void ListItemsModel::setPart(Part part)
{
    if (_part == part)
        return;
    _part = part;
    rebuild();
    emit partChanged();
}

void ListItemsModel::setLimit(int limit)
{
    if (_limit == limit)
        return;
    _limit = limit;
    rebuild();
    emit limitChanged();
}

void ListItemsModel::componentComplete()
{
    _completing = false;
    rebuild();
}

void ListItemsModel::follow() { rebuild(Growth::later); }

void ListItemsModel::rebuild(Growth growth)
{
    // Between classBegin() and componentComplete() the setters only record their values;
    // componentComplete() then builds once from all of them.
    if (_completing)
        return;
    _list = _store ? _store->listById(_listId) : std::nullopt;
    QList<ListItem> rows;
    if (_list) {
        if (_part != Part::Done)
            rows = AppStore::undoneOf(*_list);
        if (_part != Part::Undone) {
            for (const ListItem& item : _list->items) {
                if (item.done)
                    rows.append(item);
            }
        }
    }
    // Counted before the cut, so a view can tell that more rows exist than are held.
    _available = int(rows.size());
    if (_limit >= 0) {
        rows.resize(std::min(rows.size(), qsizetype(_limit)));
        if (growth == Growth::later)
            rows.resize(heldPrefix(rows));
    }
    applyRows(rows);
    // Sent even if the rows are the same, because the list's name, colour or counts may have
    // changed.
    emit rowsChanged();
}

// Must run before applyRows(), as it compares with the rows still held. With a, b, c held and a
// limit of 3, ticking b in the undone part makes next a, c, d: the prefix is 2 and d waits. A new
// row ahead of the last held one comes in at once.
qsizetype ListItemsModel::heldPrefix(const QList<ListItem>& next)
{
    QSet<QString> held;
    for (const ListItem& row : this->rows())
        held.insert(row.id);
    qsizetype prefix = 0;
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (held.contains(next.at(row).id))
            prefix = row + 1;
    }
    // The flag lets several store changes within one event share a single queued rebuild. That
    // rebuild uses Growth::now, so it never defers again.
    if (prefix < next.size() && !_growthPending) {
        _growthPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _growthPending = false;
                rebuild(Growth::now);
            },
            Qt::QueuedConnection);
    }
    return prefix;
}

void ListItemsModel::reorder(int from, int to)
{
    if (_store && _list)
        _store->reorderListItem(_listId, from, to);
}

QColor ListItemsModel::listColor() const { return _list ? colorFromHex(_list->color) : QColor(); }

// Adding half the divisor rounds in integers: 1 of 8 gives 208 / 16 = 13, and 1 of 3 gives 203 / 6
// = 33.
int ListItemsModel::percentOf(int done, int total) { return total > 0 ? (200 * done + total) / (2 * total) : 0; }

double ListItemsModel::progress() const { return totalCount() > 0 ? double(doneCount()) / totalCount() : 0.0; }

QString ListItemsModel::progressText() const { return u"已完成 %1/%2"_s.arg(doneCount()).arg(totalCount()); }

QString ListItemsModel::percentText() const { return QString::number(percentOf(doneCount(), totalCount())) + u'%'; }

QVariant ListItemsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ListItem& item = rowAt(index.row());
    switch (role) {
    case ItemIdRole: return item.id;
    case TitleRole: return item.title;
    case DoneRole: return item.done;
    case NoteRole: return item.note;
    case DateRole: return item.date;
    case AttachmentCountRole: return int(item.attached.size());
    default: return {};
    }
}

QHash<int, QByteArray> ListItemsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {TitleRole, "title"}, {DoneRole, "done"},
            {NoteRole, "note"},     {DateRole, "date"},   {AttachmentCountRole, "attachmentCount"}};
}

} // namespace veyra

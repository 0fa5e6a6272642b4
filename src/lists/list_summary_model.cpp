/*
 * Summarises the store's lists as rows with undone and total counts, for the view chosen by the
 * kind. A change of store, kind or list data rebuilds the rows in full and applies them as one
 * set. The unfiled list is handled apart from the others: it comes first when shown, and gets its
 * own name and count text in data().
 */
#include "lists/list_summary_model.h"

#include "data/colors.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

ListSummaryRow summaryOf(const TaskList& list)
{
    // The undone count is derived: 5 items with 2 done give 3 undone.
    const int total = int(list.items.size());
    return {list.id, list.name, list.color, total - list.doneCount(), total};
}

} // namespace

ListSummaryModel::ListSummaryModel(QObject* parent) : KeyedRowModel<ListSummaryRow>(parent) {}

void ListSummaryModel::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::lists, this, &ListSummaryModel::rebuild)))
        return;
    rebuild();
    emit storeChanged();
}

void ListSummaryModel::setKind(Kind kind)
{
    if (_kind == kind)
        return;
    _kind = kind;
    rebuild();
    emit kindChanged();
}

void ListSummaryModel::rebuild()
{
    QList<ListSummaryRow> rows;
    if (_store) {
        const QString unfiledId = unfiledListId();
        // Chips leave the unfiled list out. Other kinds show it whenever it has items, even if
        // they are all done.
        if (_kind != Kind::Chips) {
            if (const std::optional<TaskList> unfiled = _store->unfiled(); unfiled && !unfiled->items.isEmpty())
                rows.append(summaryOf(*unfiled));
        }
        for (const TaskList& list : _store->data().lists) {
            // Skipped here so that the unfiled list cannot appear twice, or among the chips.
            if (list.id == unfiledId)
                continue;
            const ListSummaryRow row = summaryOf(list);
            // Groups drop a list with nothing undone; the other kinds keep it, even when empty.
            if (_kind != Kind::Groups || row.undone > 0)
                rows.append(row);
        }
    }
    if (applyRows(rows))
        emit countChanged();
}

QVariant ListSummaryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ListSummaryRow& row = rowAt(index.row());
    const bool unfiled = row.id == unfiledListId();
    switch (role) {
    case ListIdRole: return row.id;
    case NameRole: return unfiled ? u"未分类"_s : row.name;
    case ColorRole: return colorFromHex(row.color);
    case UnfiledRole: return unfiled;
    case UndoneCountRole: return row.undone;
    case TotalCountRole: return row.total;
    // A list "A" with 3 undone reads "A 3"; with none undone it is just "A".
    case ChipLabelRole: return row.undone > 0 ? u"%1 %2"_s.arg(row.name).arg(row.undone) : row.name;
    // With 2 of 5 undone, the unfiled list shows "2/5" and another list "共 2 项", which counts
    // undone items only.
    case CountTextRole: return unfiled ? u"%1/%2"_s.arg(row.undone).arg(row.total) : u"共 %1 项"_s.arg(row.undone);
    default: return {};
    }
}

QHash<int, QByteArray> ListSummaryModel::roleNames() const
{
    return {{ListIdRole, "listId"},           {NameRole, "name"},
            {ColorRole, "listColor"},         {UnfiledRole, "unfiled"},
            {UndoneCountRole, "undoneCount"}, {TotalCountRole, "totalCount"},
            {ChipLabelRole, "chipLabel"},     {CountTextRole, "countText"}};
}

} // namespace veyra

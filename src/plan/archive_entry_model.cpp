/*
 * Turns a list of maps into keyed rows and hands each map whole to the delegates, while the list
 * as given is kept beside the rows for readers of entries.
 */
#include "plan/archive_entry_model.h"

namespace veyra {

ArchiveEntryModel::ArchiveEntryModel(QString idField, QObject* parent)
    : KeyedRowModel<ArchiveEntryRow>(parent), _idField(std::move(idField))
{
}

void ArchiveEntryModel::setEntries(const QVariantList& entries)
{
    // The page controller builds its lists anew on every change, so an equal one must not disturb
    // the view.
    if (entries == _entries)
        return;
    QList<ArchiveEntryRow> rows;
    rows.reserve(entries.size());
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        rows.append({map.value(_idField).toString(), map});
    }
    // Set before the rows, so whoever reads entries while they change gets the new list.
    _entries = entries;
    applyRows(rows);
    emit entriesChanged();
}

QVariant ArchiveEntryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::UserRole)
        return {};
    return rowAt(index.row()).entry;
}

// The whole entry, named as the page's delegates name an entry of a plain list.
QHash<int, QByteArray> ArchiveEntryModel::roleNames() const { return {{Qt::UserRole, "modelData"}}; }

} // namespace veyra

/*
 * Builds cards from two sources: the partner's lists held by the sync service, and this user's
 * store, which lays pending edits over the co-edited ones. A change of either, or of the limit,
 * runs rebuild(), which brings the rows, the number available and the unverified mark up to date
 * together. Edits go the other way: coEditedRow() admits them, the store records them, and the
 * sync service is then asked to run.
 */
#include "lists/partner_lists_model.h"

#include "data/colors.h"
#include "platform/haptics.h"
#include "util/rewire.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

PartnerListsModel::PartnerListsModel(QObject* parent) : KeyedRowModel<PartnerListRow>(parent) {}

void PartnerListsModel::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &PartnerListsModel::rebuild))
        return;
    rebuild();
    emit storeChanged();
}

void PartnerListsModel::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &PartnerListsModel::rebuild))
        return;
    rebuild();
    emit syncChanged();
}

void PartnerListsModel::setLimit(int limit)
{
    if (_limit == limit)
        return;
    _limit = limit;
    // The rows are cut or filled before limitChanged, so its handlers find the cards that the new
    // limit allows.
    rebuild();
    emit limitChanged();
}

QList<TaskList> PartnerListsModel::sharedLists(const SyncService& sync)
{
    QList<TaskList> lists;
    // The test of partner also guards the dereference in the loop below.
    if (sync.status != CoupleStatus::bound || !sync.partner)
        return lists;
    for (const TaskList& list : sync.partner->data.lists) {
        // This looks at the partner's own items, before any pending edits are laid over them.
        if (list.shared && !list.items.isEmpty())
            lists.append(list);
    }
    return lists;
}

void PartnerListsModel::rebuild()
{
    QList<PartnerListRow> rows;
    const QList<TaskList> lists = _sync ? sharedLists(*_sync) : QList<TaskList>{};
    for (const TaskList& list : lists) {
        // A negative limit never stops the loop, and 0 holds no cards. With limit 2 and five lists
        // there are two rows, while available is 5.
        if (_limit >= 0 && rows.size() >= _limit)
            break;
        // Without a store a co-edited list still gets its card, with the partner's items as they
        // came; coEditedRow() then refuses edits to it.
        const bool coEdit = list.shareMode() == ListShareMode::coEdit;
        rows.append({list.id, u"%1 的「%2」"_s.arg(_sync->partnerName, list.name), list.color, coEdit,
                     coEdit && _store ? _store->coEditEffectiveItems(list) : list.items});
    }
    // Compared apart from the rows: with limit 2, a sixth list takes available from 5 to 6 while
    // both rows stay equal, and a view must still learn that there is more to show.
    const bool availableChanged = _available != lists.size();
    _available = int(lists.size());
    // applyRows() has to stand on the left: after a true availableChanged the || would skip it and
    // leave the old rows in place.
    if (applyRows(rows) || availableChanged)
        emit countChanged();
    if (const bool unverified = _sync && _sync->partnerUnverified(); unverified != _unverified) {
        _unverified = unverified;
        emit unverifiedChanged();
    }
}

// The search covers only the rows held, so a list beyond the limit takes no edits. A non-null
// result also promises a store, which is why callers use _store untested. The pointer leads into
// the rows and must not be kept past a rebuild.
const PartnerListRow* PartnerListsModel::coEditedRow(const QString& listId) const
{
    const auto found
        = std::find_if(rows().cbegin(), rows().cend(), [&](const PartnerListRow& row) { return row.id == listId; });
    return found != rows().cend() && found->coEdit && _store ? &*found : nullptr;
}

bool PartnerListsModel::addItem(const QString& listId, const QString& title)
{
    if (title.trimmed().isEmpty() || !coEditedRow(listId))
        return false;
    _store->coEditAddItem(listId, title);
    // Asked for only once the edit is in the store. The answer is dropped on purpose: true from
    // this method means recorded, not delivered.
    if (_sync)
        (void)_sync->syncNow(true);
    return true;
}

bool PartnerListsModel::toggleDone(const QString& listId, const QString& itemId)
{
    const PartnerListRow* row = coEditedRow(listId);
    if (!row)
        return false;
    // Found among the row's items, where pending edits are already applied, so the toggle starts
    // from the state on the card and not from the partner's older one.
    const auto shown
        = std::find_if(row->items.cbegin(), row->items.cend(), [&](const ListItem& item) { return item.id == itemId; });
    if (shown == row->items.cend())
        return false;
    // A copy: the store's change rebuilds the rows.
    const ListItem item = *shown;
    _store->coEditToggleItem(listId, item);
    Haptics::current().selectionClick();
    if (_sync)
        (void)_sync->syncNow(true);
    return true;
}

QVariant PartnerListsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PartnerListRow& row = rowAt(index.row());
    switch (role) {
    case ListIdRole: return row.id;
    case HeadingRole: return row.heading;
    case ColorRole: return colorFromHex(row.color);
    case CoEditRole: return row.coEdit;
    // All items count, not only the lines shown: 25 items with 7 done read "已完成 7/25".
    case CountTextRole: {
        // Read as the owner reads the same list in its detail, so both partners see one number.
        const auto done
            = std::count_if(row.items.cbegin(), row.items.cend(), [](const ListItem& item) { return item.done; });
        return u"已完成 %1/%2"_s.arg(done).arg(row.items.size());
    }
    case ItemsRole: {
        QVariantList lines;
        // first() demands a length within the list, hence the minimum: 5 items give 5 lines, 25
        // give 20. Date and note go out only as flags for whether there is one.
        for (const ListItem& item : row.items.first(std::min<qsizetype>(row.items.size(), shownItems)))
            lines.append(QVariantMap{{u"itemId"_s, item.id},
                                     {u"title"_s, item.title},
                                     {u"done"_s, item.done},
                                     {u"dated"_s, !item.date.isEmpty()},
                                     {u"noted"_s, !item.note.isEmpty()}});
        return lines;
    }
    // Exactly 20 items give no text; 21 give "… 共 21 条", the total and not the number left out.
    case MoreTextRole: return row.items.size() > shownItems ? u"… 共 %1 条"_s.arg(row.items.size()) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> PartnerListsModel::roleNames() const
{
    return {{ListIdRole, "listId"},       {HeadingRole, "heading"}, {ColorRole, "listColor"},  {CoEditRole, "coEdit"},
            {CountTextRole, "countText"}, {ItemsRole, "items"},     {MoreTextRole, "moreText"}};
}

} // namespace veyra

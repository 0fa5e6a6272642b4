#include "data/app_store.h"

#include "data/store_records.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "util/clock.h"

#include <algorithm>

namespace veyra {

namespace {

bool holdsItem(const TaskList& list, const QString& itemId)
{
    return std::any_of(list.items.cbegin(), list.items.cend(),
                       [&itemId](const ListItem& item) { return item.id == itemId; });
}

bool inTrash(const QList<TrashEntry>& trash, const QString& itemId)
{
    return std::any_of(trash.cbegin(), trash.cend(),
                       [&itemId](const TrashEntry& entry) { return entry.item.id == itemId; });
}

template <typename Records>
const auto* lastById(const Records& records, const QString& id)
{
    const auto found
        = std::find_if(records.crbegin(), records.crend(), [&id](const auto& record) { return record.id == id; });
    return found == records.crend() ? nullptr : &*found;
}

} // namespace

void AppStore::coEditAddItem(const QString& listId, const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    const ListItem added{.updatedAt = Clock::current().nowMs(), .id = _genId(), .title = trimmed};
    _data.coedits[listId].insert(added.id, added);
    _changed();
}

void AppStore::coEditToggleItem(const QString& listId, const ListItem& shown)
{
    ListItem toggled = shown;
    toggled.done = !shown.done;
    toggled.updatedAt = Clock::current().nowMs();
    _data.coedits[listId].insert(toggled.id, toggled);
    _changed();
}

QList<ListItem> AppStore::coEditEffectiveItems(const TaskList& ownerList) const
{
    const auto edits = _data.coedits.constFind(ownerList.id);
    if (edits == _data.coedits.cend() || edits->isEmpty())
        return ownerList.items;

    const qint64 now = Clock::current().nowMs();
    QList<ListItem> additions;
    for (const ListItem& edit : *edits) {
        if (!holdsItem(ownerList, edit.id) && now - edit.updatedAt <= coEditExpiryMs)
            additions.append(edit);
    }
    // In the order they were made.
    std::stable_sort(additions.begin(), additions.end(),
                     [](const ListItem& a, const ListItem& b) { return a.updatedAt < b.updatedAt; });

    QList<ListItem> shown = additions;
    for (const ListItem& item : ownerList.items)
        shown.append(edits->value(item.id, item));
    return shown;
}

void AppStore::_loadAppliedCoEdits()
{
    _appliedCoEdits.clear();
    if (_prefs)
        _appliedCoEdits = decodeTombstones(_prefs->text(prefsKeys::appliedCoEdits).valueOr(QString()).toUtf8())
                              .value_or(TombstoneMap());
}

void AppStore::_keepAppliedCoEdits(const CoEdits& partnerEdits, bool recorded)
{
    // Only edits the partner still holds can come again.
    const qsizetype before = _appliedCoEdits.size();
    _appliedCoEdits.removeIf([&partnerEdits](const QHash<QString, qint64>::iterator& it) {
        return std::none_of(partnerEdits.cbegin(), partnerEdits.cend(),
                            [&it](const QMap<QString, ListItem>& edits) { return edits.contains(it.key()); });
    });
    if ((recorded || _appliedCoEdits.size() != before) && _prefs)
        _prefs->setText(prefsKeys::appliedCoEdits, QString::fromUtf8(encodeTombstones(_appliedCoEdits)));
}

bool AppStore::applyCoEdits(const CoEdits& partnerEdits)
{
    const qint64 now = Clock::current().nowMs();
    bool changed = false;
    bool recorded = false;
    for (auto edits = partnerEdits.cbegin(); edits != partnerEdits.cend(); ++edits) {
        TaskList* list = _findList(edits.key());
        if (!list || !list->coEdit)
            continue;
        for (const ListItem& edit : *edits) {
            if (ListItem* item = store::findById(list->items, edit.id)) {
                if (item->updatedAt >= edit.updatedAt)
                    continue;
                // The partner keeps an edit until the owner's stamp reaches its own, which takes
                // as long as the partner's clock runs ahead: an edit met again is never applied
                // again, or it would undo every change the owner made since.
                const auto earlier = _appliedCoEdits.constFind(edit.id);
                if (earlier != _appliedCoEdits.cend() && *earlier >= edit.updatedAt) {
                    if (edit.updatedAt <= now) {
                        _touchItem(list->id, item->id);
                        item->updatedAt = now;
                        changed = true;
                    }
                    continue;
                }
                _appliedCoEdits.insert(edit.id, edit.updatedAt);
                recorded = true;
                // The partner changes what an item says and whether it is done; file paths from
                // another machine never enter the own items, and the stamp stays the owner's: the
                // change step stamps the item with the owner's clock.
                ListItem applied = edit;
                applied.attached = item->attached;
                applied.updatedAt = item->updatedAt;
                _touchItem(list->id, item->id);
                if (applied != *item) {
                    *item = std::move(applied);
                    changed = true;
                } else if (edit.updatedAt <= now) {
                    // Same content, newer edit: a stamp of now tells the partner it was seen, so
                    // it drops the edit. An edit stamped ahead of the own clock waits until the
                    // clock has passed it rather than carrying a future stamp into the document.
                    item->updatedAt = now;
                    changed = true;
                }
                continue;
            }
            // An item the owner deleted, or moved to the trash, stays gone.
            if (_tombs.contains(edit.id) || inTrash(_data.trash, edit.id))
                continue;
            const QList<ListItem*> undone = store::undoneItemsOf(*list);
            const qint64 sort = _frontSort(undone);
            _touchEach(undone, list->id);
            list->items.prepend(ListItem{.id = edit.id,
                                         .title = edit.title,
                                         .done = edit.done,
                                         .sort = sort,
                                         .note = edit.note,
                                         .date = edit.date});
            _touchItem(list->id, edit.id);
            _appliedCoEdits.insert(edit.id, edit.updatedAt);
            recorded = true;
            changed = true;
        }
    }
    _keepAppliedCoEdits(partnerEdits, recorded);
    if (changed)
        _changed();
    return changed;
}

void AppStore::pruneCoEdits(const AppData& partnerDocument)
{
    if (_data.coedits.isEmpty())
        return;
    const qint64 now = Clock::current().nowMs();
    CoEdits kept;
    bool dropped = false;
    for (auto edits = _data.coedits.cbegin(); edits != _data.coedits.cend(); ++edits) {
        const TaskList* list = lastById(partnerDocument.lists, edits.key());
        if (!list || !list->coEdit) {
            dropped = dropped || !edits->isEmpty();
            continue;
        }
        QMap<QString, ListItem> keptOfList;
        for (const ListItem& edit : *edits) {
            const ListItem* item = lastById(list->items, edit.id);
            const bool applied = item && item->updatedAt >= edit.updatedAt;
            const bool expired = !item && now - edit.updatedAt > coEditExpiryMs;
            if (applied || expired)
                dropped = true;
            else
                keptOfList.insert(edit.id, edit);
        }
        if (!keptOfList.isEmpty())
            kept.insert(edits.key(), keptOfList);
    }
    if (!dropped)
        return;
    _data.coedits = std::move(kept);
    _changed();
}

} // namespace veyra

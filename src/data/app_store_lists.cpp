/*
 * Edits the to-do lists, their items and the trash held in `_data`. A typical edit finds its
 * record, alters it in place, names the altered ids through the `_touch…` calls and then runs
 * `_changed`; deletions touch ids as well, although the record is gone by then. Deleted items move
 * to the trash with the id of their list, and a restore uses that id to put them back. Attachment
 * cleanup comes after `_changed`, when the removed records have already left the data. Pointers
 * into the lists hold only until the next insertion or removal.
 */
#include "data/app_store.h"

#include "data/store_records.h"
#include "util/clock.h"

#include <algorithm>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList attachmentsOf(const QList<ListItem>& items)
{
    QStringList paths;
    for (const ListItem& item : items)
        paths += item.attached;
    return paths;
}

QStringList attachmentsOf(const QList<TrashEntry>& entries)
{
    QStringList paths;
    for (const TrashEntry& entry : entries)
        paths += entry.item.attached;
    return paths;
}

// Whether a list, other than the one with `exceptId`, is named so.
bool nameTaken(const QList<TaskList>& lists, const QString& name, const std::optional<QString>& exceptId = std::nullopt)
{
    // Without `exceptId` the id comparison is true for every list, since a string never equals an
    // empty optional, so the name alone decides.
    return std::any_of(lists.cbegin(), lists.cend(),
                       [&](const TaskList& list) { return list.name == name && list.id != exceptId; });
}

// Takes every trash entry that holds the item out of the trash.
QList<TrashEntry> takeTrashEntriesOf(QList<TrashEntry>& trash, const QString& itemId)
{
    QList<TrashEntry> taken;
    // The index stays put after a take because the next entry slides into the gap: with entries X,
    // X, Y and X sought, index 0 is taken twice before Y moves it on.
    for (qsizetype i = 0; i < trash.size();) {
        if (trash[i].item.id == itemId)
            taken.append(trash.takeAt(i));
        else
            ++i;
    }
    return taken;
}

} // namespace

std::optional<TaskList> AppStore::listById(const QString& id) const { return _listAt.copy(_data.lists, id); }

std::optional<TaskList> AppStore::unfiled() const { return listById(unfiledListId()); }

// Hands out copies, so callers hold no pointers into the list's own items.
QList<ListItem> AppStore::undoneOf(const TaskList& list)
{
    QList<ListItem> undone;
    for (const ListItem* item : store::undoneItemsOf(list))
        undone.append(*item);
    return undone;
}

// Only a missing unfiled list causes a change; prepending it can move the other lists in memory,
// so list pointers taken earlier must be looked up again.
TaskList AppStore::ensureUnfiled()
{
    if (std::optional<TaskList> existing = unfiled())
        return *existing;
    _data.lists.prepend(TaskList{.id = unfiledListId(), .name = u"未分类"_s, .color = u"8A8A8A"_s});
    _touchList(unfiledListId());
    _changed();
    return _data.lists.first();
}

std::optional<TaskList> AppStore::addList(const QString& name, const QString& color)
{
    // Trimming comes before both checks, so " Work " clashes with an existing "Work" and a name of
    // spaces alone is refused.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || nameTaken(_data.lists, trimmed))
        return std::nullopt;
    _data.lists.append(TaskList{.id = _genId(), .name = trimmed, .color = color});
    _touchList(_data.lists.last().id);
    _changed();
    return _data.lists.last();
}

bool AppStore::addListWithItems(const ListTemplate& listTemplate, const QString& color)
{
    if (listTemplate.title.isEmpty() || nameTaken(_data.lists, listTemplate.title))
        return false;
    TaskList list{.id = _genId(), .name = listTemplate.title, .color = color};
    for (const QString& title : listTemplate.itemTitles)
        list.items.append(ListItem{.id = _genId(), .title = title});
    // All ids are touched before the move below, which leaves `list` without dependable contents.
    _touchList(list.id);
    for (const ListItem& item : list.items)
        _touchItem(list.id, item.id);
    _data.lists.append(std::move(list));
    _changed();
    return true;
}

// A blank name keeps the old one and still applies the colour, while a name held by another list
// cancels the whole update, colour included. Passing `id` to the check lets a list keep its own
// name.
void AppStore::updateList(const QString& id, const QString& name, const QString& color)
{
    TaskList* list = _findList(id);
    if (!list)
        return;
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) {
        if (nameTaken(_data.lists, trimmed, id))
            return;
        list->name = trimmed;
    }
    list->color = color;
    _touchList(id);
    _changed();
}

void AppStore::deleteList(const QString& id)
{
    if (id == unfiledListId())
        return;
    QStringList paths;
    // The predicate also gathers the attachment paths and touches the items, because both need the
    // list before it is erased. The items go with their list and get no trash entries.
    const qsizetype removed = _data.lists.removeIf([&](const TaskList& list) {
        if (list.id != id)
            return false;
        paths += attachmentsOf(list.items);
        for (const ListItem& item : list.items)
            _touchItem(id, item.id);
        return true;
    });
    _touchList(id);
    _changed();
    if (removed > 0)
        _cleanupAttachments(paths, itemAttachmentsFolder());
}

void AppStore::setListShared(const QString& id, bool shared)
{
    TaskList* list = _findList(id);
    if (!list)
        return;
    list->shared = shared;
    // Co-editing requires sharing: ending the sharing ends co-editing, and enabling co-editing in
    // `setListCoEdit` turns sharing on. Disabling co-editing leaves the list shared.
    if (!shared)
        list->coEdit = false;
    _touchList(id);
    _changed();
}

void AppStore::setListCoEdit(const QString& id, bool coEdit)
{
    TaskList* list = _findList(id);
    if (!list)
        return;
    list->coEdit = coEdit;
    if (coEdit)
        list->shared = true;
    _touchList(id);
    _changed();
}

void AppStore::addListItem(const QString& listId, const QString& title)
{
    TaskList* list = _findList(listId);
    const QString trimmed = title.trimmed();
    if (!list || trimmed.isEmpty())
        return;
    // Placed before inserting: the pointers of the undone set do not survive the insertion.
    const QList<ListItem*> undone = store::undoneItemsOf(*list);
    // Getting a front place may renumber the undone items, so they are touched along with the new
    // one.
    const qint64 sort = _frontSort(undone);
    _touchEach(undone, listId);
    list->items.prepend(ListItem{.id = _genId(), .title = trimmed, .sort = sort});
    _touchItem(listId, list->items.first().id);
    _changed();
}

void AppStore::setListItemDone(const QString& listId, const QString& itemId, bool done)
{
    TaskList* list = _findList(listId);
    if (!list)
        return;
    for (ListItem& item : list->items) {
        if (item.id == itemId)
            item.done = done;
    }
    _touchItem(listId, itemId);
    _changed();
}

void AppStore::setListItemDate(const QString& listId, const QString& itemId, const QString& dayKey)
{
    TaskList* list = _findList(listId);
    // An unknown list and an unknown item both end up as null here, and neither causes a change.
    ListItem* item = list ? store::findById(list->items, itemId) : nullptr;
    if (!item)
        return;
    item->date = dayKey;
    _touchItem(listId, itemId);
    _changed();
}

void AppStore::setListItemNote(const QString& listId, const QString& itemId, const QString& note)
{
    if (TaskList* list = _findList(listId)) {
        for (ListItem& item : list->items) {
            if (item.id == itemId)
                item.note = note.trimmed();
        }
        _touchItem(listId, itemId);
    }
    _changed();
}

void AppStore::setListItemAttached(const QString& listId, const QString& itemId, const QStringList& paths)
{
    if (TaskList* list = _findList(listId)) {
        for (ListItem& item : list->items) {
            if (item.id == itemId)
                item.attached = paths;
        }
        _touchItem(listId, itemId);
    }
    _changed();
}

void AppStore::deleteListItem(const QString& listId, const QString& itemId)
{
    TaskList* list = _findList(listId);
    if (!list)
        return;
    const auto found = std::find_if(list->items.cbegin(), list->items.cend(),
                                    [&itemId](const ListItem& item) { return item.id == itemId; });
    if (found == list->items.cend())
        return;
    // The item is moved out whole, attachments included, so that a restore can bring it back;
    // `found` is no longer valid after this.
    ListItem item = list->items.takeAt(found - list->items.cbegin());
    // One entry per item: an earlier entry of the same item makes way for the new one.
    const QList<TrashEntry> replaced = takeTrashEntriesOf(_data.trash, itemId);
    _data.trash.prepend(TrashEntry{.listId = listId, .item = std::move(item), .at = Clock::current().nowMs()});
    _touchTrashItem(itemId);
    _changed();
    // Only entries displaced from the trash give up their paths; the item just deleted is not
    // among them.
    if (!replaced.isEmpty())
        _cleanupAttachments(attachmentsOf(replaced), itemAttachmentsFolder());
}

// `from` and `to` are positions among the undone items, not indexes into `list->items`.
void AppStore::reorderListItem(const QString& listId, qsizetype from, qsizetype to)
{
    if (TaskList* list = _findList(listId))
        _reorderIn(store::undoneItemsOf(*list), from, to, listId);
}

bool AppStore::restoreTrashEntry(const QString& itemId)
{
    const auto found = std::find_if(_data.trash.cbegin(), _data.trash.cend(),
                                    [&itemId](const TrashEntry& entry) { return entry.item.id == itemId; });
    if (found == _data.trash.cend())
        return false;
    // A copy, because the entry itself is removed from the trash below and `found` goes with it.
    const TrashEntry entry = *found;
    // If the original list is gone, the item goes to the unfiled list, which is created when
    // needed; that creation runs its own change step while the entry is still in the trash.
    const QString targetId = listById(entry.listId) ? entry.listId : ensureUnfiled().id;
    takeTrashEntriesOf(_data.trash, itemId);
    // Looked up only now, since `ensureUnfiled` may have shifted the lists.
    TaskList* target = _findList(targetId);
    // Clears out an item with the same id, so the restore cannot leave two of them in the list.
    target->items.removeIf([&itemId](const ListItem& item) { return item.id == itemId; });

    ListItem item = entry.item;
    // A restored item returns as undone, whatever it was before, and takes the front place among
    // the undone ones.
    item.done = false;
    // Newer than the trash entry on every other device, so the restore wins their merge.
    item.updatedAt = Clock::current().nowMs();
    const QList<ListItem*> undone = store::undoneItemsOf(*target);
    item.sort = _frontSort(undone);
    _touchEach(undone, targetId);
    target->items.prepend(std::move(item));
    _touchItem(targetId, itemId);
    _changed();
    return true;
}

void AppStore::clearTrash()
{
    if (_data.trash.isEmpty())
        return;
    // Paths and ids are both read before `clear`, which discards the entries that hold them.
    const QStringList paths = attachmentsOf(_data.trash);
    for (const TrashEntry& entry : std::as_const(_data.trash))
        _touchTrashItem(entry.item.id);
    _data.trash.clear();
    _changed();
    _cleanupAttachments(paths, itemAttachmentsFolder());
}

bool AppStore::permanentlyDeleteTrash(const QString& itemId)
{
    // An empty result means the item was not in the trash, and the call ends without a change
    // step.
    const QList<TrashEntry> removed = takeTrashEntriesOf(_data.trash, itemId);
    if (removed.isEmpty())
        return false;
    _touchTrashItem(itemId);
    _changed();
    _cleanupAttachments(attachmentsOf(removed), itemAttachmentsFolder());
    return true;
}

} // namespace veyra

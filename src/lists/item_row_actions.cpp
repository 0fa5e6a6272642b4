/*
 * Carries out a row's acts on its item through the store, with toasts that can undo a tick or a
 * delete. A delete runs in two stages: beginDelete() marks the row busy, and finishDelete() queues
 * the removal once the burn has played. Destroying or retargeting the row in between queues it
 * too. The undo and the queued removal share one Deleting record, through which each learns how
 * far the other got.
 */
#include "lists/item_row_actions.h"

#include "platform/haptics.h"
#include "components/top_toast.h"
#include "util/dates.h"

#include <QTimer>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

PickerDays pickerDays()
{
    // In 2025 the range runs from 1 January 2020 to 1 January 2035.
    const int year = today().year();
    return PickerDays{QDate(year - 5, 1, 1), QDate(year + 10, 1, 1)};
}

} // namespace

ItemRowActions::ItemRowActions(QObject* parent) : ListItemTarget(parent) {}

ItemRowActions::~ItemRowActions()
{
    // After finishDelete() the removal is already queued on the store and outlives this object, so
    // only the pending state needs it here.
    if (_pending == Removal::pending)
        removeLater();
}

bool ItemRowActions::setDone(bool done)
{
    if (busy())
        return false;
    const std::optional<ListItem> shown = item();
    if (!shown)
        return false;
    store()->setListItemDone(listId(), itemId(), done);
    if (!done) {
        Haptics::current().lightImpact();
        return false;
    }
    // The undo names the item, never a copy of it: the row may stand in the done part by then.
    showTopToast(u"「"_s + shown->title + u"」已完成"_s, u"取消打勾"_s,
                 [store = QPointer(store()), listId = listId(), itemId = itemId()] {
                     if (store)
                         store->setListItemDone(listId, itemId, false);
                 });
    return true;
}

bool ItemRowActions::toggleDone()
{
    const std::optional<ListItem> shown = item();
    return shown && setDone(!shown->done);
}

bool ItemRowActions::beginDelete()
{
    if (busy() || !item())
        return false;
    // Each delete gets its own record, so its ids survive a retarget and an old toast cannot be
    // mistaken for a newer delete.
    _deleting = std::make_shared<Deleting>(Deleting{.listId = listId(), .itemId = itemId()});
    setPending(Removal::pending);
    Haptics::current().lightImpact();
    showTopToast(u"已移入回收站"_s, u"撤销"_s,
                 [self = QPointer(this), store = QPointer(store()), deleting = _deleting] {
                     // The flag stops a removal that is still queued. An item already in the trash
                     // is restored instead; otherwise the row is freed, provided it still stands
                     // at this same delete.
                     deleting->undone = true;
                     if (deleting->inTrash) {
                         if (store)
                             store->restoreTrashEntry(deleting->itemId);
                     } else if (self && self->_deleting == deleting) {
                         self->setPending(Removal::none);
                     }
                 });
    return true;
}

void ItemRowActions::enterTarget()
{
    // The target ids have already changed by now; the removal uses the ones kept in _deleting.
    if (_pending == Removal::pending)
        removeLater();
    setPending(Removal::none);
}

void ItemRowActions::finishDelete()
{
    if (_pending != Removal::pending)
        return;
    // Still busy: the row stays inert until the store's change takes it away.
    _pending = Removal::done;
    removeLater();
}

// The store's change removes the row: it runs once the caller (the row's burn, or the view
// dropping the row) has finished.
void ItemRowActions::removeLater() const
{
    if (!store())
        return;
    // With the store as context the timer is dropped if the store dies first. The lambda captures
    // nothing of this object, so it can run after the row is gone.
    QTimer::singleShot(0, store(), [store = QPointer(store()), deleting = _deleting] {
        if (!store || deleting->undone)
            return;
        store->deleteListItem(deleting->listId, deleting->itemId);
        deleting->inTrash = true;
    });
}

void ItemRowActions::setPending(Removal removal)
{
    const bool wasBusy = busy();
    _pending = removal;
    if (busy() != wasBusy)
        emit busyChanged();
}

void ItemRowActions::setDateKey(const QString& dayKey)
{
    if (!store() || busy())
        return;
    // Text that gives no valid date is stored as an empty string, which clears the date.
    store()->setListItemDate(listId(), itemId(), dateFromKey(dayKey).isValid() ? dayKey : QString());
}

QString ItemRowActions::dateLabel(const QString& dayKey)
{
    const QDate day = dateFromKey(dayKey);
    return day.isValid() ? u"%1/%2"_s.arg(day.month()).arg(day.day()) : QString();
}

QString ItemRowActions::dateEntryLabel(const QString& dayKey) { return dayKey.isEmpty() ? u"日期"_s : u"改日期"_s; }

QString ItemRowActions::pickerFirstKey() { return dateKey(pickerDays().first); }

QString ItemRowActions::pickerLastKey() { return dateKey(pickerDays().last); }

QString ItemRowActions::pickerOpeningKey(const QString& dayKey)
{
    return dateKey(pickerDays().openingDay(dateFromKey(dayKey)));
}

} // namespace veyra

/*
 * Adds a new task dated today from an existing one's fields, then asks for a sync; the star and
 * repeat mode are not carried over.
 */
#include "plan/copy_to_today.h"

#include "data/app_store.h"
#include "sync/sync_service.h"
#include "util/dates.h"

namespace veyra {

void copyTaskToToday(AppStore& store, SyncService* sync, const PlanTask& task)
{
    const PlanTask copy = store.addTask(dateKey(today()), task.title, TaskRepeatMode::none, {}, task.start, task.end,
                                        task.remindBefore);
    // addTask is given no note, so a second store call sets it on the new id.
    if (!task.note.isEmpty())
        store.updateTask(copy.id, task.note);
    if (sync)
        (void)sync->syncNow(true);
}

} // namespace veyra

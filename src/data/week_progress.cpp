/*
 * Keeps one week's totals by remembering what each counted task added. follow() takes a touched
 * task's old share off before adding its current one, so _stat stays the sum of _shares, while
 * recount() starts both afresh.
 */
#include "data/week_progress.h"

namespace veyra {

void WeekProgress::recount(const AppStore& store, QDate weekStart)
{
    _weekStart = weekStart;
    _stat = {};
    _shares.clear();
    for (const PlanTask& task : store.data().tasks)
        count(task.id, AppStore::weekStatOf(task, weekStart));
}

void WeekProgress::follow(const AppStore& store, QDate weekStart)
{
    const std::optional<QSet<QString>>& touched = store.stepTasks();
    if (!touched || weekStart != _weekStart) {
        recount(store, weekStart);
        return;
    }
    for (const QString& id : *touched) {
        if (const auto counted = _shares.constFind(id); counted != _shares.cend()) {
            _stat.done -= counted->done;
            _stat.total -= counted->total;
            _shares.erase(counted);
        }
        // A task no longer in the store was already subtracted above and adds nothing back.
        if (const std::optional<PlanTask> task = store.taskById(id))
            count(id, AppStore::weekStatOf(*task, _weekStart));
    }
}

void WeekProgress::count(const QString& id, AppStore::WeekStat share)
{
    if (share.total == 0)
        return;
    _stat.done += share.done;
    _stat.total += share.total;
    _shares.insert(id, share);
}

} // namespace veyra

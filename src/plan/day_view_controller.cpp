/*
 * Turns the store's tasks for one day key, and the partner's data, into the two row models the day
 * view shows. A full rebuild refreshes both models, while a rebuild for given task ids refreshes
 * the own rows alone. Both end in rebuildDone(), which closes reorder mode once the own section
 * has gone and emits the signal that the section and empty-card properties notify with. The own
 * model and _undoneCount change together in showOwn(), since row indexes below that count stand
 * for undone tasks.
 */
#include "plan/day_view_controller.h"

#include "util/dates.h"

#include <algorithm>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

DayViewController::DayViewController(QObject* parent) : PlanViewController(parent) {}

void DayViewController::setDayKey(const QString& dayKey)
{
    if (_dayKey == dayKey)
        return;
    _dayKey = dayKey;
    _day = dateFromKey(dayKey);
    // Ended before the rebuild, so that reorder mode of the old day does not carry over to the new
    // day's rows.
    setReorderMode(false);
    rebuild();
    emit dayKeyChanged();
}

bool DayViewController::ownSectionShown() const { return ownShown() && _own.count() > 0; }

QString DayViewController::emptyTitle() const
{
    return filter() == PlanFilter::Ta ? u"TA 这一天还没有安排"_s : u"这一天还没有安排"_s;
}

QString DayViewController::emptySubtitle() const
{
    return filter() == PlanFilter::Ta ? u"点上面的筛选可以切回全部"_s : u"点右下角「+」新建一件今天要做的事"_s;
}

// Ordered by the done state of the shown day, so that a repeating task the partner ticked that
// day goes with the done ones like a ticked one-off task.
QList<PlanTask> DayViewController::partnerTasksOn(const AppData& partner, const CalendarDay& day)
{
    QList<PlanTask> tasks;
    for (const PlanTask& task : partner.tasks) {
        if (!task.archived && task.occursOn(day))
            tasks.append(task);
    }
    // Start times compare as text, so a task without one gets 99:99 and sorts after 23:59 within
    // its group.
    const auto startKey = [](const PlanTask& task) { return task.start.isEmpty() ? u"99:99"_s : task.start; };
    std::stable_sort(tasks.begin(), tasks.end(), [&day, &startKey](const PlanTask& a, const PlanTask& b) {
        const bool aDone = a.isDoneOn(day);
        if (aDone != b.isDoneOn(day))
            return !aDone;
        if (a.starred != b.starred)
            return a.starred;
        return startKey(a) < startKey(b);
    });
    return tasks;
}

void DayViewController::reorder(int from, int to)
{
    if (_store)
        _store->reorderTaskOn(_dayKey, from, to);
}

void DayViewController::move(const QString& taskId, int step)
{
    if (_store)
        _store->moveTaskUpDown(_dayKey, taskId, step);
}

bool DayViewController::showsAnyOf(const QSet<QString>& taskIds) const
{
    if (!ownShown())
        return false;
    const CalendarDay day = AppStore::_parseKey(_dayKey);
    // An id already in the rows counts even if its task has since been deleted or moved to another
    // day, because its row must then go. An id not in the rows counts if its task now occurs on
    // the day, because a row must appear.
    return std::ranges::any_of(taskIds, [&](const QString& id) {
        if (_own.holds(id))
            return true;
        const std::optional<PlanTask> task = _store->taskById(id);
        return task && !task->archived && task->occursOn(day);
    });
}

QStringList DayViewController::pillActions(int index) const
{
    // Done rows start at _undoneCount and get no pill: with 2 undone tasks among 5 rows, index 2
    // gives an empty list.
    if (index < 0 || index >= _undoneCount)
        return {};
    return pillActionsFor(_own.taskAt(index));
}

QStringList DayViewController::pillActionsFor(const PlanTask& task)
{
    QStringList actions{u"edit"_s, task.starred ? u"unstar"_s : u"star"_s};
    // Moving a task that is already today's would change nothing.
    if (!task.repeats() && task.date != dateKey(today()))
        actions.append(u"moveToToday"_s);
    actions << u"archive"_s << u"delete"_s;
    return actions;
}

void DayViewController::rebuild()
{
    readCouple();
    showOwn(_store && ownShown() ? _store->tasksOn(_dayKey) : QList<PlanTask>{});
    const AppData* partner = shownPartnerData();
    _partner.setTasks(partner ? partnerTasksOn(*partner, _day) : QList<PlanTask>{}, _day);
    rebuildDone();
}

// Any other task of the day was shown before the step and is as it was; so is the partner's day.
void DayViewController::rebuildFor(const QSet<QString>& taskIds)
{
    // The shown ids join the touched ones because setTasks removes each row that the new list
    // lacks; asking for the touched ids alone would drop the rest of the day.
    QSet<QString> among = taskIds;
    _own.addIdsTo(among);
    showOwn(_store->tasksOn(_dayKey, among));
    rebuildDone();
}

void DayViewController::showOwn(QList<PlanTask> tasks)
{
    const int undoneCount = _own.setUndoneThenDone(std::move(tasks), _day);
    // The field is set before the signal goes out, so a handler that reads undoneCount gets the
    // new value.
    if (std::exchange(_undoneCount, undoneCount) != undoneCount)
        emit undoneCountChanged();
}

void DayViewController::rebuildDone()
{
    if (!ownSectionShown())
        setReorderMode(false);
    emit rebuilt();
}

} // namespace veyra

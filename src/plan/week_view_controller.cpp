/*
 * Turns the store's tasks and the partner's data into the undated list and the seven day rows of
 * one shown week. rebuild() reads everything anew, while rebuildFor() asks the store only about
 * the touched tasks and those already shown; both end in rebuildDone(). Reordering runs the other
 * way: it is handed to the store, and the lists here are left alone until the next rebuild.
 */
#include "plan/week_view_controller.h"

#include "data/week_task.h"
#include "plan/day_view_controller.h"
#include "util/dates.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

WeekViewController::WeekViewController(QObject* parent) : PlanViewController(parent), _weekStart(weekStartOf(today()))
{
    // Gives the seven rows their dates from the start, even with no store to read tasks from.
    rebuild();
}

QString WeekViewController::weekStartKey() const { return dateKey(_weekStart); }

void WeekViewController::setWeekStartKey(const QString& key)
{
    const QDate day = dateFromKey(key);
    // An unreadable key keeps the shown week, and so does another day of it: with the week of
    // Monday 16 March shown, 18 March changes nothing.
    if (!day.isValid() || weekStartOf(day) == _weekStart)
        return;
    _weekStart = weekStartOf(day);
    rebuild();
    emit weekStartKeyChanged();
}

QString WeekViewController::weekTitle() const
{
    // Compared with today's date at each call, but bindings ask again only on rebuilt().
    if (_weekStart == weekStartOf(today()))
        return u"本周计划"_s;
    return monthDay(_weekStart) + u" – "_s + monthDay(_weekStart.addDays(6));
}

bool WeekViewController::railShown() const
{
    for (int weekday = 0; weekday < _days.rowCount(); ++weekday) {
        if (_days.hasTasks(weekday))
            return true;
    }
    return false;
}

void WeekViewController::reorderWeek(int from, int to)
{
    if (_store)
        _store->reorderWeekTask(from, to);
}

void WeekViewController::moveWeek(const QString& taskId, int step)
{
    if (_store)
        _store->moveWeekTaskUpDown(taskId, step);
}

QStringList WeekViewController::weekPillActions(int index) const
{
    // The undone tasks come first in the list, so the count is also the first done index: with
    // three undone of five, index 3 gets no actions.
    if (index < 0 || index >= _weekUndoneCount)
        return {};
    return DayViewController::pillActionsFor(_weekTasks.taskAt(index));
}

void WeekViewController::reorderDay(const QString& dayKey, int from, int to)
{
    if (_store)
        _store->reorderTaskOn(dayKey, from, to);
}

// A task belongs to the week as the week's progress counts it: on one of its days, or as a task
// of that week.
bool WeekViewController::showsAnyOf(const QSet<QString>& taskIds) const
{
    if (!ownShown())
        return false;
    return std::ranges::any_of(taskIds, [&](const QString& id) {
        // The lists hold what was last shown and the store what is true now, so a task that has
        // left the week is caught here and one that has entered it by the check below.
        if (_weekTasks.holds(id) || _days.holdsOwn(id))
            return true;
        const std::optional<PlanTask> task = _store->taskById(id);
        return task && AppStore::weekStatOf(*task, _weekStart).total > 0;
    });
}

void WeekViewController::rebuild()
{
    readCouple();
    // When this is false, empty lists still go through below and clear the own tasks shown before.
    const bool withOwn = _store && ownShown();
    const AppData* partner = shownPartnerData();
    showWeekTasks(withOwn ? _store->weekTasks() : QList<PlanTask>{});

    // Read once, so that all seven days are compared with the same date even if midnight passes
    // meanwhile.
    const QDate now = today();
    std::array<QList<PlanTask>, 7> own;
    if (withOwn)
        own = _store->tasksOnWeek(_weekStart);
    QList<WeekDayModel::Day> days;
    for (int weekday = 0; weekday < 7; ++weekday) {
        // Calendar days: a week that changes its clocks still has seven distinct dates.
        WeekDayModel::Day day{.day = _weekStart.addDays(weekday), .today = false, .own = own[weekday], .partner = {}};
        day.today = day.day == now;
        if (partner) {
            const CalendarDay shown = day.day;
            for (const PlanTask& task : partner->tasks) {
                if (!task.archived && task.occursOn(shown))
                    day.partner.append(task);
            }
        }
        days.append(day);
    }
    _days.setDays(days);
    rebuildDone();
}

// Any other own task of the week was shown before the step and is as it was.
void WeekViewController::rebuildFor(const QSet<QString>& taskIds)
{
    // The answers replace the whole lists, so the ids already shown must be asked for too; with
    // the touched ids alone, every other row would vanish.
    QSet<QString> among = taskIds;
    _weekTasks.addIdsTo(among);
    _days.addOwnIdsTo(among);
    showWeekTasks(_store->weekTasks(among));
    _days.setOwnTasks(_store->tasksOnWeek(_weekStart, among));
    rebuildDone();
}

void WeekViewController::showWeekTasks(const QList<PlanTask>& tasks)
{
    QList<PlanTask> shown;
    for (const PlanTask& task : tasks) {
        if (belongsToWeek(task, _weekStart))
            shown.append(task);
    }
    // Undated tasks do not repeat: done on the week's Monday is done.
    _weekUndoneCount = _weekTasks.setUndoneThenDone(std::move(shown), _weekStart);
}

void WeekViewController::rebuildDone()
{
    // Ticking one of two undone tasks leaves nothing to reorder, so the mode ends here, before
    // views hear of the new lists.
    if (!reorderEnabled())
        setReorderMode(false);
    emit rebuilt();
}

} // namespace veyra

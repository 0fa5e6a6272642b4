#include "plan/week_view_controller.h"

#include "data/week_task.h"
#include "plan/day_view_controller.h"
#include "util/dates.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

WeekViewController::WeekViewController(QObject* parent) : PlanViewController(parent), _weekStart(weekStartOf(today()))
{
    rebuild();
}

QString WeekViewController::weekStartKey() const { return dateKey(_weekStart); }

void WeekViewController::setWeekStartKey(const QString& key)
{
    const QDate day = dateFromKey(key);
    if (!day.isValid() || weekStartOf(day) == _weekStart)
        return;
    _weekStart = weekStartOf(day);
    rebuild();
    emit weekStartKeyChanged();
}

QString WeekViewController::weekTitle() const
{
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
    if (index < 0 || index >= _weekUndone.count())
        return {};
    return DayViewController::pillActionsFor(_weekUndone.taskAt(index));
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
        if (_weekUndone.holds(id) || _weekDone.holds(id) || _days.holdsOwn(id))
            return true;
        const std::optional<PlanTask> task = _store->taskById(id);
        return task && AppStore::weekStatOf(*task, _weekStart).total > 0;
    });
}

void WeekViewController::rebuild()
{
    readCouple();
    const bool withOwn = _store && ownShown();
    const AppData* partner = shownPartnerData();

    QList<PlanTask> weekUndone;
    QList<PlanTask> weekDone;
    if (withOwn) {
        for (const PlanTask& task : _store->weekTasks()) {
            if (belongsToWeek(task, _weekStart))
                (task.done ? weekDone : weekUndone).append(task);
        }
    }
    _weekUndone.setTasks(weekUndone, _weekStart);
    _weekDone.setTasks(weekDone, _weekStart);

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
    if (!reorderEnabled())
        setReorderMode(false);
    emit rebuilt();
}

} // namespace veyra

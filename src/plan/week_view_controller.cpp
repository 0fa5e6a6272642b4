#include "plan/week_view_controller.h"

#include "plan/day_view_controller.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/rewire.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

WeekViewController::WeekViewController(QObject* parent) : QObject(parent), _weekStart(weekStartOf(today()))
{
    rebuild();
}

void WeekViewController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &WeekViewController::rebuild))
        return;
    rebuild();
    emit storeChanged();
}

void WeekViewController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &WeekViewController::rebuild))
        return;
    rebuild();
    emit syncChanged();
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

void WeekViewController::setFilter(Filter filter)
{
    if (_filter == filter)
        return;
    _filter = filter;
    rebuild();
    emit filterChanged();
}

QString WeekViewController::filterLabel() const
{
    return DayViewController::filterLabelFor(_filter, _partnerName);
}

bool WeekViewController::railShown() const
{
    for (int weekday = 0; weekday < _days.rowCount(); ++weekday) {
        if (_days.hasTasks(weekday))
            return true;
    }
    return false;
}

void WeekViewController::toggleReorderMode()
{
    if (!reorderEnabled())
        return;
    Haptics::current().selectionClick();
    setReorderMode(!_reorderMode);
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

void WeekViewController::rebuild()
{
    _paired = _sync && _sync->status == CoupleStatus::bound;
    _partnerName = _sync && !_sync->partnerName.isEmpty() ? _sync->partnerName : u"TA"_s;
    const bool withOwn = _store && ownShown();
    const bool withPartner = _paired && _sync->partner.has_value() && partnerShown();

    QList<PlanTask> weekUndone;
    QList<PlanTask> weekDone;
    if (withOwn) {
        for (const PlanTask& task : _store->weekTasks())
            (task.done ? weekDone : weekUndone).append(task);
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
        if (withPartner) {
            const CalendarDay shown = day.day;
            for (const PlanTask& task : _sync->partner->data.tasks) {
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

void WeekViewController::setReorderMode(bool on)
{
    if (_reorderMode == on)
        return;
    _reorderMode = on;
    emit reorderModeChanged();
}

} // namespace veyra

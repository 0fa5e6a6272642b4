#include "data/app_store.h"

#include "data/day_changes.h"
#include "data/store_records.h"
#include "data/week_task.h"
#include "util/dates.h"
#include "util/entity_ids.h"

#include <algorithm>
#include <ranges>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Start times compare as text; a task without one goes after every task with one.
QString startOrderKey(const PlanTask& task) { return task.start.isEmpty() ? u"99:99"_s : task.start; }

bool isWeekTask(const PlanTask& task) { return task.date.isEmpty() && !task.repeats(); }

// When the task was made, from its id; 0 for an id of another form (older data).
qint64 madeAt(const PlanTask& task) { return entityIdMicros(task.id).value_or(0); }

// Among tasks alike in every other key the newer comes first, as on the device that made it:
// the document's order tells nothing then, two devices that merged each other's tasks hold them
// in different orders. Tasks whose ids tell no time keep the document's order.
bool newerFirst(const PlanTask& a, const PlanTask& b) { return madeAt(a) > madeAt(b); }

// Order of the undone tasks of a day: manual place, star, start time.
bool siblingLess(const PlanTask& a, const PlanTask& b)
{
    if (const int manual = AppStore::compareManualSort(a.sort, b.sort))
        return manual < 0;
    if (a.starred != b.starred)
        return a.starred;
    if (const QString aStart = startOrderKey(a), bStart = startOrderKey(b); aStart != bStart)
        return aStart < bStart;
    return newerFirst(a, b);
}

// Order of the week tasks: undone first, manual place, star, title.
bool weekLess(const PlanTask& a, const PlanTask& b)
{
    if (a.done != b.done)
        return !a.done;
    if (const int manual = AppStore::compareManualSort(a.sort, b.sort))
        return manual < 0;
    if (a.starred != b.starred)
        return a.starred;
    if (a.title != b.title)
        return a.title < b.title;
    return newerFirst(a, b);
}

// Order of a day's tasks: undone first, then as siblings.
auto dayLess(const CalendarDay& day)
{
    return [&day](const PlanTask& a, const PlanTask& b) {
        const bool aDone = a.isDoneOn(day);
        if (aDone != b.isDoneOn(day))
            return !aDone;
        return siblingLess(a, b);
    };
}

template <typename Tasks>
auto tasksOfDay(Tasks&& tasks, const CalendarDay& day)
{
    return store::selectSorted(
        tasks, [&day](const PlanTask& task) { return !task.archived && task.occursOn(day); }, dayLess(day));
}

using WeekDays = std::array<CalendarDay, 7>;

// Calendar days: a week that changes its clocks still has seven distinct dates.
WeekDays daysOfWeek(QDate weekStart)
{
    return {weekStart,
            weekStart.addDays(1),
            weekStart.addDays(2),
            weekStart.addDays(3),
            weekStart.addDays(4),
            weekStart.addDays(5),
            weekStart.addDays(6)};
}

// Calls `occurs(weekday)` for each day of the week the task occurs on. A one-off task dated
// outside the week is passed over with two key comparisons, so a long history costs little.
template <typename Occurs>
void forEachDayOccurring(const PlanTask& task, const WeekDays& days, Occurs&& occurs)
{
    if (task.archived || (!task.repeats() && (task.date < days.front().key || task.date > days.back().key)))
        return;
    for (int weekday = 0; weekday < 7; ++weekday) {
        if (task.occursOn(days[weekday]))
            occurs(weekday);
    }
}

// Adds the task's occurrences in the week to `stat`.
void countInWeek(AppStore::WeekStat& stat, const PlanTask& task, QDate weekStart, const WeekDays& days)
{
    const auto count = [&stat](bool done) {
        ++stat.total;
        if (done)
            ++stat.done;
    };
    if (!task.archived && isWeekTask(task)) {
        if (belongsToWeek(task, weekStart))
            count(task.done);
    } else {
        forEachDayOccurring(task, days, [&](int weekday) { count(task.isDoneOn(days[weekday])); });
    }
}

template <typename Tasks>
auto undoneOn(Tasks& tasks, const CalendarDay& day)
{
    return store::selectSorted(
        tasks, [&day](const PlanTask& task) { return !task.archived && task.occursOn(day) && !task.isDoneOn(day); },
        siblingLess);
}

template <typename Tasks>
auto weekOrder(Tasks&& tasks)
{
    return store::selectSorted(
        tasks, [](const PlanTask& task) { return !task.archived && isWeekTask(task); }, weekLess);
}

QList<PlanTask*> weekUndone(QList<PlanTask>& tasks)
{
    QList<PlanTask*> undone = weekOrder(tasks);
    undone.removeIf([](const PlanTask* task) { return task->done; });
    return undone;
}

QList<PlanTask*> siblingUndoneOn(QList<PlanTask>& tasks, QDate day, bool week)
{
    return week ? weekUndone(tasks) : undoneOn(tasks, day);
}

// The undone siblings of a task: those of the week for a week task, otherwise those of its day.
// That day is the one the user acted on when given and the task occurs on it; otherwise the
// task's date, or today for a repeating task without one.
QList<PlanTask*> siblingUndone(QList<PlanTask>& tasks, const PlanTask& task, std::optional<QDate> shownDay)
{
    if (isWeekTask(task))
        return weekUndone(tasks);
    QDate day;
    if (shownDay && task.occursOn(*shownDay))
        day = *shownDay;
    else
        day = task.date.isEmpty() ? today() : AppStore::_parseKey(task.date);
    return undoneOn(tasks, day);
}

template <typename Tasks>
QList<PlanTask> copiesOf(const Tasks& pointers)
{
    QList<PlanTask> copies;
    copies.reserve(pointers.size());
    for (const PlanTask* task : pointers)
        copies.append(*task);
    return copies;
}

using WeekPicks = std::array<QList<const PlanTask*>, 7>;

// The tasks of each day of the week, each day in its order.
template <typename Tasks>
WeekPicks tasksOnWeekOf(const Tasks& tasks, QDate weekStart)
{
    const WeekDays days = daysOfWeek(weekStart);
    WeekPicks picked;
    for (const PlanTask& task : tasks)
        forEachDayOccurring(task, days, [&](int weekday) { picked[weekday].append(&task); });
    for (int weekday = 0; weekday < 7; ++weekday) {
        const auto less = dayLess(days[weekday]);
        std::stable_sort(picked[weekday].begin(), picked[weekday].end(),
                         [&less](const PlanTask* a, const PlanTask* b) { return less(*a, *b); });
    }
    return picked;
}

std::array<QList<PlanTask>, 7> copiesOf(const WeekPicks& picked)
{
    std::array<QList<PlanTask>, 7> week;
    for (int weekday = 0; weekday < 7; ++weekday)
        week[weekday] = copiesOf(picked[weekday]);
    return week;
}

// The records a list of pointers to them names.
constexpr auto dereferenced = std::views::transform([](const PlanTask* task) -> const PlanTask& { return *task; });

// Empty lists stay unallocated: Qt 6.4 compares an emptied list with a never-filled one through
// memcmp on a null pointer, which the record comparisons of the change step would run into.
QList<int> sortedWeekdays(QList<int> weekdays)
{
    if (weekdays.isEmpty())
        return {};
    std::sort(weekdays.begin(), weekdays.end());
    return weekdays;
}

// Weekdays mean something only for a weekly repeat; left on another task, reading the document
// back would turn it weekly.
void dropStaleWeekdays(PlanTask& task)
{
    if (task.repeatMode != TaskRepeatMode::weekly)
        task.repeatWeekdays = {};
}

// Sets the star and puts the task first (starred) or last (unstarred) among its undone siblings,
// renumbering them. A task done on that day is not among them; unstarred, it is numbered last.
// Returns the renumbered tasks, the task among them.
QList<PlanTask*> placeStarred(QList<PlanTask>& tasks, PlanTask& task, bool starred, std::optional<QDate> shownDay)
{
    task.starred = starred;
    QList<PlanTask*> siblings = siblingUndone(tasks, task, shownDay);
    siblings.removeAll(&task);
    if (starred)
        siblings.prepend(&task);
    else
        siblings.append(&task);
    AppStore::_renumber(siblings);
    return siblings;
}

// Moves the task one step within the given order, clamped to its ends, and renumbers the order.
// Returns the renumbered order; nothing when the task is not there or already at that end.
std::optional<QList<PlanTask*>> moveOneStep(QList<PlanTask*> tasks, const QString& id, int step)
{
    const auto found
        = std::find_if(tasks.cbegin(), tasks.cend(), [&id](const PlanTask* task) { return task->id == id; });
    if (found == tasks.cend())
        return std::nullopt;
    const qsizetype from = found - tasks.cbegin();
    const qsizetype to = std::clamp<qsizetype>(from + step, 0, tasks.size() - 1);
    if (to == from)
        return std::nullopt;
    tasks.move(from, to);
    AppStore::_renumber(tasks);
    return tasks;
}

} // namespace

QDate AppStore::_parseKey(const QString& key)
{
    const QDate epochDay(1970, 1, 1);
    const QStringList parts = key.split(u'-');
    if (parts.size() != 3)
        return epochDay;
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = parts[0].toInt(&yearOk);
    const int month = parts[1].toInt(&monthOk);
    const int day = parts[2].toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk)
        return epochDay;
    const QDate parsed = QDate(year, 1, 1).addMonths(month - 1).addDays(qint64(day) - 1);
    return parsed.isValid() ? parsed : epochDay;
}

std::optional<PlanTask> AppStore::taskById(const QString& id) const { return _taskAt.copy(_data.tasks, id); }

QList<PlanTask> AppStore::tasksOn(const QString& dayKey) const
{
    return copiesOf(_taskAt.remember(_data.tasks, tasksOfDay(_data.tasks, _parseKey(dayKey))));
}

QList<PlanTask> AppStore::tasksOn(const QString& dayKey, const QSet<QString>& among) const
{
    return copiesOf(tasksOfDay(_tasksAmong(among) | dereferenced, _parseKey(dayKey)));
}

std::array<QList<PlanTask>, 7> AppStore::tasksOnWeek(QDate weekStart) const
{
    const WeekPicks picked = tasksOnWeekOf(_data.tasks, weekStart);
    for (const QList<const PlanTask*>& day : picked)
        _taskAt.remember(_data.tasks, day);
    return copiesOf(picked);
}

std::array<QList<PlanTask>, 7> AppStore::tasksOnWeek(QDate weekStart, const QSet<QString>& among) const
{
    return copiesOf(tasksOnWeekOf(_tasksAmong(among) | dereferenced, weekStart));
}

QList<const PlanTask*> AppStore::_tasksAmong(const QSet<QString>& ids) const
{
    QList<qsizetype> places = _taskAt.locateAll(_data.tasks, ids);
    std::ranges::sort(places);
    QList<const PlanTask*> tasks;
    tasks.reserve(places.size());
    for (const qsizetype at : places)
        tasks.append(&_data.tasks.at(at));
    return tasks;
}

QList<PlanTask> AppStore::weekTasks() const { return copiesOf(_taskAt.remember(_data.tasks, weekOrder(_data.tasks))); }

QList<PlanTask> AppStore::weekTasks(const QSet<QString>& among) const
{
    return copiesOf(weekOrder(_tasksAmong(among) | dereferenced));
}

bool AppStore::allTodayDone() const
{
    const CalendarDay day = today();
    const auto tasks = tasksOfDay(_data.tasks, day);
    return !tasks.isEmpty()
           && std::all_of(tasks.begin(), tasks.end(), [&day](const PlanTask* task) { return task->isDoneOn(day); });
}

AppStore::WeekStat AppStore::weekStat(QDate weekStart) const { return weekStatOf(_data.tasks, weekStart); }

AppStore::WeekStat AppStore::weekStatOf(const QList<PlanTask>& tasks, QDate weekStart)
{
    WeekStat stat;
    const WeekDays days = daysOfWeek(weekStart);
    for (const PlanTask& task : tasks)
        countInWeek(stat, task, weekStart, days);
    return stat;
}

AppStore::WeekStat AppStore::weekStatOf(const PlanTask& task, QDate weekStart)
{
    WeekStat stat;
    countInWeek(stat, task, weekStart, daysOfWeek(weekStart));
    return stat;
}

PlanTask AppStore::addTask(const QString& dayKey, const QString& title, TaskRepeatMode repeatMode,
                           const QList<int>& repeatWeekdays, const QString& start, const QString& end,
                           qint64 remindBefore)
{
    PlanTask task{.id = _genId(),
                  .title = title,
                  .date = dayKey,
                  .repeatMode = repeatMode,
                  .repeatWeekdays = sortedWeekdays(repeatWeekdays),
                  .start = start,
                  .end = end,
                  .remindBefore = remindBefore};
    dropStaleWeekdays(task);
    _data.tasks.prepend(std::move(task));

    PlanTask& added = _data.tasks.first();
    const bool week = isWeekTask(added);
    const QDate day = week || added.date.isEmpty() ? today() : _parseKey(added.date);
    // The set holds the new task too; its 0 is ignored, but a renumbering numbers it as well.
    const QList<PlanTask*> siblings = siblingUndoneOn(_data.tasks, day, week);
    added.sort = _frontSort(siblings);
    _touchEach(siblings);
    _touchTask(added.id);
    _changed();
    return _data.tasks.first();
}

void AppStore::updateTask(const QString& id, const QString& note, const TaskChanges& changes,
                          std::optional<QDate> shownDay)
{
    PlanTask* task = _findTask(id);
    if (!task)
        return;
    _touchTask(id);
    if (changes.title)
        task->title = *changes.title;
    if (changes.date)
        task->date = *changes.date;
    if (changes.repeatMode)
        task->repeatMode = *changes.repeatMode;
    if (changes.repeatWeekdays)
        task->repeatWeekdays = sortedWeekdays(*changes.repeatWeekdays);
    dropStaleWeekdays(*task);
    if (changes.start)
        task->start = *changes.start;
    if (changes.end)
        task->end = *changes.end;
    if (changes.starred && *changes.starred != task->starred)
        _touchEach(placeStarred(_data.tasks, *task, *changes.starred, shownDay));
    task->note = note;
    if (changes.remindBefore)
        task->remindBefore = *changes.remindBefore;
    _changed();
}

void AppStore::deleteTask(const QString& id)
{
    _data.tasks.removeIf([&id](const PlanTask& task) { return task.id == id; });
    _touchTask(id);
    _changed();
}

void AppStore::archiveTask(const QString& id)
{
    if (PlanTask* task = _findTask(id)) {
        task->archived = true;
        _touchTask(id);
        _changed();
    }
}

void AppStore::restoreTask(const QString& id)
{
    if (PlanTask* task = _findTask(id)) {
        task->archived = false;
        _touchTask(id);
        _changed();
    }
}

void AppStore::setTaskStarred(const QString& id, bool starred, std::optional<QDate> shownDay)
{
    PlanTask* task = _findTask(id);
    if (!task)
        return;
    _touchEach(placeStarred(_data.tasks, *task, starred, shownDay));
    _changed();
}

void AppStore::setTaskDoneOn(const QString& id, QDate day, bool done)
{
    PlanTask* task = _findTask(id);
    if (!task)
        return;
    task->setDoneOn(day, done);
    const QString oldestKept = oldestKeptDoneDay();
    task->doneDates.removeIf([&oldestKept](const QString& key) { return key < oldestKept; });
    _touchTask(id);
    _changed();
}

void AppStore::moveTask(const QString& id, const QString& dayKey)
{
    if (PlanTask* task = _findTask(id)) {
        task->date = dayKey;
        _touchTask(id);
        _changed();
    }
}

void AppStore::moveTasksToToday(const QStringList& ids, QDate fromDay)
{
    const QString todayKey = dateKey(today());
    const QString fromKey = dateKey(fromDay);
    for (const QString& id : ids) {
        PlanTask* task = _findTask(id);
        if (!task)
            continue;
        _touchTask(id);
        if (!task->repeats()) {
            if (task->date == fromKey)
                task->date = todayKey;
        } else {
            task->doneDates.removeOne(fromKey);
        }
    }
    _changed();
}

void AppStore::reorderTaskOn(const QString& dayKey, qsizetype from, qsizetype to)
{
    _reorderIn(undoneOn(_data.tasks, _parseKey(dayKey)), from, to);
}

void AppStore::reorderWeekTask(qsizetype from, qsizetype to) { _reorderIn(weekUndone(_data.tasks), from, to); }

void AppStore::moveTaskUpDown(const QString& dayKey, const QString& id, int step)
{
    if (const auto moved = moveOneStep(undoneOn(_data.tasks, _parseKey(dayKey)), id, step)) {
        _touchEach(*moved);
        _changed();
    }
}

void AppStore::moveWeekTaskUpDown(const QString& id, int step)
{
    if (const auto moved = moveOneStep(weekUndone(_data.tasks), id, step)) {
        _touchEach(*moved);
        _changed();
    }
}

} // namespace veyra

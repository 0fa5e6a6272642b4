/*
 * Builds the history page's data as variant lists and maps: this week's undated tasks, and the
 * earlier days on which something was done, grouped by month. rebuild() clears and refills the
 * three containers; _days holds the same day maps as _months, keyed by date, so that an entry can
 * be looked up directly. The entry shown is not stored but worked out from the selected key on
 * each read. The marks in _added outlive rebuilds and set the added flag of each tile.
 */
#include "plan/history_page_controller.h"

#include "components/top_toast.h"
#include "data/week_task.h"
#include "plan/copy_to_today.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The entry is part of the mark because a repeating task has the same id on each day it was done:
// adding it from 2026-03-04 leaves its tile under 2026-03-03 unmarked.
QString rowKey(const QString& entryKey, const QString& taskId) { return entryKey + u'/' + taskId; }

QString dayTitle(QDate date) { return monthDay(date) + u' ' + weekdayCn(date); }

} // namespace

// This week's undated tasks: a done one belongs to the week of its last change in the zone of now.
HistoryPageController::HistoryPageController(QObject* parent) : QObject(parent)
{
    TodaySource::followLocalTimes(this, &HistoryPageController::rebuild);
}

void HistoryPageController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &HistoryPageController::rebuild))
        return;
    rebuild();
    emit storeChanged();
}

void HistoryPageController::setSync(SyncService* sync)
{
    if (_sync == sync)
        return;
    _sync = sync;
    emit syncChanged();
}

QList<HistoryDay> HistoryPageController::doneDays(const AppStore& store, QDate today)
{
    QList<HistoryDay> days;
    // Starts at 1, so today is left out: for 2026-03-31 the days run from 2026-03-30 back to
    // 2025-12-31.
    for (int back = 1; back <= daysBack; ++back) {
        // Calendar days: a day of 23 or 25 hours is still one day.
        const QDate date = today.addDays(-back);
        HistoryDay day{.date = date, .tasks = {}};
        for (const PlanTask& task : store.tasksOn(dateKey(date))) {
            if (task.isDoneOn(date))
                day.tasks.append(task);
        }
        if (!day.tasks.isEmpty())
            days.append(std::move(day));
    }
    return days;
}

QList<HistoryMonth> HistoryPageController::byMonth(const QList<HistoryDay>& days)
{
    QList<HistoryMonth> months;
    for (const HistoryDay& day : days) {
        const QString key = u"%1-%2"_s.arg(day.date.year()).arg(day.date.month());
        // Compares with the last group alone, so the days must come in date order, as doneDays
        // gives them; a month that came back after another would open a second group. The year in
        // the key keeps March 2025 apart from March 2026.
        if (months.isEmpty() || months.last().key != key)
            months.append({.key = key, .label = u"%1年%2月"_s.arg(day.date.year()).arg(day.date.month()), .days = {}});
        months.last().days.append(day);
    }
    return months;
}

void HistoryPageController::setSelectedKey(const QString& key)
{
    if (_selectedKey == key)
        return;
    // The key is stored even if no entry has it. shownKeyFor() then falls back, and the chosen day
    // shows once a rebuild lists it.
    _selectedKey = key;
    emit selectedKeyChanged();
    emit shownChanged();
}

QString HistoryPageController::shownKeyFor(const QString& selectedKey) const
{
    if (selectedKey == weekKey && !_weekTasks.isEmpty())
        return selectedKey;
    if (_days.contains(selectedKey))
        return selectedKey;
    // Both first() calls need a non-empty list. byMonth opens a month just when it has a day to
    // put in it, so a listed month has at least one day, and the first of the first month is the
    // newest.
    if (!_months.isEmpty())
        return _months.first().toMap().value(u"days"_s).toList().first().toMap().value(u"key"_s).toString();
    return _weekTasks.isEmpty() ? QString() : weekKey;
}

QVariantMap HistoryPageController::entry(const QString& key) const
{
    if (key == weekKey) {
        if (_weekTasks.isEmpty())
            return {};
        return {
            {u"title"_s, u"本周计划"_s}, {u"subtitle"_s, u"%1 项"_s.arg(_weekTasks.size())}, {u"tasks"_s, _weekTasks}};
    }
    const auto day = _days.constFind(key);
    if (day == _days.cend())
        return {};
    return {{u"title"_s, day->value(u"title"_s)},
            {u"subtitle"_s, u"完成 %1 项"_s.arg(day->value(u"count"_s).toInt())},
            {u"tasks"_s, day->value(u"tasks"_s)}};
}

QVariantMap HistoryPageController::tile(const QString& entryKey, const PlanTask& task, bool done) const
{
    return {{u"entryKey"_s, entryKey}, {u"taskId"_s, task.id},
            {u"title"_s, task.title},  {u"timeLabel"_s, task.timeLabel()},
            {u"done"_s, done},         {u"added"_s, _added.contains(rowKey(entryKey, task.id))}};
}

void HistoryPageController::addToToday(const QString& entryKey, const QString& taskId)
{
    // A mark already set ends the call before the store is touched, so a repeated tap adds no
    // second copy from the same entry.
    if (!_store || _added.contains(rowKey(entryKey, taskId)))
        return;
    const std::optional<PlanTask> task = _store->taskById(taskId);
    if (!task)
        return;
    // Marked first: the store's change notice rebuilds the rows.
    _added.insert(rowKey(entryKey, taskId));
    // No rebuild follows here: the tile's added flag is refreshed through the store's changed
    // signal, connected in setStore().
    copyTaskToToday(*_store, _sync, *task);
    showTopToast(u"已添加到今天"_s);
}

void HistoryPageController::rebuild()
{
    // Cleared before the store is checked, so that a store set to null leaves an empty page
    // instead of the old rows.
    _weekTasks.clear();
    _months.clear();
    _days.clear();
    if (_store) {
        const QDate thisWeek = weekStartOf(today());
        for (const PlanTask& task : _store->weekTasks()) {
            if (belongsToWeek(task, thisWeek))
                _weekTasks.append(tile(weekKey, task, task.done));
        }
        for (const HistoryMonth& month : byMonth(doneDays(*_store, today()))) {
            QVariantList days;
            for (const HistoryDay& day : month.days) {
                const QString key = dateKey(day.date);
                QVariantList tiles;
                // doneDays keeps the tasks for which isDoneOn(date) holds, so done is passed as
                // true; the week tiles above pass the task's own done field instead.
                for (const PlanTask& task : day.tasks)
                    tiles.append(tile(key, task, true));
                const QVariantMap entry{{u"key"_s, key},
                                        {u"title"_s, dayTitle(day.date)},
                                        {u"count"_s, int(day.tasks.size())},
                                        {u"tasks"_s, tiles}};
                _days.insert(key, entry);
                days.append(entry);
            }
            _months.append(QVariantMap{{u"label"_s, month.label}, {u"days"_s, days}});
        }
    }
    // Emitted once the containers are full, since handlers read them again. The shown entry
    // depends on them too, so it is announced even though the selected key has not changed.
    emit changed();
    emit shownChanged();
}

} // namespace veyra

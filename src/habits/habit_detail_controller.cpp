/*
 * Keeps the state of one habit's detail page. A new store, couple state, habit id, owner or day
 * leads to rebuild, which reads the habit again and derives statistics, heatmap and record list
 * from the same copy and the same today. The selection runs beside this: select holds one day key,
 * announces a change and starts the wait that clears it. The setters rebuild before they emit
 * their own signal, so listeners find the new data in place.
 */
#include "habit_detail_controller.h"

#include "data/colors.h"
#include "habit_days.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

HabitDetailController::HabitDetailController(DelayTimers& timers, QObject* parent)
    : QObject(parent), _selectionTimer(timers.create())
{
    TodaySource::follow(this, &HabitDetailController::rebuild);
    // Runs before a store is set, so even the empty habit gets a full grid. The painter reads
    // cells by position and needs them to exist.
    rebuild();
}

void HabitDetailController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::habits, this, &HabitDetailController::rebuild)))
        return;
    rebuild();
    emit storeChanged();
}

void HabitDetailController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &HabitDetailController::rebuild))
        return;
    rebuild();
    emit syncChanged();
}

void HabitDetailController::setHabitId(const QString& habitId)
{
    if (_habitId == habitId)
        return;
    _habitId = habitId;
    // rebuild keeps the old copy when the lookup fails, so without this reset an unknown id would
    // still show the previous habit.
    _habit = {};
    rebuild();
    emit habitIdChanged();
}

void HabitDetailController::setPartner(bool partner)
{
    if (_partner == partner)
        return;
    _partner = partner;
    // The same id is now looked up in the other person's habits, so the old copy must not survive
    // a failed lookup.
    _habit = {};
    rebuild();
    emit partnerChanged();
}

std::optional<Habit> HabitDetailController::findHabit() const
{
    if (!_partner)
        return _store ? _store->habitById(_habitId) : std::nullopt;
    // Without a couple state or a partner there is nothing to search, and rebuild then keeps what
    // it has.
    if (!_sync || !_sync->partner)
        return std::nullopt;
    const QList<Habit>& habits = _sync->partner->data.habits;
    const auto found = std::find_if(habits.cbegin(), habits.cend(), [&](const Habit& h) { return h.id == _habitId; });
    return found == habits.cend() ? std::nullopt : std::optional(*found);
}

void HabitDetailController::rebuild()
{
    // A failed lookup leaves the last copy, so a habit deleted while the page is open stays
    // readable. The figures below are still worked out anew, for the current day.
    if (std::optional<Habit> habit = findHabit())
        _habit = std::move(*habit);
    _today = today();
    _stats = HabitStats::of(_habit, _today);
    _heatmap = HabitHeatmap::of(_habit, _today);
    _records.setHabit(_habit, _today);
    emit rebuilt();
    // The day it names may have lost its record.
    emit selectionChanged();
}

QString HabitDetailController::title() const { return _partner ? u"TA 的习惯 · "_s + _habit.name : _habit.name; }

QColor HabitDetailController::habitColor() const { return colorFromHex(_habit.color); }

QVariantList HabitDetailController::statCells() const
{
    const auto cell = [](const QString& label, const QString& value) {
        return QVariantMap{{u"label"_s, label}, {u"value"_s, value}};
    };
    return {
        cell(u"总打卡"_s, QString::number(_stats.total)),
        cell(u"当前连续"_s, QString::number(_stats.currentStreak) + u" 天"_s),
        cell(u"最长连续"_s, QString::number(_stats.longestStreak) + u" 天"_s),
        cell(u"本月打卡"_s, QString::number(_stats.thisMonth)),
        cell(u"记录天数"_s, QString::number(_stats.recordDays)),
        cell(u"完成率"_s, QString::number(_stats.rate) + u"%"_s),
    };
}

QString HabitDetailController::historyTitle() const { return u"全部记录（%1）"_s.arg(_records.count()); }

QString HabitDetailController::heatmapTitle() const
{
    return _selected.isEmpty() ? u"近一年 · 点格子看日期"_s : selectionLabel(_habit, _selected, _today);
}

void HabitDetailController::select(const QString& dayKey)
{
    // Stopped even when the day stays the same, so picking it again prolongs the hold: picks at 0
    // s and 3 s clear at 7 s, not at 4 s.
    _selectionTimer->stop();
    if (_selected != dayKey) {
        _selected = dayKey;
        emit selectionChanged();
    }
    // Clearing comes back through select with an empty key, which starts no new wait, so the cycle
    // ends there.
    if (!dayKey.isEmpty())
        _selectionTimer->start(selectionHold, [this] { select({}); });
}

void HabitDetailController::toggleCell(const QString& dayKey) { select(dayKey == _selected ? QString() : dayKey); }

int HabitDetailController::pickRecord(const QString& dayKey)
{
    Haptics::current().selectionClick();
    select(dayKey);
    // Taken from the grid alone, whether or not the selection changed, so picking the selected row
    // again still yields its column.
    return _heatmap.columnOf(dayKey);
}

double HabitDetailController::scrollOffsetFor(int column, double viewWidth)
{
    return HabitHeatmap::scrollOffsetFor(column, viewWidth);
}

QString HabitDetailController::recordedKeyAt(double x, double y) const { return _heatmap.recordedKeyAt(x, y); }

} // namespace veyra

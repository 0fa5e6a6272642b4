/*
 * Gathers what the habits page shows and forwards its edits to the store. rebuild() is the one
 * place where the day, week, cards, counts, summary and partner name are worked out, and the
 * getters mostly hand out what it left. Edits do not touch that state themselves: they go to the
 * store, whose habit changes call rebuild() again. Changes of the sync service and of the local
 * day or zone lead there too. Between classBegin and componentComplete the property setters leave
 * the rebuild to componentComplete.
 */
#include "habits_page_controller.h"

#include "platform/haptics.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// A habit's first day is the one its creation moment falls on in the zone of now: a zone set on
// the same day may move it, and with it whether the day before counts as missed.
HabitsPageController::HabitsPageController(QObject* parent) : QObject(parent)
{
    // The models are members and children at once. Members are destroyed before the QObject base
    // deletes its children, and a destroyed child leaves its parent's list, so neither is deleted
    // twice.
    _cards.setParent(this);
    _partnerCards.setParent(this);
    TodaySource::followLocalTimes(this, &HabitsPageController::rebuild);
    rebuild();
}

void HabitsPageController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed,
                AppStore::onChangeOf(AppStore::Kind::habits, this, &HabitsPageController::rebuild)))
        return;
    rebuildWhenComplete();
    emit storeChanged();
}

void HabitsPageController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &HabitsPageController::rebuild))
        return;
    rebuildWhenComplete();
    emit syncChanged();
}

void HabitsPageController::componentComplete()
{
    _completing = false;
    rebuild();
}

void HabitsPageController::rebuildWhenComplete()
{
    if (!_completing)
        rebuild();
}

bool HabitsPageController::raiseLimit(int& limit, int count)
{
    // With 30 habits a limit of 24 becomes 48 and the next call changes nothing. The limit may
    // exceed the count; rebuild() clamps it.
    if (limit >= count)
        return false;
    limit += cardBatch;
    return true;
}

void HabitsPageController::takeMoreCards()
{
    if (!raiseLimit(_cardLimit, _habitCount))
        return;
    rebuildWhenComplete();
    emit cardLimitChanged();
}

void HabitsPageController::takeMorePartnerCards()
{
    if (raiseLimit(_partnerCardLimit, _partnerHabitCount))
        rebuildWhenComplete();
}

QStringList HabitsPageController::weekDayKeys() const
{
    QStringList keys;
    for (QDate day : _weekDays)
        keys.append(dateKey(day));
    return keys;
}

QStringList HabitsPageController::weekdayLabels() const { return veyra::weekdayLabels(); }

QStringList HabitsPageController::palette()
{
    return {u"3E6B4F"_s, u"789262"_s, u"549688"_s, u"1685A9"_s, u"425066"_s, u"A8D3DC"_s,
            u"D9B611"_s, u"FFA631"_s, u"F47983"_s, u"E4C6D0"_s, u"9D2933"_s, u"955539"_s};
}

QString HabitsPageController::partnerHeader() const { return _partnerName + u" 的习惯"_s; }

bool HabitsPageController::nameTaken(const QString& name) const
{
    if (!_store)
        return false;
    const QList<Habit>& habits = _store->data().habits;
    return std::any_of(habits.cbegin(), habits.cend(), [&](const Habit& habit) { return habit.name == name; });
}

bool HabitsPageController::nameTakenByOther(const QString& habitId, const QString& name) const
{
    if (!_store)
        return false;
    // nameTaken looks at every habit, the edited one included, so an unchanged name has to pass
    // before it is asked.
    const std::optional<Habit> own = _store->habitById(habitId);
    if (own && own->name == name)
        return false;
    return nameTaken(name);
}

void HabitsPageController::addHabit(const QString& name, const QString& color, const QString& time, bool reminder)
{
    if (_store)
        _store->addHabit(name, color, time, reminder);
}

void HabitsPageController::updateHabit(const QString& habitId, const QString& name, const QString& color,
                                       const QString& time, bool reminder)
{
    if (_store)
        _store->updateHabit(habitId, name, color, time, reminder);
}

void HabitsPageController::burnBegins() { Haptics::current().lightImpact(); }

void HabitsPageController::deleteHabit(const QString& habitId)
{
    if (_store)
        _store->deleteHabit(habitId);
}

void HabitsPageController::reorder(int from, int to)
{
    if (_store)
        _store->reorderHabit(from, to);
}

bool HabitsPageController::isDoneOn(const QString& habitId, const QString& dayKey) const
{
    const std::optional<Habit> habit = _store ? _store->habitById(habitId) : std::nullopt;
    return habit && habitRecordOn(*habit, dayKey) == HabitStatus::done;
}

QString HabitsPageController::tapDay(const QString& habitId, const QString& shownKey, bool locked)
{
    const QDate now = today();
    // The shown key is compared with _today before recheck(), which may rebuild and move _today
    // on. If the strip still marks the 4th as today when the 5th has begun, a tap on that cell
    // counts for the 5th; other cells keep their own day.
    const QString dayKey = shownKey == dateKey(_today) ? dateKey(now) : shownKey;
    // Every screen moves to the new day before the record is written.
    TodaySource::current().recheck();
    const bool wasDone = isDoneOn(habitId, dayKey);
    if (_store && !locked)
        _store->cycleHabitRecord(habitId, dateFromKey(dayKey));
    // Reading the record again tells whether the step led to done; a locked card or a missing
    // store leaves it as it was and ends in the haptic tap.
    if (!wasDone && isDoneOn(habitId, dayKey))
        return dayKey;
    Haptics::current().lightImpact();
    return {};
}

void HabitsPageController::undoCheckIn(const QString& habitId, const QString& dayKey)
{
    if (_store)
        _store->setHabitRecord(habitId, dateFromKey(dayKey), std::nullopt);
}

bool HabitsPageController::checkInToday(const QString& habitId)
{
    TodaySource::current().recheck();
    const QDate now = today();
    const QString key = dateKey(now);
    if (!_store || isDoneOn(habitId, key))
        return false;
    // One step only: a day without a record becomes done, while a miss becomes no record and the
    // result is false.
    _store->cycleHabitRecord(habitId, now);
    return isDoneOn(habitId, key);
}

QStringList HabitsPageController::pillActions(const QString& habitId) const
{
    if (!_store || !_store->habitById(habitId))
        return {};
    if (isDoneOn(habitId, dateKey(today())))
        return {u"edit"_s, u"delete"_s};
    return {u"edit"_s, u"checkIn"_s, u"delete"_s};
}

void HabitsPageController::rebuild()
{
    _today = today();
    _weekDays = weekDaysOf(_today);
    const QList<Habit> own = _store ? _store->habitsDisplay() : QList<Habit>{};
    _habitCount = int(own.size());
    _summary = WeekSummary::of(_store ? _store->data().habits : QList<Habit>{}, _weekDays);
    // QList::first needs a length within the list: a limit of 24 with 5 habits gives 5.
    _cards.setHabits(own.first(std::clamp(_cardLimit, 0, _habitCount)), _weekDays, _today);

    // Partner data alone is not enough: unless the status is bound, the list is empty and the
    // section disappears.
    const bool paired = _sync && _sync->status == CoupleStatus::bound && _sync->partner.has_value();
    _partnerName = _sync && !_sync->partnerName.isEmpty() ? _sync->partnerName : u"TA"_s;
    const QList<Habit> partner = paired ? _sync->partner->data.habits : QList<Habit>{};
    _partnerHabitCount = int(partner.size());
    _partnerCards.setHabits(partner.first(std::clamp(_partnerCardLimit, 0, _partnerHabitCount)), _weekDays, _today);
    emit rebuilt();
}

} // namespace veyra

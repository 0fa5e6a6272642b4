/*
 * Edits the store's habits and the status each one holds per day. The order shown is not the
 * stored order: it is computed from the manual sort and then the time, and positions passed in for
 * a reorder refer to it. An edit that goes through touches the habits it affects and ends with
 * _changed(), while rejected input returns before either.
 */
#include "data/app_store.h"

#include "data/store_records.h"
#include "util/dates.h"

#include <algorithm>

namespace veyra {

namespace {

// Display order among habits that have no manual place: those with a time first, by time.
bool comesBeforeByTime(const Habit& a, const Habit& b)
{
    // Two habits without a time compare false both ways and so tie, which a sort comparator must
    // allow.
    if (a.time.isEmpty() || b.time.isEmpty())
        return !a.time.isEmpty() && b.time.isEmpty();
    // This compares text, so "09:30" comes before "10:00" but an unpadded "9:30" would come after
    // it.
    return a.time < b.time;
}

bool displayLess(const Habit& a, const Habit& b)
{
    if (const int manual = AppStore::compareManualSort(a.sort, b.sort); manual != 0)
        return manual < 0;
    // Habits that tie on a nonzero sort are left equal here, so the stable sort in habitsDisplay
    // keeps their stored order.
    return a.sort == 0 && comesBeforeByTime(a, b);
}

} // namespace

void AppStore::addHabit(const QString& name, const QString& color, const QString& time, bool reminder)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    Habit habit{.id = _genId(), .name = trimmed, .color = color, .time = time, .remind = reminder};
    // Habits without a manual order show by their time: those are numbered in the order shown,
    // so the new habit is placed in front of them all.
    const QList<Habit*> others = store::selectSorted(
        _data.habits, [](const Habit&) { return true; }, displayLess);
    if (std::all_of(others.cbegin(), others.cend(), [](const Habit* other) { return other->sort == 0; }))
        _renumber(others);
    habit.sort = _frontSort(others);
    // These pointers lead into _data.habits, so they must be used before the prepend below, which
    // can move the elements.
    _touchEach(others);
    _touchHabit(habit.id);
    _data.habits.prepend(std::move(habit));
    _changed();
}

void AppStore::updateHabit(const QString& id, const QString& name, const QString& color, const QString& time,
                           bool reminder)
{
    Habit* habit = _findHabit(id);
    if (!habit)
        return;
    const QString trimmed = name.trimmed();
    const bool takenByAnother = std::any_of(_data.habits.cbegin(), _data.habits.cend(), [&](const Habit& other) {
        return other.id != id && other.name == trimmed;
    });
    // A name another habit holds abandons the whole update, colour, time and reminder included; a
    // blank name only keeps the old name.
    if (!trimmed.isEmpty() && takenByAnother)
        return;
    if (!trimmed.isEmpty())
        habit->name = trimmed;
    habit->color = color;
    habit->time = time;
    habit->remind = reminder;
    _touchHabit(id);
    _changed();
}

void AppStore::deleteHabit(const QString& id)
{
    _data.habits.removeIf([&id](const Habit& habit) { return habit.id == id; });
    _touchHabit(id);
    _changed();
}

void AppStore::reorderHabit(qsizetype from, qsizetype to)
{
    QList<Habit> order = habitsDisplay();
    if (from < 0 || to < 0 || from >= order.size() || to >= order.size() || from == to)
        return;
    // Moving 0 to 2 turns A, B, C into B, C, A.
    order.move(from, to);
    _renumber(store::pointersTo(order));
    _data.habits = std::move(order);
    // The numbered copy has been moved into the store, so pointers are taken afresh from there.
    _touchEach(store::pointersTo(_data.habits));
    _changed();
}

std::optional<Habit> AppStore::habitById(const QString& id) const { return _habitAt.copy(_data.habits, id); }

QList<Habit> AppStore::habitsDisplay() const
{
    QList<Habit> order = _data.habits;
    std::stable_sort(order.begin(), order.end(), displayLess);
    return order;
}

void AppStore::cycleHabitRecord(const QString& id, QDate day)
{
    Habit* habit = _findHabit(id);
    if (!habit || !day.isValid())
        return;
    _touchHabit(id);
    const QString key = dateKey(day);
    // Repeated calls for one day go from no record to done, to miss, and back to no record.
    const HabitStatus* current = habit->records.find(key);
    if (!current)
        habit->records.insert(key, HabitStatus::done);
    else if (*current == HabitStatus::done)
        habit->records.insert(key, HabitStatus::miss);
    else
        habit->records.remove(key);
    _changed();
}

void AppStore::setHabitRecord(const QString& id, QDate day, std::optional<HabitStatus> status)
{
    Habit* habit = _findHabit(id);
    if (!habit || !day.isValid())
        return;
    _touchHabit(id);
    // No status clears the day's record.
    if (status)
        habit->records.insert(dateKey(day), *status);
    else
        habit->records.remove(dateKey(day));
    _changed();
}

} // namespace veyra

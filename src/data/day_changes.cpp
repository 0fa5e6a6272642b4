/*
 * Stamps and merges the single days of tasks and habits. A record's days are first laid out as a
 * map from date key to a state and a stamp, where a cleared day is an entry without a state. On a
 * change, the map of the copy before is compared with the days the record holds now, which gives
 * the new stamps. In a merge, the maps of both copies are joined by the later stamp, and days and
 * stamps are written back from the joined map.
 */
#include "data/day_changes.h"

#include "util/dates.h"

namespace veyra {

namespace {

// The one state a task's day can be set to.
struct Done {
    // Two Done values are equal, so optional states differ only when one day is set and the other
    // cleared.
    friend bool operator==(Done, Done) = default;
};

// One copy's word on one day: the state it set (nothing for a cleared day) and when.
template <typename State>
struct DayWord {
    std::optional<State> state;
    qint64 stamp = 0;
    // The stamp counts too: a merge that brings nothing but a later stamp still changes the
    // winner.
    friend bool operator==(const DayWord&, const DayWord&) = default;
};

template <typename State>
using DayWords = QMap<QString, DayWord<State>>;

template <typename State>
DayWords<State> clearedDays(const DayStamps& stamps)
{
    DayWords<State> words;
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        words.insert(it.key(), {std::nullopt, it.value()});
    return words;
}

DayWords<Done> wordsOf(const PlanTask& task)
{
    // The cleared entries go in first and the done days replace them. With stamps {A: 5, B: 7},
    // done days B and C and updatedAt 9, A is cleared at 5, B done at 7 and C done at 9.
    DayWords<Done> words = clearedDays<Done>(task.dayStamps);
    for (const QString& day : task.doneDates)
        words.insert(day, {Done{}, task.dayStamps.value(day, task.updatedAt)});
    return words;
}

DayWords<HabitStatus> wordsOf(const Habit& habit)
{
    DayWords<HabitStatus> words = clearedDays<HabitStatus>(habit.dayStamps);
    for (const auto& [day, status] : habit.records)
        words.insert(day, {status, habit.dayStamps.value(day, habit.updatedAt)});
    return words;
}

template <typename State>
DayWords<State> laterWords(DayWords<State> winner, const DayWords<State>& other)
{
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        const auto own = winner.find(it.key());
        if (own == winner.end())
            winner.insert(it.key(), *it);
        else if (it->stamp > own->stamp || (it->stamp == own->stamp && !own->state && it->state))
            *own = *it;
    }
    return winner;
}

template <typename State>
DayStamps stampsOf(const DayWords<State>& words)
{
    DayStamps stamps;
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        stamps.insert(it.key(), it->stamp);
    return stamps;
}

// The stamps after a change: `now` for the days it set or cleared, the stamp before for the others.
template <typename State>
DayStamps changedStamps(const DayWords<State>& before, const DayWords<State>& after, qint64 now)
{
    DayStamps stamps = stampsOf(before);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend() || was->state != it->state)
            stamps.insert(it.key(), now);
    }
    // A day without a state was cleared before this change, so its stamp stays.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it->state && !after.contains(it.key()))
            stamps.insert(it.key(), now);
    }
    return stamps;
}

} // namespace

QString oldestKeptDoneDay() { return dateKey(today().addDays(-doneDatesKeptDays)); }

void stampChangedDays(const PlanTask& before, PlanTask& after, qint64 now)
{
    if (after.done != before.done)
        after.doneAt = after.done ? now : 0;
    else if (after.done && after.doneAt == 0)
        after.doneAt = before.updatedAt; // done no later than its last change

    // The zero stamps are not read: changedStamps compares states and takes its stamps from the
    // copy before or from `now`.
    DayWords<Done> held;
    for (const QString& day : after.doneDates)
        held.insert(day, {Done{}, 0});
    DayStamps stamps = changedStamps(wordsOf(before), held, now);
    // Relies on date keys sorting in date order. The oldest kept day itself stays, as lowerBound
    // gives the first key not below it.
    stamps.erase(stamps.cbegin(), stamps.lowerBound(oldestKeptDoneDay()));
    after.dayStamps = std::move(stamps);
}

void stampChangedDays(const Habit& before, Habit& after, qint64 now)
{
    DayWords<HabitStatus> held;
    for (const auto& [day, status] : after.records)
        held.insert(day, {status, 0});
    after.dayStamps = changedStamps(wordsOf(before), held, now);
}

std::optional<PlanTask> withLaterDays(const PlanTask& winner, const PlanTask& other)
{
    if (!winner.repeats())
        return std::nullopt;
    const DayWords<Done> own = wordsOf(winner);
    DayWords<Done> merged = laterWords(own, wordsOf(other));
    merged.erase(merged.cbegin(), merged.lowerBound(oldestKeptDoneDay()));
    // The map gives a day once, in key order, so a winner listing one day twice has two entries
    // against one here and is rewritten.
    QStringList done;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        if (it->state)
            done.append(it.key());
    }
    // A winner that lists a day twice is not taken for the merged days.
    if (merged == own && done.size() == winner.doneDates.size())
        return std::nullopt;
    PlanTask result = winner;
    result.doneDates = std::move(done);
    result.dayStamps = stampsOf(merged);
    return result;
}

std::optional<Habit> withLaterDays(const Habit& winner, const Habit& other)
{
    const DayWords<HabitStatus> own = wordsOf(winner);
    const DayWords<HabitStatus> merged = laterWords(own, wordsOf(other));
    if (merged == own)
        return std::nullopt;
    // The other copy's days first, in its order, then the winner's, as the days were checked in.
    Habit result = winner;
    result.records = {};
    // The state comes from the merged map and not from the copy, so a day that the other side
    // cleared later is left out.
    for (const Habit* copy : {&other, &winner}) {
        for (const auto& [day, status] : copy->records) {
            if (const std::optional<HabitStatus> state = merged.value(day).state)
                result.records.insert(day, *state);
        }
    }
    result.dayStamps = stampsOf(merged);
    return result;
}

} // namespace veyra

/*
 * Answers day questions about a habit from its records, which are looked up by date key: what a
 * cell shows, how many days are done, how a day is spelled. Marks, counts and the selection text
 * share habitRecordOn as their one lookup. Today comes in as an argument, so a caller that passes
 * one value gets labels and marks that agree; the clock is asked only for its time zone.
 */
#include "habit_days.h"

#include "util/clock.h"
#include "util/dates.h"
#include "util/entity_ids.h"

#include <QDateTime>

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// "今天" or "昨天" for those days' keys, else nothing.
std::optional<QString> nearDayName(const QString& dayKey, QDate today)
{
    if (dayKey == veyra::dateKey(today))
        return u"今天"_s;
    if (dayKey == veyra::dateKey(today.addDays(-1)))
        return u"昨天"_s;
    return std::nullopt;
}

// The key's numbers without leading zeros joined as `pattern` says, or the key as it is when it
// is not a real day.
QString spelledDay(const QString& dayKey, const QString& pattern)
{
    // The key of 1 March 2024 with the pattern "%1/%2/%3" gives "2024/3/1". Chained arg calls work
    // here because the inserted numbers bring no new % markers.
    const QDate day = dateFromKey(dayKey);
    return day.isValid() ? pattern.arg(day.year()).arg(day.month()).arg(day.day()) : dayKey;
}

} // namespace

QString dayMarkName(DayMark mark)
{
    switch (mark) {
    case DayMark::done: return u"done"_s;
    case DayMark::missed: return u"missed"_s;
    case DayMark::neutral: break;
    }
    return u"neutral"_s;
}

std::optional<HabitStatus> habitRecordOn(const Habit& habit, const QString& dayKey)
{
    // The status is copied out, so callers hold no pointer into the records.
    const HabitStatus* status = habit.records.find(dayKey);
    return status ? std::optional(*status) : std::nullopt;
}

std::optional<QDate> habitFirstDay(const Habit& habit)
{
    const std::optional<qint64> micros = entityIdMicros(habit.id);
    if (!micros)
        return std::nullopt;
    // The zone decides the date: an id made at 23:30 UTC belongs to the next day for a user at
    // UTC+8, where it is already 07:30.
    return QDateTime::fromMSecsSinceEpoch(*micros / 1000, Clock::current().zone()).date();
}

DayMark dayMark(const Habit& habit, QDate day, QDate today, HabitOwner owner)
{
    const std::optional<HabitStatus> status = habitRecordOn(habit, dateKey(day));
    if (status == HabitStatus::done)
        return DayMark::done;
    if (status == HabitStatus::miss)
        return DayMark::missed;
    // The order matters: a done or miss record has already won above, for the partner and for
    // future days too. Today stays neutral until it is over, since it can still be checked in.
    if (status || owner != HabitOwner::own || day >= today)
        return DayMark::neutral;
    const std::optional<QDate> firstDay = habitFirstDay(habit);
    // With a first day of the 10th, an empty 9th is neutral and an empty 10th is missed. When the
    // id tells no day, each past day without a record counts as missed.
    return firstDay && day < *firstDay ? DayMark::neutral : DayMark::missed;
}

QList<QDate> weekDaysOf(QDate day)
{
    const QDate monday = weekStartOf(day);
    QList<QDate> days;
    for (int offset = 0; offset < 7; ++offset)
        days.append(monday.addDays(offset));
    return days;
}

const QStringList& weekdayLabels()
{
    static const QStringList labels{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    return labels;
}

namespace {

int doneDaysAmongKeys(const Habit& habit, const QStringList& dayKeys)
{
    // An empty optional never equals a status, so days without a record are not counted.
    return int(std::ranges::count_if(
        dayKeys, [&habit](const QString& key) { return habitRecordOn(habit, key) == HabitStatus::done; }));
}

QStringList keysOf(const QList<QDate>& days)
{
    QStringList keys;
    keys.reserve(days.size());
    for (QDate day : days)
        keys.append(dateKey(day));
    return keys;
}

} // namespace

int doneDaysAmong(const Habit& habit, const QList<QDate>& days) { return doneDaysAmongKeys(habit, keysOf(days)); }

QString weekCountLabel(const Habit& habit, const QList<QDate>& weekDays)
{
    return u"本周 %1/7"_s.arg(doneDaysAmong(habit, weekDays));
}

WeekSummary WeekSummary::of(const QList<Habit>& habits, const QList<QDate>& weekDays)
{
    // The keys once for all habits: a document may hold thousands.
    const QStringList weekKeys = keysOf(weekDays);
    WeekSummary summary;
    for (const Habit& habit : habits) {
        summary.done += doneDaysAmongKeys(habit, weekKeys);
        // Seven is fixed, whatever the length of weekDays, so callers must pass one whole week.
        // Two habits with 3 and 2 done days give 5 of 14.
        summary.total += 7;
    }
    return summary;
}

QString WeekSummary::text() const { return u"本周打卡 %1/%2"_s.arg(done).arg(total); }

QString selectionLabel(const Habit& habit, const QString& dayKey, QDate today)
{
    const QString day = nearDayName(dayKey, today).value_or(spelledDay(dayKey, u"%1年%2月%3日"_s));
    const std::optional<HabitStatus> status = habitRecordOn(habit, dayKey);
    // The empty case is tested first because *status may only be read when there is a record.
    const QString state = !status ? u"未记录"_s : *status == HabitStatus::done ? u"已打卡"_s : u"错过"_s;
    return day + u" · "_s + state;
}

QString recordDayLabel(const QString& dayKey, QDate today)
{
    return nearDayName(dayKey, today).value_or(spelledDay(dayKey, u"%1/%2/%3"_s));
}

} // namespace veyra

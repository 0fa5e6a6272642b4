/*
 * Reduces the journal to the set of written dates and one mood per date, then answers the
 * calendar's questions from that summary: the streak, the days written in a month and the cells of
 * a month's grid. Months are also mapped to consecutive integers and back, so that paging is plain
 * arithmetic. Today is passed in by the caller and never read from the clock here.
 */
#include "journal/journal_month.h"

#include "data/colors.h"
#include "journal/moods.h"
#include "util/dates.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Six weeks of seven days. A month of 31 days that starts on a Sunday has six blanks before it and
// needs 37 cells, more than five weeks hold.
constexpr int gridCells = 42;

} // namespace

JournalDays JournalDays::of(const Journal& journal)
{
    JournalDays days;
    for (const auto& [key, entry] : journal) {
        const QString date = journalKeyDate(key);
        days.written.insert(date);
        // An entry whose key is the bare date takes precedence, wherever it stands in the journal.
        if (key == date && entry.mood)
            days.moods.insert(date, *entry.mood);
    }
    // A second pass, so that other entries only fill dates the first one left without a mood; the
    // `contains` test keeps the earliest of them.
    for (const auto& [key, entry] : journal) {
        const QString date = journalKeyDate(key);
        if (key != date && entry.mood && !days.moods.contains(date))
            days.moods.insert(date, *entry.mood);
    }
    return days;
}

bool JournalDays::has(QDate day) const { return written.contains(dateKey(day)); }

int writingStreak(const JournalDays& days, QDate today)
{
    // A day not yet written on does not break the streak: with entries on the 12th and 13th and
    // nothing today, the 14th, it is 2.
    QDate day = days.has(today) ? today : today.addDays(-1);
    int streak = 0;
    while (days.has(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

int writtenDaysInMonth(const JournalDays& days, QDate month)
{
    const QDate first(month.year(), month.month(), 1);
    int count = 0;
    // Counts dates, so two entries on one day add one.
    for (int d = 0; d < first.daysInMonth(); ++d)
        count += days.has(first.addDays(d)) ? 1 : 0;
    return count;
}

int monthIndexOf(QDate day) { return day.year() * 12 + day.month() - 1; }

QDate monthOfIndex(int index)
{
    // Rounds down for negative indexes too. 24320 gives 2026 and month 9; -1 gives year -1 and
    // month 12, where plain division would give year 0 and month 0.
    const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return QDate(year, index - year * 12 + 1, 1);
}

QList<MonthCell> monthCells(QDate month, QDate today, const JournalDays& days, const QList<Milestone>& marked)
{
    const QDate first(month.year(), month.month(), 1);
    const int firstWeekday = first.dayOfWeek(); // 1 for Monday … 7 for Sunday
    QList<MonthCell> cells;
    cells.reserve(gridCells);
    for (int cell = 0; cell < gridCells; ++cell) {
        // September 2026 starts on a Tuesday, weekday 2: cell 0 gives 0 and is blank, cell 1 gives
        // the 1st, cell 30 the 30th, and cell 31 is blank again.
        const int dayOfMonth = cell - firstWeekday + 2;
        if (dayOfMonth < 1 || dayOfMonth > first.daysInMonth()) {
            cells.append(MonthCell{});
            continue;
        }
        const QDate day(first.year(), first.month(), dayOfMonth);
        MonthCell shown;
        shown.day = dayOfMonth;
        shown.key = dateKey(day);
        shown.future = day > today;
        shown.today = day == today;
        shown.written = days.written.contains(shown.key);
        if (const auto mood = days.moods.constFind(shown.key); mood != days.moods.cend())
            shown.mood = *mood;
        for (const Milestone& milestone : marked) {
            if (milestone.occursOnDate(day)) {
                shown.milestoneColor = colorFromHex(milestone.color);
                break;
            }
        }
        cells.append(shown);
    }
    return cells;
}

QString spokenDay(const MonthCell& cell)
{
    // A blank cell has no key to read a date from.
    if (cell.day == 0)
        return {};
    const QDate day = dateFromKey(cell.key);
    QStringList parts{monthDay(day) + u" "_s + weekdayCn(day)};
    if (cell.today)
        parts << u"今天"_s;
    if (cell.written)
        parts << (cell.mood ? u"写了日记，心情"_s + moodLabel(cell.mood) : u"写了日记"_s);
    if (cell.milestoneColor.isValid())
        parts << u"有倒数日"_s;
    return parts.join(u"，"_s);
}

} // namespace veyra

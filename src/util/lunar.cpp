/*
 * Converts between solar days and lunar dates through a table with one row per lunar year. Each
 * row gives the Julian day the year starts on and its month lengths, so both directions count days
 * from that start. Months are addressed by their position in calendar order, where a leap month
 * takes a place of its own and shifts the later months by one.
 */
#include "util/lunar.h"

#include <algorithm>
#include <iterator>

namespace veyra {

namespace {

struct LunarYearRow {
    qint64 firstJulianDay; // month 1, day 1
    int leapMonth;         // 0 when the year has none
    unsigned longMonths;   // bit i: the (i+1)-th month in calendar order has 30 days
};

#include "util/lunar_table.inc"

// Follows from the row count, so the rows must be consecutive years without gaps.
constexpr int kTableLastYear = kTableFirstYear + int(std::size(kTableYears)) - 1;

int monthCount(const LunarYearRow& row) { return row.leapMonth == 0 ? 12 : 13; }

// With longMonths 0b101, positions 0 and 2 have 30 days and position 1 has 29.
int lengthAt(const LunarYearRow& row, int index) { return (row.longMonths >> index) & 1u ? 30 : 29; }

const LunarYearRow* rowOf(int year)
{
    if (year < kTableFirstYear || year > kTableLastYear)
        return nullptr;
    return &kTableYears[year - kTableFirstYear];
}

// The position of a month in its year's calendar order, or -1 when the year has no such month.
int indexOf(const LunarYearRow& row, int month, bool leap)
{
    if (month < 1 || month > 12)
        return -1;
    // With leap month 4, the ordinary month 4 is at position 3, the leap one at 4 and month 5 at
    // 5.
    if (leap)
        return row.leapMonth == month ? month : -1;
    const bool afterLeap = row.leapMonth != 0 && month > row.leapMonth;
    return afterLeap ? month : month - 1;
}

// The day after the year's last, so callers compare with it exclusively.
qint64 endJulianDay(const LunarYearRow& row)
{
    qint64 day = row.firstJulianDay;
    for (int i = 0; i < monthCount(row); ++i)
        day += lengthAt(row, i);
    return day;
}

} // namespace

int Lunar::firstYear() { return kTableFirstYear; }

int Lunar::lastYear() { return kTableLastYear; }

int Lunar::leapMonth(int year)
{
    const LunarYearRow* row = rowOf(year);
    return row ? row->leapMonth : 0;
}

std::optional<int> Lunar::monthDays(int year, int month, bool leap)
{
    const LunarYearRow* row = rowOf(year);
    const int index = row ? indexOf(*row, month, leap) : -1;
    if (index < 0)
        return std::nullopt;
    return lengthAt(*row, index);
}

std::optional<QDate> Lunar::toSolar(const LunarDate& date)
{
    const LunarYearRow* row = rowOf(date.year);
    const int index = row ? indexOf(*row, date.month, date.leap) : -1;
    if (index < 0 || date.day < 1 || date.day > lengthAt(*row, index))
        return std::nullopt;
    qint64 day = row->firstJulianDay;
    for (int i = 0; i < index; ++i)
        day += lengthAt(*row, i);
    // Day 1 is the month's first day itself, hence the minus one.
    return QDate::fromJulianDay(day + date.day - 1);
}

std::optional<LunarDate> Lunar::fromSolar(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    // The binary search relies on rows ascending by first day.
    const qint64 julianDay = day.toJulianDay();
    // The last year that starts on or before the day.
    const auto after = std::upper_bound(std::begin(kTableYears), std::end(kTableYears), julianDay,
                                        [](qint64 jd, const LunarYearRow& row) { return jd < row.firstJulianDay; });
    if (after == std::begin(kTableYears))
        return std::nullopt;
    const auto row = std::prev(after);
    // Catches days past the final table year, which the search would still assign to its row.
    if (julianDay >= endJulianDay(*row))
        return std::nullopt;

    qint64 offset = julianDay - row->firstJulianDay;
    int index = 0;
    // Ends within the year's months because the day was just shown to lie before the year's end.
    while (offset >= lengthAt(*row, index))
        offset -= lengthAt(*row, index++);
    // Reverses indexOf(): with leap month 4, position 3 is month 4, position 4 is leap month 4 and
    // position 5 is month 5.
    const bool afterLeap = row->leapMonth != 0 && index >= row->leapMonth;
    return LunarDate{.year = kTableFirstYear + int(row - std::begin(kTableYears)),
                     .month = afterLeap ? index : index + 1,
                     .leap = row->leapMonth != 0 && index == row->leapMonth,
                     .day = int(offset) + 1};
}

QString Lunar::yearName(int lunarYear)
{
    static constexpr char16_t stems[] = u"甲乙丙丁戊己庚辛壬癸";
    static constexpr char16_t branches[] = u"子丑寅卯辰巳午未申酉戌亥";
    // 4 CE opened a cycle with 甲子; the remainder is taken non-negative for years before it.
    const int place = ((lunarYear - 4) % 60 + 60) % 60;
    // For 2024 the place is 2020 % 60 = 40, so stem 0 and branch 4 give 甲辰.
    return QString(QChar(stems[place % 10])) + QChar(branches[place % 12]);
}

} // namespace veyra

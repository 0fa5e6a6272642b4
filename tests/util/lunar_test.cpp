/*
 * Checks the conversion between solar and lunar dates in three ways: against known calendar facts,
 * by walking the whole table from 1900 to 2100 for gaps, and with dates that must have no
 * counterpart. The last tests cover the sixty-year cycle of year names. PrintTo sits in the
 * namespace of LunarDate because GoogleTest finds it by argument-dependent lookup.
 */
#include "util/lunar.h"

#include <gtest/gtest.h>

#include <ostream>

namespace veyra {
// Readable failure messages for lunar dates.
void PrintTo(const LunarDate& date, std::ostream* out)
{
    *out << date.year << '/' << (date.leap ? "leap " : "") << date.month << '/' << date.day;
}
} // namespace veyra

using namespace veyra;

namespace {

// Facts of the published civil calendar, cross-checked against the solarlunar package (a table of
// its own, not the package the table is generated from).

TEST(LunarFacts, NewYearFallsOnThePublishedDay)
{
    struct Case {
        int year;
        QDate newYear;
    };
    const Case cases[] = {
        {2020, {2020, 1, 25}}, {2021, {2021, 2, 12}}, {2022, {2022, 2, 1}},  {2023, {2023, 1, 22}},
        {2024, {2024, 2, 10}}, {2025, {2025, 1, 29}}, {2026, {2026, 2, 17}}, {2027, {2027, 2, 6}},
        {2028, {2028, 1, 26}}, {2029, {2029, 2, 13}}, {2030, {2030, 2, 3}},  {2031, {2031, 1, 23}},
        {2032, {2032, 2, 11}}, {2033, {2033, 1, 31}}, {2034, {2034, 2, 19}}, {2035, {2035, 2, 8}},
    };
    for (const Case& c : cases) {
        // Each row is checked in both directions, so an error in only one of the conversions shows
        // as well.
        const LunarDate newYear{.year = c.year, .month = 1, .leap = false, .day = 1};
        EXPECT_EQ(Lunar::toSolar(newYear), c.newYear) << c.year;
        EXPECT_EQ(Lunar::fromSolar(c.newYear), newYear) << c.year;
        // New Year's Eve is the last day of the previous year's twelfth month.
        const std::optional<LunarDate> eve = Lunar::fromSolar(c.newYear.addDays(-1));
        ASSERT_TRUE(eve) << c.year;
        EXPECT_EQ(eve->year, c.year - 1);
        EXPECT_EQ(eve->month, 12);
        // The twelfth month may have 29 or 30 days, so the eve is compared with the month's own
        // length. Passing eve->leap picks the right month should the twelfth be the leap one.
        EXPECT_EQ(eve->day, Lunar::monthDays(c.year - 1, 12, eve->leap));
    }
}

TEST(LunarFacts, LeapMonthsSitWhereThePublishedCalendarPutsThem)
{
    struct Case {
        int year;
        // A leap month carries the number of the regular month it follows: in 2023 the leap second
        // month begins on 22 March, after the regular second month.
        int leapMonth;
        int leapDays;
        QDate leapStart;
    };
    const Case cases[] = {
        {2017, 6, 30, {2017, 7, 23}},   {2020, 4, 29, {2020, 5, 23}}, {2023, 2, 29, {2023, 3, 22}},
        {2025, 6, 29, {2025, 7, 25}},   {2028, 5, 29, {2028, 6, 23}}, {2031, 3, 29, {2031, 4, 22}},
        {2033, 11, 29, {2033, 12, 22}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lunar::leapMonth(c.year), c.leapMonth) << c.year;
        EXPECT_EQ(Lunar::monthDays(c.year, c.leapMonth, true), c.leapDays) << c.year;
        const LunarDate leapStart{.year = c.year, .month = c.leapMonth, .leap = true, .day = 1};
        EXPECT_EQ(Lunar::toSolar(leapStart), c.leapStart) << c.year;
        EXPECT_EQ(Lunar::fromSolar(c.leapStart), leapStart) << c.year;
    }
    // Zero stands for no leap month. With the rows above, this covers each year from 2019 to 2035.
    for (int year : {2019, 2021, 2022, 2024, 2026, 2027, 2029, 2030, 2032, 2034, 2035})
        EXPECT_EQ(Lunar::leapMonth(year), 0) << year;
}

TEST(LunarFacts, SolarDaysHaveTheirPublishedLunarDates)
{
    struct Case {
        QDate solar;
        LunarDate lunar;
    };
    // The lunar year can lag behind the solar one: 18 February 1901 is the last day of lunar 1900,
    // and 1 January 2000 is still in 1999.
    const Case cases[] = {
        {{1900, 1, 31}, {.year = 1900, .month = 1, .leap = false, .day = 1}},
        {{1901, 2, 18}, {.year = 1900, .month = 12, .leap = false, .day = 30}},
        {{2000, 1, 1}, {.year = 1999, .month = 11, .leap = false, .day = 25}},
        {{2024, 9, 17}, {.year = 2024, .month = 8, .leap = false, .day = 15}},  // mid-autumn
        {{2034, 2, 18}, {.year = 2033, .month = 12, .leap = false, .day = 30}}, // after a leap 11
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lunar::fromSolar(c.solar), c.lunar) << c.solar.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(Lunar::toSolar(c.lunar), c.solar) << c.solar.toString(Qt::ISODate).toStdString();
    }
}

// A widely copied month table (solarlunar's among them) gives 1933's leap fifth month 29 days and
// the sixth 30; the observatory's published calendar has 22 July 1933 as leap 5/30.
TEST(LunarFacts, Year1933FollowsTheObservatory)
{
    // The two months make 59 days either way, so swapping their lengths leaves the later months in
    // place. Only the day where they meet tells: with a 29-day leap fifth month, 22 July would be
    // the first of the sixth.
    EXPECT_EQ(Lunar::monthDays(1933, 5, true), 30);
    EXPECT_EQ(Lunar::monthDays(1933, 6, false), 29);
    EXPECT_EQ(Lunar::fromSolar(QDate(1933, 7, 22)), (LunarDate{.year = 1933, .month = 5, .leap = true, .day = 30}));
}

// The months of every year follow each other without gap or overlap, and the years too.
TEST(LunarTable, MonthsAndYearsJoinWithoutGaps)
{
    // Fixes the range first, because the loops below take their bounds from these functions and
    // would silently cover less if it shrank.
    ASSERT_EQ(Lunar::firstYear(), 1900);
    ASSERT_EQ(Lunar::lastYear(), 2100);
    for (int year = Lunar::firstYear(); year <= Lunar::lastYear(); ++year) {
        const int leap = Lunar::leapMonth(year);
        ASSERT_GE(leap, 0) << year;
        ASSERT_LE(leap, 12) << year;

        const std::optional<QDate> start = Lunar::toSolar({.year = year, .month = 1, .leap = false, .day = 1});
        ASSERT_TRUE(start) << year;
        // Moves forward by each month's length, so it predicts where the next month must start.
        QDate expectedStart = *start;
        int months = 0;
        for (int month = 1; month <= 12; ++month) {
            // The regular month comes before the leap month of the same number, which is their
            // order in the calendar.
            for (bool isLeap : {false, true}) {
                const std::optional<int> days = Lunar::monthDays(year, month, isLeap);
                // A leap month the year does not have must give no length, and it must not move
                // expectedStart or be counted.
                if (isLeap && month != leap) {
                    EXPECT_FALSE(days) << year << " leap " << month;
                    continue;
                }
                ASSERT_TRUE(days) << year << '/' << month;
                ASSERT_TRUE(*days == 29 || *days == 30) << year << '/' << month << ": " << *days;
                const LunarDate first{.year = year, .month = month, .leap = isLeap, .day = 1};
                EXPECT_EQ(Lunar::toSolar(first), expectedStart) << year << '/' << month;
                expectedStart = expectedStart.addDays(*days);
                ++months;
            }
        }
        EXPECT_EQ(months, leap == 0 ? 12 : 13) << year;
        // Twelve lunations are about 354 days, thirteen about 384.
        const qint64 length = start->daysTo(expectedStart);
        EXPECT_TRUE(leap == 0 ? (length >= 353 && length <= 355) : (length >= 383 && length <= 385))
            << year << ": " << length;
        // The last year is left out because the table has no following new year to compare with.
        if (year < Lunar::lastYear()) {
            EXPECT_EQ(Lunar::toSolar({.year = year + 1, .month = 1, .leap = false, .day = 1}), expectedStart) << year;
        }
    }
}

TEST(LunarTable, EverySolarDayRoundTrips)
{
    QDate day = *Lunar::toSolar({.year = Lunar::firstYear(), .month = 1, .leap = false, .day = 1});
    // The assignment in the condition ends the loop at the first day without a lunar date. A hole
    // in the middle of the table would stop it early, and the final check on day would then fail.
    for (std::optional<LunarDate> lunar; (lunar = Lunar::fromSolar(day)); day = day.addDays(1))
        ASSERT_EQ(Lunar::toSolar(*lunar), day) << day.toString(Qt::ISODate).toStdString();
    // The walk ends only after the last day of lunar 2100.
    EXPECT_EQ(day, QDate(2101, 1, 29));
}

TEST(LunarTable, DaysOutsideTheTableHaveNoLunarDate)
{
    const LunarDate firstDay{.year = 1900, .month = 1, .leap = false, .day = 1};
    // The day comes from the month's length, so this is the true last day whether the month has 29
    // or 30.
    const LunarDate lastDay{.year = 2100, .month = 12, .leap = false, .day = *Lunar::monthDays(2100, 12, false)};
    const QDate firstSolar = *Lunar::toSolar(firstDay);
    const QDate lastSolar = *Lunar::toSolar(lastDay);
    EXPECT_EQ(firstSolar, QDate(1900, 1, 31));
    EXPECT_EQ(lastSolar, QDate(2101, 1, 28));
    EXPECT_EQ(Lunar::fromSolar(firstSolar), firstDay);
    EXPECT_EQ(Lunar::fromSolar(lastSolar), lastDay);
    // One day beyond either end must give an empty result, not a date clamped to the table's edge.
    EXPECT_FALSE(Lunar::fromSolar(firstSolar.addDays(-1)));
    EXPECT_FALSE(Lunar::fromSolar(lastSolar.addDays(1)));
    EXPECT_FALSE(Lunar::fromSolar(QDate()));
}

TEST(LunarTable, DatesThatDoNotExistHaveNoSolarDay)
{
    struct Case {
        const char* what;
        LunarDate date;
    };
    // Most rows are close to a real date. The leap month of 2023 is the second, so a leap third is
    // refused, and it has 29 days, so day 30 is too. The leap sixth month of 2017 has 30 days,
    // which leaves 31 just past a long month. Month numbers stop at 12 even in a year of thirteen
    // months.
    const Case cases[] = {
        {"year before the table", {.year = 1899, .month = 12, .leap = false, .day = 1}},
        {"year after the table", {.year = 2101, .month = 1, .leap = false, .day = 1}},
        {"leap month in a year without one", {.year = 2024, .month = 4, .leap = true, .day = 1}},
        {"leap month of another number", {.year = 2023, .month = 3, .leap = true, .day = 1}},
        {"day 30 of a 29-day month", {.year = 2023, .month = 2, .leap = true, .day = 30}},
        {"day 31", {.year = 2017, .month = 6, .leap = true, .day = 31}},
        {"day 0", {.year = 2024, .month = 1, .leap = false, .day = 0}},
        {"month 0", {.year = 2024, .month = 0, .leap = false, .day = 1}},
        {"month 13", {.year = 2023, .month = 13, .leap = false, .day = 1}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Lunar::toSolar(c.date)) << c.what;
    EXPECT_FALSE(Lunar::monthDays(2024, 4, true));
    EXPECT_FALSE(Lunar::monthDays(2023, 13, false));
    EXPECT_FALSE(Lunar::monthDays(1899, 1, false));
    EXPECT_FALSE(Lunar::monthDays(2101, 1, false));
    // Outside the table leapMonth gives 0, the same as for a year without a leap month, whereas
    // monthDays gives an empty result.
    EXPECT_EQ(Lunar::leapMonth(1899), 0);
    EXPECT_EQ(Lunar::leapMonth(2101), 0);
}

TEST(LunarYearName, KnownYearsHaveTheirStemAndBranch)
{
    struct Case {
        int year;
        const char16_t* name;
    };
    // The ten stems and twelve branches advance together, so the pair repeats after 60 years, as
    // 1984 and 2044 show. For 2024, forty years after 1984, the stem is back at the first (40 % 10
    // = 0) and the branch is the fifth (40 % 12 = 4).
    const Case cases[] = {
        {1900, u"庚子"}, {1911, u"辛亥"}, {1949, u"己丑"}, {1984, u"甲子"}, {2000, u"庚辰"},
        {2008, u"戊子"}, {2023, u"癸卯"}, {2024, u"甲辰"}, {2044, u"甲子"}, {2100, u"庚申"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lunar::yearName(c.year), QString::fromUtf16(c.name)) << c.year;
}

TEST(LunarYearName, EveryTableYearHasItsOwnNameWithinSixtyYears)
{
    for (int year = Lunar::firstYear(); year <= Lunar::lastYear(); ++year) {
        const QString name = Lunar::yearName(year);
        ASSERT_EQ(name.size(), 2) << year;
        // Names are worked out beyond the table as well: for 2100 this asks for 2160.
        EXPECT_EQ(Lunar::yearName(year + 60), name) << year;
        // Compares with the following 59 years. Together with the check above, this makes the
        // period exactly 60 and not a divisor of it.
        for (int later = year + 1; later < year + 60; ++later)
            ASSERT_NE(Lunar::yearName(later), name) << year << " and " << later;
    }
}

// The name belongs to the lunar year, so days before the lunar new year keep the old one.
TEST(LunarYearName, SolarDaysTakeTheNameOfTheirLunarYear)
{
    struct Case {
        QDate day;
        const char16_t* name;
    };
    // 1 and 2 February 1984 lie on either side of a lunar new year, as do 9 and 10 February 2024.
    // The end of December 2100 still belongs to lunar 2100.
    const Case cases[] = {
        {QDate(1900, 1, 31), u"庚子"},  {QDate(1984, 2, 1), u"癸亥"},  {QDate(1984, 2, 2), u"甲子"},
        {QDate(2024, 2, 9), u"癸卯"},   {QDate(2024, 2, 10), u"甲辰"}, {QDate(2024, 4, 13), u"甲辰"},
        {QDate(2100, 12, 31), u"庚申"},
    };
    for (const Case& c : cases) {
        const std::optional<LunarDate> lunar = Lunar::fromSolar(c.day);
        ASSERT_TRUE(lunar) << c.day.toString(Qt::ISODate).toStdString();
        // Uses the year of the lunar date. The solar year would give 9 February 2024 the new name
        // one day too early.
        EXPECT_EQ(Lunar::yearName(lunar->year), QString::fromUtf16(c.name))
            << c.day.toString(Qt::ISODate).toStdString();
    }
}

} // namespace

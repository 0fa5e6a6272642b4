/*
 * Checks the date arithmetic, labels, ordering and JSON form of milestones, both solar ones and
 * those on the lunar calendar. Most tests are tables that pass a fixed day to the method under
 * test, so no result depends on the clock. nextOccurrence is the base: daysUntil, daysLabel and
 * daysParts are checked for agreeing with it, and occursOnDate is compared with it over ten whole
 * years. The sorting tests build on the same days, and the last tests cover defaults, older keys
 * and round trips.
 */
#include "data/milestone.h"
#include "support/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace veyra;
using veyra::test::parse;
using veyra::test::text;
using namespace Qt::Literals::StringLiterals;

namespace {

Milestone solar(const QString& date, const QString& repeat, bool plusOne = false)
{
    // The id is the date itself, so two milestones built from the same arguments are equal, which
    // the comparison with a tie relies on.
    return Milestone{.id = date, .title = u"t"_s, .date = date, .repeat = repeat, .plusOne = plusOne};
}

// A yearly lunar milestone first held on a day early enough for every case below.
Milestone lunarOn(int month, int day, bool leap = false)
{
    // The lunar day comes from the month, day and leap fields. The date only marks the first day,
    // and takes over as the solar date when the month is 0.
    return Milestone{.id = u"lunar"_s,
                     .date = u"2000-01-01"_s,
                     .repeat = u"year"_s,
                     .lunar = true,
                     .lunarMonth = month,
                     .lunarDay = day,
                     .lunarLeap = leap};
}

std::string describe(const Milestone& m, QDate day)
{
    // Names the failing row of a table. The lunar part is empty for solar milestones, because the
    // label of an unset month is empty.
    return (m.date + u' ' + m.repeat + u' ' + lunarLabelOf(m.lunarMonth, m.lunarDay, m.lunarLeap) + u" from "_s
            + day.toString(Qt::ISODate))
        .toStdString();
}

} // namespace

TEST(MilestoneNextOccurrence, SolarRepeatsAndTheirLabels)
{
    struct Case {
        Milestone milestone;
        QDate from;
        QDate next;
        QString label;
    };
    // The yearly label joins the anniversary and the countdown. For 2020-02-29 seen from
    // 2023-02-10 the next day is 2023-02-28: 2023 - 2020 gives 3 anniversaries, and 18 days
    // remain. On the day itself the countdown is dropped, and the first day, with no anniversary
    // yet, reads "今天". An occurrence before the first day, such as 2024-06-01 for a date in 2025,
    // shows no anniversary at all.
    const Case cases[] = {
        // 29 February falls on 28 February in common years, the same day occursOnDate answers for.
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2023, 2, 10), QDate(2023, 2, 28), u"3 周年 · 还有 18 天"_s},
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2023, 3, 1), QDate(2024, 2, 29), u"4 周年 · 还有 365 天"_s},
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2024, 2, 29), QDate(2024, 2, 29), u"4 周年"_s},
        {solar(u"2015-03-05"_s, u"year"_s), QDate(2024, 3, 5), QDate(2024, 3, 5), u"9 周年"_s},
        {solar(u"2015-03-05"_s, u"year"_s), QDate(2024, 2, 24), QDate(2024, 3, 5), u"9 周年 · 还有 10 天"_s},
        {solar(u"2024-03-05"_s, u"year"_s), QDate(2024, 3, 5), QDate(2024, 3, 5), u"今天"_s},
        {solar(u"2023-12-31"_s, u"year"_s), QDate(2024, 1, 1), QDate(2024, 12, 31), u"1 周年 · 还有 365 天"_s},
        // The year of the date does not matter for finding the next one.
        {solar(u"2025-06-01"_s, u"year"_s), QDate(2024, 3, 1), QDate(2024, 6, 1), u"还有 92 天"_s},
        // The 31st falls on the last day of shorter months.
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 2, 10), QDate(2024, 2, 29), u"还有 19 天"_s},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2023, 2, 1), QDate(2023, 2, 28), u"还有 27 天"_s},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 4, 5), QDate(2024, 4, 30), u"还有 25 天"_s},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 4, 30), QDate(2024, 4, 30), u"今天"_s},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 5, 1), QDate(2024, 5, 31), u"还有 30 天"_s},
        {solar(u"2024-01-15"_s, u"month"_s), QDate(2024, 12, 16), QDate(2025, 1, 15), u"还有 30 天"_s},
        {solar(u"2024-03-06"_s, u"week"_s), QDate(2024, 3, 13), QDate(2024, 3, 13), u"今天"_s},
        {solar(u"2024-03-06"_s, u"week"_s), QDate(2024, 3, 14), QDate(2024, 3, 20), u"还有 6 天"_s},
        {solar(u"2024-03-05"_s, u"none"_s), QDate(2024, 3, 10), QDate(2024, 3, 5), u"已过 5 天"_s},
        {solar(u"2024-03-05"_s, u"none"_s, true), QDate(2024, 3, 10), QDate(2024, 3, 5), u"已过 6 天"_s},
        {solar(u"2024-03-05"_s, u"none"_s), QDate(2024, 3, 1), QDate(2024, 3, 5), u"还有 4 天"_s},
        // An unknown repeat rule is found like a yearly one.
        {solar(u"2020-03-05"_s, u"fortnight"_s), QDate(2024, 3, 6), QDate(2025, 3, 5), u"还有 364 天"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.milestone.nextOccurrence(c.from), c.next) << describe(c.milestone, c.from);
        // The count turns negative for a one-off in the past: from 2024-03-10 to 2024-03-05 it is
        // -5. The label then shows the distance as 5 days past, or 6 with plusOne, which changes
        // the label but not daysUntil.
        EXPECT_EQ(c.milestone.daysUntil(c.from), c.from.daysTo(c.next)) << describe(c.milestone, c.from);
        EXPECT_EQ(c.milestone.daysLabel(c.from), c.label) << describe(c.milestone, c.from);
    }
}

TEST(MilestoneNextOccurrence, LunarYearsLeapMonthsAndShortMonths)
{
    struct Case {
        Milestone milestone;
        QDate from;
        QDate next;
    };
    // The search starts on the given day and moves on to the next lunar year once this year's day
    // is over. The 15th of the eighth month seen from 1 September 2024 is 17 September, but seen
    // from the 18th it is 6 October 2025. Near the start of a solar year the lunar year before
    // must be tried as well, or its twelfth month would be missed.
    const Case cases[] = {
        {lunarOn(8, 15), QDate(2024, 9, 1), QDate(2024, 9, 17)},
        {lunarOn(8, 15), QDate(2024, 9, 18), QDate(2025, 10, 6)},
        // The twelfth month of the lunar year before falls in January.
        {lunarOn(12, 8), QDate(2025, 1, 1), QDate(2025, 1, 7)},
        // Lunar 2020 has a leap fourth month.
        {lunarOn(4, 8, true), QDate(2020, 5, 1), QDate(2020, 5, 30)},
        {lunarOn(4, 8), QDate(2020, 4, 1), QDate(2020, 4, 30)},
        {lunarOn(4, 8), QDate(2020, 5, 1), QDate(2021, 5, 19)},
        // A leap month the year lacks falls back to the regular month.
        {lunarOn(4, 8, true), QDate(2020, 6, 1), QDate(2021, 5, 19)},
        // Lunar 2023 has a leap second month.
        {lunarOn(2, 2), QDate(2023, 2, 1), QDate(2023, 2, 21)},
        {lunarOn(2, 2, true), QDate(2023, 2, 22), QDate(2023, 3, 23)},
        {lunarOn(2, 2, true), QDate(2023, 3, 24), QDate(2024, 3, 11)},
        // Lunar 2025 has a leap sixth month of 29 days: day 30 falls on its 29th.
        {lunarOn(6, 6), QDate(2025, 6, 1), QDate(2025, 6, 30)},
        {lunarOn(6, 6, true), QDate(2025, 7, 1), QDate(2025, 7, 30)},
        {lunarOn(6, 30, true), QDate(2025, 8, 1), QDate(2025, 8, 22)},
        // The last day of the year: a 30-day twelfth month in lunar 2023, a 29-day one in 2024.
        {lunarOn(12, 30), QDate(2024, 1, 1), QDate(2024, 2, 9)},
        {lunarOn(12, 30), QDate(2024, 2, 10), QDate(2025, 1, 28)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.milestone.nextOccurrence(c.from), c.next) << describe(c.milestone, c.from);
        EXPECT_TRUE(c.milestone.occursOnDate(c.next)) << describe(c.milestone, c.from);
        // The day after must not match, which catches a short-month rule that accepts both the
        // 29th and the day following it.
        EXPECT_FALSE(c.milestone.occursOnDate(c.next.addDays(1))) << describe(c.milestone, c.from);
    }
}

// Late in the lunar year the solar day moves across 1 January from one year to the next: the
// anniversaries are lunar years since the first day.
TEST(MilestoneNextOccurrence, LunarAnniversariesCountLunarYears)
{
    const auto lunarFrom = [](const QString& firstDay, int month, int day) {
        Milestone milestone = lunarOn(month, day);
        // Anniversaries are counted from this date, so each case needs its own first day instead
        // of the shared one in 2000.
        milestone.date = firstDay;
        return milestone;
    };
    struct Case {
        Milestone milestone;
        QDate from;
        QString label;
        QString count; // the number daysParts shows
    };
    // Subtracting solar years would go wrong in both directions. From 1 January to 20 December
    // 2024 it gives 0, though the lunar years 2023 and 2024 are one apart. From 31 December 2024
    // to 19 January 2026 it gives 2, though lunar 2024 and 2025 are also only one apart.
    const Case cases[] = {
        // 冬月二十: 1 January 2024 in lunar 2023, 20 December 2024 in lunar 2024.
        {lunarFrom(u"2024-01-01"_s, 11, 20), QDate(2024, 12, 20), u"1 周年"_s, u"1"_s},
        {lunarFrom(u"2024-01-01"_s, 11, 20), QDate(2024, 12, 1), u"1 周年 · 还有 19 天"_s, u"19"_s},
        {lunarFrom(u"2024-01-01"_s, 11, 20), QDate(2024, 1, 1), u"今天"_s, u"今天"_s},
        // 腊月初一: 31 December 2024 in lunar 2024, 19 January 2026 in lunar 2025.
        {lunarFrom(u"2024-12-31"_s, 12, 1), QDate(2026, 1, 19), u"1 周年"_s, u"1"_s},
        {lunarFrom(u"2024-12-31"_s, 12, 1), QDate(2025, 12, 31), u"1 周年 · 还有 19 天"_s, u"19"_s},
        {lunarFrom(u"2024-12-31"_s, 12, 1), QDate(2027, 1, 1), u"2 周年 · 还有 7 天"_s, u"7"_s},
        // 除夕 of a 30-day twelfth month, then on the 29th of a short one.
        {lunarFrom(u"2024-02-09"_s, 12, 30), QDate(2025, 1, 28), u"1 周年"_s, u"1"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.milestone.daysLabel(c.from), c.label) << describe(c.milestone, c.from);
        // daysParts has room for one number: the days left while waiting, and the anniversary only
        // on the day itself.
        EXPECT_EQ(c.milestone.daysParts(c.from).first, c.count) << describe(c.milestone, c.from);
    }
}

TEST(MilestoneNextOccurrence, NoSolarDayWithoutAConversion)
{
    // A lunar month that does not exist has no day, rather than one made up from the numbers.
    const Milestone noSuchMonth = lunarOn(13, 5);
    const QDate day(2024, 3, 1);
    // With no next day, each method that depends on it answers with its own empty value: no count,
    // an empty label, two empty strings, and not past.
    EXPECT_FALSE(noSuchMonth.nextOccurrence(day));
    EXPECT_FALSE(noSuchMonth.daysUntil(day));
    EXPECT_EQ(noSuchMonth.daysLabel(day), QString());
    EXPECT_EQ(noSuchMonth.daysParts(day), (std::pair<QString, QString>()));
    EXPECT_FALSE(noSuchMonth.isPast(day));
    // Rolling month 13, day 5 of 2024 over as if it were a solar date would give 5 January 2025,
    // so this is the day a made-up answer would hit.
    EXPECT_FALSE(noSuchMonth.occursOnDate(QDate(2025, 1, 5)));
    // Beyond the calendar's table.
    EXPECT_FALSE(lunarOn(8, 15).nextOccurrence(QDate(2300, 1, 1)));
    // Without a lunar month the solar date counts.
    EXPECT_EQ(lunarOn(0, 5).nextOccurrence(day), QDate(2025, 1, 1));

    // An impossible month, a day below 1 or a year beyond the table has no solar day.
    EXPECT_FALSE(lunarToSolar(2024, 13, 5, false));
    EXPECT_FALSE(lunarToSolar(2024, 1, 0, false));
    EXPECT_FALSE(lunarToSolar(2300, 1, 1, false));
    // Two inputs are adjusted instead of refused. The first month of lunar 2024 has no leap twin,
    // so the flag is ignored, and day 31 of the twelfth month falls back to its last day, the
    // 29th, on 28 January 2025.
    EXPECT_EQ(lunarToSolar(2024, 1, 1, true), QDate(2024, 2, 10));
    EXPECT_EQ(lunarToSolar(2024, 12, 31, false), QDate(2025, 1, 28));
}

// A countdown that says "今天" must agree with the reminder and the month card: every yearly
// milestone falls on exactly one day of each year, and that is the day its countdown reaches 0.
TEST(MilestoneOccursOnDate, YearlyOnceAYearOnTheCountdownDay)
{
    // These are the days that move or may be missing: 29 February, the end of a twelfth month of
    // 29 or 30 days, a leap month few years have, and the lunar new year. Their first days lie in
    // 2000, before the years tested, so the first-day rule cannot hide a hit.
    const Milestone milestones[]
        = {solar(u"2000-02-29"_s, u"year"_s), lunarOn(12, 30), lunarOn(6, 30, true), lunarOn(1, 1)};
    for (const Milestone& milestone : milestones) {
        for (int year = 2021; year <= 2030; ++year) {
            QList<QDate> hits;
            // Walks the whole year one day at a time instead of stopping at the first match, so a
            // second hit is noticed too.
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                if (milestone.occursOnDate(day))
                    hits.append(day);
            }
            // Must hold before hits.front() is used, which is undefined on an empty list.
            ASSERT_EQ(hits.size(), 1) << describe(milestone, QDate(year, 1, 1));
            // Searching from 1 January has to land on the one day found by the walk. A difference
            // would mean the two methods apply the leap or short-month rules differently.
            EXPECT_EQ(milestone.nextOccurrence(QDate(year, 1, 1)), hits.front()) << describe(milestone, hits.front());
            EXPECT_EQ(milestone.daysUntil(hits.front()), 0) << describe(milestone, hits.front());
        }
    }
}

TEST(MilestoneOccursOnDate, RepeatRulesFromTheFirstDayOn)
{
    struct Case {
        Milestone milestone;
        QDate day;
        bool occurs;
    };
    // occursOnDate is stricter than nextOccurrence in two ways. Nothing occurs before the first
    // day, so a yearly milestone dated 2025-06-01 is false on 2024-06-01, although the countdown
    // leads there. An unknown rule such as "fortnight" does not repeat here, although
    // nextOccurrence treats it as yearly.
    const Case cases[] = {
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2023, 2, 28), true},
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2023, 3, 1), false},
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2024, 2, 28), false},
        {solar(u"2020-02-29"_s, u"year"_s), QDate(2024, 2, 29), true},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 4, 30), true},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 5, 30), false},
        {solar(u"2024-01-31"_s, u"month"_s), QDate(2024, 2, 29), true},
        {solar(u"2024-03-06"_s, u"week"_s), QDate(2024, 3, 27), true},
        {solar(u"2024-03-06"_s, u"week"_s), QDate(2024, 2, 28), false}, // before the first day
        {solar(u"2025-06-01"_s, u"year"_s), QDate(2024, 6, 1), false},
        {solar(u"2025-06-01"_s, u"year"_s), QDate(2026, 6, 1), true},
        {solar(u"2024-03-05"_s, u"none"_s), QDate(2024, 3, 5), true},
        {solar(u"2024-03-05"_s, u"none"_s), QDate(2025, 3, 5), false},
        {solar(u"2020-03-05"_s, u"fortnight"_s), QDate(2024, 3, 5), false},
        // A leap milestone falls in the leap month where the year has one, else in the regular month.
        {lunarOn(4, 8), QDate(2020, 4, 30), true},
        {lunarOn(4, 8), QDate(2020, 5, 30), false},
        {lunarOn(4, 8, true), QDate(2020, 4, 30), false},
        {lunarOn(4, 8, true), QDate(2020, 5, 30), true},
        {lunarOn(4, 8, true), QDate(2021, 5, 19), true},
        {lunarOn(2, 2, true), QDate(2023, 2, 21), false},
        {lunarOn(12, 30), QDate(2025, 1, 29), false}, // new year's day, not the day before
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.milestone.occursOnDate(c.day), c.occurs) << describe(c.milestone, c.day);
}

TEST(MilestoneDays, PartsPastAndBookOrder)
{
    const Milestone anniversary = solar(u"2015-03-05"_s, u"year"_s);
    // The pair is the number and its unit, shown separately. On an anniversary the number is the
    // years, on other days the distance in days, and "今天" stands alone without a unit.
    EXPECT_EQ(anniversary.daysParts(QDate(2024, 3, 5)), std::pair(u"9"_s, u"周年"_s));
    EXPECT_EQ(anniversary.daysParts(QDate(2024, 2, 24)), std::pair(u"10"_s, u"天后"_s));
    EXPECT_EQ(solar(u"2024-03-05"_s, u"year"_s).daysParts(QDate(2024, 3, 5)), std::pair(u"今天"_s, QString()));
    EXPECT_EQ(solar(u"2024-03-05"_s, u"none"_s).daysParts(QDate(2024, 3, 10)), std::pair(u"5"_s, u"天前"_s));
    // plusOne counts the first day as well: 5 to 10 March is 5 days, shown as 6.
    EXPECT_EQ(solar(u"2024-03-05"_s, u"none"_s, true).daysParts(QDate(2024, 3, 10)), std::pair(u"6"_s, u"天前"_s));

    const QDate day(2024, 3, 10);
    // Only a one-off can be past, and only from the day after. Repeating milestones have a next
    // day again, however old their date is.
    EXPECT_TRUE(solar(u"2024-03-05"_s, u"none"_s).isPast(day));
    EXPECT_FALSE(solar(u"2024-03-10"_s, u"none"_s).isPast(day));
    EXPECT_FALSE(solar(u"2020-03-05"_s, u"year"_s).isPast(day));
    EXPECT_FALSE(solar(u"2024-01-05"_s, u"month"_s).isPast(day));

    // Pinning outranks being past: this one goes first although its date is over.
    Milestone pinnedPast = solar(u"2024-01-01"_s, u"none"_s);
    pinnedPast.pinned = true;
    const Milestone soon = solar(u"2024-03-12"_s, u"none"_s);
    const Milestone later = solar(u"2020-06-01"_s, u"year"_s);
    const Milestone unconvertible = lunarOn(13, 1);
    const Milestone recentPast = solar(u"2024-03-09"_s, u"none"_s);
    const Milestone olderPast = solar(u"2023-03-09"_s, u"none"_s);
    // Given in an order that differs from the expected one. Seen from 10 March, soon is 2 days
    // away and later 83 days, on 1 June 2024.
    QList<Milestone> book = {olderPast, later, unconvertible, recentPast, soon, pinnedPast};
    std::stable_sort(book.begin(), book.end(),
                     [day](const Milestone& a, const Milestone& b) { return Milestone::compare(a, b, day) < 0; });
    // Within the unpinned ones the nearest coming day goes first. A milestone with no solar day
    // follows all coming ones but stays ahead of the past, and the past runs from the most recent
    // backwards.
    EXPECT_EQ(book, (QList<Milestone>{pinnedPast, soon, later, unconvertible, recentPast, olderPast}));
    // Equal milestones must compare as 0, or a stable sort could not keep them in the order given.
    EXPECT_EQ(Milestone::compare(soon, solar(u"2024-03-12"_s, u"none"_s), day), 0);
}

// Sorting a book works each milestone's place out once; the order is the one of comparing the
// milestones pair by pair, ties kept in the order given.
TEST(MilestoneBookOrder, SortsAsPairwiseComparisonWithTiesInPlace)
{
    // The ids make the expected order readable as a list of names, independent of the date that
    // solar() uses as id.
    const auto named = [](Milestone milestone, const QString& id, bool pinned = false) {
        milestone.id = id;
        milestone.pinned = pinned;
        return milestone;
    };
    const auto lunarYearly = [&](const QString& id, int month, int day, bool leap = false) {
        return named(lunarOn(month, day, leap), id);
    };
    struct Case {
        QDate day;
        QList<std::pair<Milestone, bool>> given; // the flag marks a partner's milestone
        QStringList order;
    };
    // The first two cases hold the same milestones in different orders. Seen from 20 February
    // 2023, feb28 and feb29 are both 8 days away and mar1 is 9, so whichever of the two was given
    // first stays first. In the third case eve and lastDay tie in the same way on 28 January 2025,
    // one by its solar date and the other as the last day of lunar 2024.
    const Case cases[] = {
        // 29 February falls on 28 February in a common year: the same day as a 28 February one.
        {QDate(2023, 2, 20),
         {{named(solar(u"2023-03-01"_s, u"none"_s), u"mar1"_s), false},
          {named(solar(u"2019-02-28"_s, u"year"_s), u"feb28"_s), true},
          {named(solar(u"2020-02-29"_s, u"year"_s), u"feb29"_s), false}},
         {u"feb28"_s, u"feb29"_s, u"mar1"_s}},
        {QDate(2023, 2, 20),
         {{named(solar(u"2020-02-29"_s, u"year"_s), u"feb29"_s), false},
          {named(solar(u"2023-03-01"_s, u"none"_s), u"mar1"_s), false},
          {named(solar(u"2019-02-28"_s, u"year"_s), u"feb28"_s), true}},
         {u"feb29"_s, u"feb28"_s, u"mar1"_s}},
        // Lunar dates about the lunar new year, one that no year converts, and a past one-off.
        {QDate(2025, 1, 20),
         {{named(solar(u"2025-01-01"_s, u"none"_s), u"past"_s), false},
          {lunarYearly(u"nowhere"_s, 13, 1), false},
          {lunarYearly(u"newYear"_s, 1, 1), true},
          {named(solar(u"2025-01-28"_s, u"none"_s), u"eve"_s), false},
          {lunarYearly(u"lastDay"_s, 12, 30), true},
          {lunarYearly(u"leapFour"_s, 4, 8, true), false}},
         {u"eve"_s, u"lastDay"_s, u"newYear"_s, u"leapFour"_s, u"nowhere"_s, u"past"_s}},
        // Pinned first, coming before past in both parts; the past most recent first, equal ones
        // in the order given; a one-off today is not past.
        {QDate(2024, 3, 10),
         {{named(solar(u"2023-03-09"_s, u"none"_s), u"older"_s), false},
          {named(solar(u"2024-03-09"_s, u"none"_s), u"recentA"_s), true},
          {named(solar(u"2024-01-01"_s, u"none"_s), u"pinnedPast"_s, true), false},
          {named(solar(u"2024-01-31"_s, u"month"_s), u"monthly"_s), false},
          {named(solar(u"2024-03-10"_s, u"none"_s), u"today"_s), false},
          {named(solar(u"2024-03-09"_s, u"none"_s), u"recentB"_s), false},
          {named(solar(u"2024-03-06"_s, u"week"_s), u"weekly"_s), true},
          {named(solar(u"2020-06-01"_s, u"year"_s), u"pinnedComing"_s, true), false}},
         {u"pinnedComing"_s, u"pinnedPast"_s, u"today"_s, u"weekly"_s, u"monthly"_s, u"recentA"_s, u"recentB"_s,
          u"older"_s}},
    };
    for (const Case& c : cases) {
        QList<std::pair<Milestone, bool>> pairwise = c.given;
        // The reference result: a plain stable sort that calls compare for each pair, against
        // which sortInBookOrder is measured.
        std::stable_sort(pairwise.begin(), pairwise.end(), [&c](const auto& a, const auto& b) {
            return Milestone::compare(a.first, b.first, c.day) < 0;
        });
        QList<std::pair<Milestone, bool>> sorted = c.given;
        // Sorts the list in place and takes pairs, ordering by the milestone alone.
        sortInBookOrder(sorted, c.day);
        QStringList order;
        for (const auto& [milestone, flag] : sorted)
            order.append(milestone.id);
        EXPECT_EQ(order, c.order) << c.day.toString(Qt::ISODate).toStdString();
        // Compares whole pairs, not just ids, so a flag separated from its milestone would show.
        EXPECT_EQ(sorted, pairwise) << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(MilestoneLabels, OccurrenceLunarAndReminders)
{
    Milestone leapLunar = lunarOn(4, 8, true);
    // The lunar flag is set but the month is 0, so the label has to come from the solar date given
    // below.
    Milestone lunarWithoutMonth = lunarOn(0, 8);
    lunarWithoutMonth.date = u"2024-03-05"_s;
    struct Case {
        Milestone milestone;
        QString label;
    };
    // Each repeat rule names just the part of the date that recurs: the weekday, the day of the
    // month, or month and day. A one-off shows the full date, and so does an unknown rule,
    // although its countdown runs as a yearly one.
    const Case cases[] = {
        {solar(u"2024-03-06"_s, u"week"_s), u"每周星期三"_s},
        {solar(u"2024-01-31"_s, u"month"_s), u"每月31号"_s},
        {solar(u"2020-02-29"_s, u"year"_s), u"每年2月29日"_s},
        {leapLunar, u"农历闰四月初八"_s},
        {lunarWithoutMonth, u"每年3月5日"_s},
        {solar(u"2024-03-05"_s, u"none"_s), u"2024年3月5日"_s},
        {solar(u"2024-03-05"_s, u"fortnight"_s), u"2024年3月5日"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.milestone.occurrenceLabel(), c.label) << describe(c.milestone, QDate());

    // The eleventh, twelfth and first months have names of their own, and days from 21 on change
    // their prefix, so 20 is "二十" but 21 is "廿一". A month or day out of range gives an empty
    // label; unlike lunarToSolar, day 31 is not pulled back to the end of the month.
    EXPECT_EQ(lunarLabelOf(12, 30, false), u"腊月三十"_s);
    EXPECT_EQ(lunarLabelOf(11, 1, false), u"冬月初一"_s);
    EXPECT_EQ(lunarLabelOf(1, 20, false), u"正月二十"_s);
    EXPECT_EQ(lunarLabelOf(1, 21, true), u"闰正月廿一"_s);
    EXPECT_EQ(lunarLabelOf(13, 1, false), QString());
    EXPECT_EQ(lunarLabelOf(1, 31, false), QString());
    EXPECT_EQ(lunarLabelOf(0, 1, false), QString());
    // Without the lunar flag there is no lunar label.
    EXPECT_EQ(solar(u"2024-03-05"_s, u"year"_s).lunarLabel(), QString());

    // A milestone built in code starts without reminders, while one read from JSON without any
    // reminder key gets one for the day itself.
    Milestone reminding = solar(u"2024-03-05"_s, u"none"_s);
    EXPECT_EQ(reminding.remindLabel(), u"不提醒"_s);
    reminding.reminds = {0, 3};
    EXPECT_EQ(reminding.remindLabel(), u"当天、提前 3 天"_s);
    // Offsets set out of order read as they will after a reload.
    reminding.reminds = {3, 0, 3};
    // The label sorts the offsets and drops repeats on its own, so {3, 0, 3} reads the same as {0,
    // 3}.
    EXPECT_EQ(reminding.remindLabel(), u"当天、提前 3 天"_s);
}

TEST(MilestoneTargetDate, RollsOverOrFallsBackToTheEpoch)
{
    struct Case {
        QString date;
        QDate target;
    };
    // Three numbers joined by hyphens are enough, padded or not. Values out of range roll over: 29
    // February 2023 becomes 1 March, month 13 becomes January of the next year, and day 0 the last
    // day of the month before. Other separators, a missing part or text that is not a number give
    // 1 January 1970.
    const Case cases[] = {
        {u"2024-03-05"_s, QDate(2024, 3, 5)}, {u"2023-02-29"_s, QDate(2023, 3, 1)},
        {u"2024-13-01"_s, QDate(2025, 1, 1)}, {u"2024-03-00"_s, QDate(2024, 2, 29)},
        {u"2024-3-5"_s, QDate(2024, 3, 5)},   {u"2024/03/05"_s, QDate(1970, 1, 1)},
        {u"2024-03"_s, QDate(1970, 1, 1)},    {u"2024-03-xx"_s, QDate(1970, 1, 1)},
        {QString(), QDate(1970, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solar(c.date, u"none"_s).targetDate(), c.target) << c.date.toStdString();
}

TEST(MilestoneReading, RemindersFromTheNewOrTheOldKey)
{
    struct Case {
        const char* json;
        QList<int> reminds;
    };
    // An array under "reminds" wins even when empty; anything else there leaves "remindDays" to
    // decide. In the first row 1.9 is cut to 1, the text and the null are dropped, and the rest is
    // sorted without repeats to {0, 1, 3}. For the old key -1 means no reminder, while a fraction,
    // a text or a missing key gives 0, the day itself.
    const Case cases[] = {
        {R"({"reminds":[3,0,3,1.9,"2",null]})", {0, 1, 3}},
        {R"({"reminds":[],"remindDays":3})", {}},
        {R"({"remindDays":-1})", {}},
        {R"({"remindDays":3})", {3}},
        {R"({"remindDays":0})", {0}},
        {R"({"remindDays":2.5})", {0}},
        {R"({"remindDays":"3"})", {0}},
        {R"({"reminds":"3","remindDays":7})", {7}},
        {R"({})", {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Milestone::fromJson(parse(c.json))->reminds, c.reminds) << c.json;
}

TEST(MilestoneReading, RepeatAndDefaults)
{
    struct Case {
        const char* json;
        QString repeat;
    };
    // A text under "repeat" wins and is kept as it stands, even if unknown. Only when it is
    // missing or not text does the older "yearly" flag choose between "year" and "none", and that
    // flag may also be the text "1".
    const Case cases[] = {
        {R"({"yearly":true})", u"year"_s},
        {R"({"yearly":"1"})", u"year"_s},
        {R"({})", u"none"_s},
        {R"({"repeat":"month","yearly":true})", u"month"_s},
        {R"({"repeat":"fortnight"})", u"fortnight"_s},
        {R"({"repeat":3,"yearly":true})", u"year"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Milestone::fromJson(parse(c.json))->repeat, c.repeat) << c.json;

    // Numbers and flags go through tolerant reading: the text "4" counts as month 4 and the number
    // 0 as false.
    const std::optional<Milestone> plain = Milestone::fromJson(parse(R"({"lunarMonth":"4","featured":0})"));
    EXPECT_EQ(plain->color, u"B0623C"_s);
    EXPECT_EQ(plain->icon, u"favorite"_s);
    EXPECT_EQ(plain->lunarMonth, 4);
    EXPECT_FALSE(plain->featured);
    // A missing key means featured, so the 0 above is an explicit choice and must not be confused
    // with absence.
    EXPECT_TRUE(Milestone::fromJson(parse("{}"))->featured);
}

TEST(MilestoneWriting, KeysForOlderReadersAndRoundTrip)
{
    struct Case {
        QList<int> reminds;
        int remindDays;
    };
    // The older key has room for one number, so the list is reduced: -1 for no reminders, 0 as
    // soon as the day itself is among them, and 7 for {1, 7}. The full list is not recoverable
    // from it.
    const Case cases[] = {{{1, 7}, 7}, {{0, 7}, 0}, {{}, -1}, {{0}, 0}};
    for (const Case& c : cases) {
        Milestone milestone = solar(u"2024-03-05"_s, u"none"_s);
        milestone.reminds = c.reminds;
        EXPECT_EQ(milestone.toJson().value("remindDays"_L1).toInt(), c.remindDays);
    }

    const std::optional<Milestone> legacy = Milestone::fromJson(parse(R"({"yearly":true})"));
    EXPECT_TRUE(legacy->yearly());
    // Both keys are written, so a reader that knows only the flag and one that knows only the rule
    // agree.
    EXPECT_TRUE(legacy->toJson().value("yearly"_L1).toBool());
    EXPECT_EQ(legacy->toJson().value("repeat"_L1).toString(), u"year"_s);
    Milestone toggled = *legacy;
    // Switching the flag off rewrites the rule itself to "none"; the flag in the JSON follows from
    // it.
    toggled.setYearly(false);
    EXPECT_EQ(toggled.repeat, u"none"_s);
    EXPECT_FALSE(toggled.toJson().value("yearly"_L1).toBool());

    // Fields with a known default, such as color, icon and featured, are set to something else, so
    // a key lost in writing or reading would come back as the default and break the equality. The
    // reminders are already sorted, because reading sorts them.
    const Milestone full{.id = u"m1"_s,
                         .updatedAt = 12,
                         .title = u"生日"_s,
                         .date = u"2000-05-30"_s,
                         .pinned = true,
                         .color = u"3E6B4F"_s,
                         .repeat = u"year"_s,
                         .icon = u"cake"_s,
                         .reminds = {0, 3},
                         .lunar = true,
                         .lunarMonth = 4,
                         .lunarDay = 8,
                         .lunarLeap = true,
                         .featured = false,
                         .plusOne = true,
                         .highlight = true};
    EXPECT_EQ(Milestone::fromJson(full.toJson()), full);
    // Writing what was read must give the same text again, so a milestone does not change merely
    // by being loaded and saved.
    EXPECT_EQ(text(Milestone::fromJson(full.toJson())->toJson()), text(full.toJson()));
}

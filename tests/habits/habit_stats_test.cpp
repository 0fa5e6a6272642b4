/*
 * Pins down the figures that HabitStats::of works out from a habit's day records and a given
 * today. The rows of one table run through a single test body, which compares the whole result at
 * once, so a row fixes the total, both streaks, the month count, the number of records and the
 * rate together. Today is an argument and not read from a clock, so the results do not depend on
 * when the tests run. A row that fails is identified by its sentence and shown through PrintTo.
 */
#include "habit_fixtures.h"
#include "habits/habit_stats.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;

namespace veyra {
// GoogleTest finds this through argument-dependent lookup, so it has to stand in namespace veyra;
// in the anonymous namespace below it would be missed and a failure would not show the named
// figures.
void PrintTo(const HabitStats& s, std::ostream* out)
{
    *out << "{total " << s.total << ", current " << s.currentStreak << ", longest " << s.longestStreak << ", month "
         << s.thisMonth << ", records " << s.recordDays << ", rate " << s.rate << "}";
}
} // namespace veyra

namespace {

// An aggregate, so that the rows can be written as plain braces. An empty `expected` means a
// default HabitStats, which is what a habit without records must give.
struct StatsCase {
    const char* name;
    Habit habit;
    QDate today;
    HabitStats expected;
};

class HabitStatistics : public ::testing::TestWithParam<StatsCase> {};

TEST_P(HabitStatistics, CountInCalendarDays)
{
    const StatsCase& c = GetParam();
    // The row's sentence is added here because the test's own name carries just its index.
    EXPECT_EQ(HabitStats::of(c.habit, c.today), c.expected) << c.name;
}

// Early in March of a leap year, so that rows can place records on both sides of the month's
// boundary and on 29 February.
const QDate march5(2024, 3, 5);

// The rate is done days over recorded days, not over calendar days: 2 of 3 gives 67, 1 of 8 is
// 12.5 and gives 13, and three done days with a gap between them still give 100. Records after
// today are left out of all the figures: five records with three of them ahead give recordDays 2.
// A streak needs adjacent dates, whatever order the records were inserted in. The generator names
// tests by index because GoogleTest allows no spaces or punctuation in a name, so inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Records, HabitStatistics,
    ::testing::Values(
        StatsCase{"no records at all", habitWith({}), march5, {}},
        StatsCase{"today and yesterday done, a miss before them",
                  habitWith({{"2024-03-03", miss}, {"2024-03-04", done}, {"2024-03-05", done}}),
                  march5,
                  {.total = 2, .currentStreak = 2, .longestStreak = 2, .thisMonth = 2, .recordDays = 3, .rate = 67}},
        StatsCase{"today still without a record keeps the run that ended yesterday",
                  habitWith({{"2024-03-01", done}, {"2024-03-02", done}, {"2024-03-03", done}, {"2024-03-04", done}}),
                  march5,
                  {.total = 4, .currentStreak = 4, .longestStreak = 4, .thisMonth = 4, .recordDays = 4, .rate = 100}},
        StatsCase{"a miss today ends the run at once",
                  habitWith({{"2024-03-04", done}, {"2024-03-05", miss}}),
                  march5,
                  {.total = 1, .currentStreak = 0, .longestStreak = 1, .thisMonth = 1, .recordDays = 2, .rate = 50}},
        StatsCase{"a leap day joins February to March",
                  habitWith({{"2024-03-01", done}, {"2024-02-28", done}, {"2024-02-29", done}}),
                  march5,
                  {.total = 3, .currentStreak = 0, .longestStreak = 3, .thisMonth = 1, .recordDays = 3, .rate = 100}},
        StatsCase{"a run across the year's end",
                  habitWith({{"2023-12-30", done}, {"2023-12-31", done}, {"2024-01-01", done}, {"2024-01-02", done}}),
                  QDate(2024, 1, 2),
                  {.total = 4, .currentStreak = 4, .longestStreak = 4, .thisMonth = 2, .recordDays = 4, .rate = 100}},
        StatsCase{"a missed day splits the longest run",
                  habitWith({{"2024-02-01", done}, {"2024-02-02", done}, {"2024-02-03", miss}, {"2024-02-04", done}}),
                  march5,
                  {.total = 3, .currentStreak = 0, .longestStreak = 2, .thisMonth = 0, .recordDays = 4, .rate = 75}},
        StatsCase{"a day without a record splits it too",
                  habitWith({{"2024-02-10", done}, {"2024-02-12", done}, {"2024-02-13", done}}),
                  march5,
                  {.total = 3, .currentStreak = 0, .longestStreak = 2, .thisMonth = 0, .recordDays = 3, .rate = 100}},
        StatsCase{"one done of three rounds down",
                  habitWith({{"2024-01-01", done}, {"2024-01-03", miss}, {"2024-01-05", miss}}),
                  march5,
                  {.total = 1, .currentStreak = 0, .longestStreak = 1, .thisMonth = 0, .recordDays = 3, .rate = 33}},
        StatsCase{"one done of eight rounds half up",
                  habitWith({{"2024-01-01", done},
                             {"2024-01-02", miss},
                             {"2024-01-03", miss},
                             {"2024-01-04", miss},
                             {"2024-01-05", miss},
                             {"2024-01-06", miss},
                             {"2024-01-07", miss},
                             {"2024-01-08", miss}}),
                  march5,
                  {.total = 1, .currentStreak = 0, .longestStreak = 1, .thisMonth = 0, .recordDays = 8, .rate = 13}},
        StatsCase{"the same month of another year is not this month",
                  habitWith({{"2023-03-05", done}, {"2024-03-05", done}}),
                  march5,
                  {.total = 2, .currentStreak = 1, .longestStreak = 1, .thisMonth = 1, .recordDays = 2, .rate = 100}},
        StatsCase{"a day ahead ticked by mistake is not done yet",
                  habitWith({{"2024-03-04", done},
                             {"2024-03-05", done},
                             {"2024-03-06", done},
                             {"2024-03-07", miss},
                             {"2024-03-08", done}}),
                  march5,
                  {.total = 2, .currentStreak = 2, .longestStreak = 2, .thisMonth = 2, .recordDays = 2, .rate = 100}},
        // Europe moves its clocks on the last Sunday of March; days stay days.
        StatsCase{"the run across the spring clock change",
                  habitWith({{"2024-03-30", done}, {"2024-03-31", done}, {"2024-04-01", done}}),
                  QDate(2024, 4, 1),
                  {.total = 3, .currentStreak = 3, .longestStreak = 3, .thisMonth = 1, .recordDays = 3, .rate = 100}},
        StatsCase{"the run across the autumn clock change",
                  habitWith({{"2024-10-26", done}, {"2024-10-27", done}, {"2024-10-28", done}}),
                  QDate(2024, 10, 29),
                  {.total = 3, .currentStreak = 3, .longestStreak = 3, .thisMonth = 3, .recordDays = 3, .rate = 100}}),
    [](const ::testing::TestParamInfo<StatsCase>& info) { return std::to_string(info.index); });

} // namespace

#include "habit_fixtures.h"
#include "habits/habit_days.h"
#include "habits/habit_heatmap.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A Thursday.
const QDate thursday(2024, 3, 7);

TEST(HabitDayMarks, PastDaysWithoutARecordAreMissedOnlyOnOwnCards)
{
    const Habit habit = habitWith({{"2024-03-04", done}, {"2024-03-09", miss}, {"2024-03-10", done}});
    struct Case {
        QDate day;
        DayMark own;
        DayMark partner;
    } cases[] = {
        {QDate(2024, 3, 4), DayMark::done, DayMark::done},      // Monday, done
        {QDate(2024, 3, 5), DayMark::missed, DayMark::neutral}, // Tuesday, past, no record
        {QDate(2024, 3, 6), DayMark::missed, DayMark::neutral},
        {thursday, DayMark::neutral, DayMark::neutral},          // today, no record yet
        {QDate(2024, 3, 8), DayMark::neutral, DayMark::neutral}, // future
        {QDate(2024, 3, 9), DayMark::missed, DayMark::missed},   // a future day marked missed
        {QDate(2024, 3, 10), DayMark::done, DayMark::done},      // a future day marked done
        {QDate(2023, 1, 1), DayMark::missed, DayMark::neutral},  // long before the habit existed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayMark(habit, c.day, thursday, HabitOwner::own), c.own) << c.day.toString().toStdString();
        EXPECT_EQ(dayMark(habit, c.day, thursday, HabitOwner::partner), c.partner) << c.day.toString().toStdString();
    }
}

// A habit made on Wednesday evening: the days before it without a record are not missed, the
// records someone gave them stand, and from Wednesday on a past day without one is missed.
TEST(HabitDayMarks, DaysBeforeTheHabitWasMadeAreNotMissed)
{
    const ScopedClock clock(shanghaiTime(2024, 3, 7, 9));
    const QString madeWednesday
        = QString::number(shanghaiTime(2024, 3, 6, 21).toMSecsSinceEpoch() * 1000, 36) + u"1x7q"_s;
    const Habit habit = habitWith({{"2024-03-03", done}, {"2024-03-04", miss}}, madeWednesday);
    ASSERT_EQ(habitFirstDay(habit), QDate(2024, 3, 6));
    struct Case {
        QDate day;
        DayMark own;
    } cases[] = {
        {QDate(2024, 3, 3), DayMark::done},    {QDate(2024, 3, 4), DayMark::missed},
        {QDate(2024, 3, 5), DayMark::neutral}, {QDate(2024, 3, 6), DayMark::missed},
        {thursday, DayMark::neutral},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dayMark(habit, c.day, thursday, HabitOwner::own), c.own) << c.day.toString().toStdString();
    // Ids of another form tell no day: every past day without a record is missed, as before.
    EXPECT_EQ(habitFirstDay(habitWith({}, u"h1"_s)), std::nullopt);
    EXPECT_EQ(habitFirstDay(habitWith({}, u"my-habit"_s)), std::nullopt);
}

TEST(HabitWeek, RunsMondayToSundayAcrossTheYearsEnd)
{
    const QList<QDate> week = weekDaysOf(QDate(2025, 1, 1));
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first(), QDate(2024, 12, 30));
    EXPECT_EQ(week.last(), QDate(2025, 1, 5));
    EXPECT_EQ(weekDaysOf(QDate(2024, 3, 31)).first(), QDate(2024, 3, 25)); // a Sunday belongs to its Monday
    EXPECT_EQ(weekdayLabels(), (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s}));
}

TEST(HabitWeek, CountsOnlyDoneDaysOfThisWeek)
{
    const QList<QDate> week = weekDaysOf(thursday);
    const Habit threeDone = habitWith({{"2024-03-03", done},
                                       {"2024-03-04", done},
                                       {"2024-03-05", miss},
                                       {"2024-03-06", done},
                                       {"2024-03-10", done},
                                       {"2024-03-11", done}});
    EXPECT_EQ(weekCountLabel(threeDone, week), u"本周 3/7"_s);

    Habit allDone = habitWith({}, u"h2"_s);
    for (QDate day : week)
        allDone.records.insert(day.toString(Qt::ISODate), HabitStatus::done);

    struct Case {
        QList<Habit> habits;
        WeekSummary expected;
        bool complete;
        QString text;
    } cases[] = {
        {{}, {0, 0}, false, u"本周打卡 0/0"_s},
        {{allDone}, {7, 7}, true, u"本周打卡 7/7"_s},
        {{threeDone, allDone}, {10, 14}, false, u"本周打卡 10/14"_s},
    };
    for (const Case& c : cases) {
        const WeekSummary summary = WeekSummary::of(c.habits, week);
        EXPECT_EQ(summary, c.expected);
        EXPECT_EQ(summary.complete(), c.complete);
        EXPECT_EQ(summary.text(), c.text);
        EXPECT_DOUBLE_EQ(summary.progress(), c.expected.total ? double(c.expected.done) / c.expected.total : 0.0);
    }
}

TEST(HabitDayLabels, NameNearDaysAndSpellOthersWithoutZeros)
{
    const Habit habit = habitWith({{"2024-03-07", done}, {"2024-03-06", miss}, {"2024-01-09", done}});
    struct Case {
        QString key;
        QString selection;
        QString record;
    } cases[] = {
        {u"2024-03-07"_s, u"今天 · 已打卡"_s, u"今天"_s},
        {u"2024-03-06"_s, u"昨天 · 错过"_s, u"昨天"_s},
        {u"2024-01-09"_s, u"2024年1月9日 · 已打卡"_s, u"2024/1/9"_s},
        {u"2023-12-25"_s, u"2023年12月25日 · 未记录"_s, u"2023/12/25"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selectionLabel(habit, c.key, thursday), c.selection);
        EXPECT_EQ(recordDayLabel(c.key, thursday), c.record);
    }
    // Yesterday across a month's end.
    EXPECT_EQ(recordDayLabel(u"2024-02-29"_s, QDate(2024, 3, 1)), u"昨天"_s);
}

TEST(HabitHeatmapGrid, EndsWithTheCurrentWeekAndLeavesFutureDaysEmpty)
{
    const Habit habit = habitWith(
        {{"2024-03-06", done}, {"2024-03-05", miss}, {"2023-03-13", done}, {"2023-03-12", done}, {"2024-03-08", done}});
    const HabitHeatmap map = HabitHeatmap::of(habit, thursday);
    EXPECT_EQ(map.start(), QDate(2023, 3, 13)); // 51 weeks before Monday 2024-03-04
    EXPECT_EQ(map.dateAt(51, 0), QDate(2024, 3, 4));
    using Cell = HabitHeatmap::Cell;
    struct Case {
        int column;
        int row;
        Cell expected;
    } cases[] = {
        {0, 0, Cell::done}, // the first day of the grid
        {0, 1, Cell::none},    {51, 1, Cell::miss}, {51, 2, Cell::done}, {51, 3, Cell::none}, // today, no record yet
        {51, 4, Cell::future}, // a record on a future day is not drawn
        {51, 6, Cell::future},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.cell(c.column, c.row), c.expected) << c.column << "/" << c.row;
}

TEST(HabitHeatmapGrid, FindsTheColumnOfADayOrNoneOutsideTheGrid)
{
    const HabitHeatmap map = HabitHeatmap::of(habitWith({}), thursday);
    struct Case {
        QString key;
        int column;
    } cases[] = {
        {u"2023-03-13"_s, 0},  {u"2023-03-19"_s, 0},  {u"2023-03-20"_s, 1},
        {u"2024-03-07"_s, 51}, {u"2024-03-10"_s, 51}, {u"2023-03-12"_s, -1},
        {u"2024-03-11"_s, -1}, {u"2024-3"_s, -1},     {u"不是日期"_s, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.columnOf(c.key), c.column) << c.key.toStdString();
}

TEST(HabitHeatmapGrid, OnlyRecordedCellsAnswerATap)
{
    const HabitHeatmap map = HabitHeatmap::of(habitWith({{"2024-03-05", miss}, {"2023-03-13", done}}), thursday);
    struct Case {
        double x;
        double y;
        QString key;
    } cases[] = {
        {7.5, 7.5, u"2023-03-13"_s},                // the first cell's middle
        {1.0, 7.5, QString()},                      // its left margin
        {7.5, 22.5, QString()},                     // a cell without a record
        {51 * 15 + 7.5, 15 + 7.5, u"2024-03-05"_s}, // Tuesday of this week
        {51 * 15 + 7.5, 4 * 15 + 7.5, QString()},   // a future day
        {52 * 15 + 1, 7.5, QString()},              // beyond the grid
        {-3, 7.5, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.recordedKeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST(HabitHeatmapGrid, CentresAColumnWithinTheScrollableRange)
{
    struct Case {
        int column;
        double viewWidth;
        double offset;
    } cases[] = {
        {0, 300, 0}, // the start cannot move further left
        {30, 300, 30 * 15 - 150 + 7.5},
        {51, 300, 52 * 15 - 300}, // the end stops at the last column
        {20, 1000, 0},            // the whole grid fits
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HabitHeatmap::scrollOffsetFor(c.column, c.viewWidth), c.offset) << c.column;
}

} // namespace

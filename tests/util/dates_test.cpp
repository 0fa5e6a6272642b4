/*
 * Pins down the date helpers: sortable day keys and their parsing, the local day of an installed
 * clock, wall-clock times around clock changes, week starts and the Chinese display texts. Tests
 * that depend on the current time install a ScopedClock first, which keeps their results the same
 * on any day. Many cases sit right at a boundary, where an off-by-one or a wrong rounding would
 * show.
 */
#include "support/scoped_clock.h"
#include "util/dates.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

TEST(DateKey, PadsFieldsSoTextOrderIsCalendarOrder)
{
    EXPECT_EQ(dateKey(QDate(2024, 3, 5)), u"2024-03-05"_s);
    // Without padding, "2024-3-5" would sort after "2024-10-1", because '3' is greater than '1'.
    EXPECT_LT(dateKey(QDate(2024, 3, 5)), dateKey(QDate(2024, 10, 1)));
    EXPECT_EQ(dateKey(QDate(987, 1, 2)), u"0987-01-02"_s);
}

TEST(DateKey, SpellsTheEdgesOfTheFourDigitYears)
{
    // Text order holds only up to year 9999: "10000-01-01" sorts before "2024-03-05". An invalid
    // QDate reports 0 for year, month and day, which gives the all-zero key.
    const struct {
        QDate day;
        QString key;
    } cases[] = {
        {QDate(1, 1, 1), u"0001-01-01"_s},
        {QDate(9999, 12, 31), u"9999-12-31"_s},
        {QDate(10000, 1, 1), u"10000-01-01"_s},
        {QDate(), u"0000-00-00"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateKey(c.day), c.key) << c.key.toStdString();
}

TEST(DateKey, UsesTheDateTimesOwnFields)
{
    const QDateTime utcEvening(QDate(2024, 3, 4), QTime(20, 0), QTimeZone::utc());
    EXPECT_EQ(dateKey(utcEvening), u"2024-03-04"_s);
    // Shanghai is eight hours ahead, so 20:00 UTC is 04:00 on the next day there. The key follows
    // the fields of the value passed in, not UTC.
    EXPECT_EQ(dateKey(utcEvening.toTimeZone(QTimeZone("Asia/Shanghai"))), u"2024-03-05"_s);
}

TEST(DateKey, RecognisesTheShapeOnly)
{
    struct Case {
        QString text;
        bool isKey;
    };
    // Month must be 01 to 12 and day 01 to 31, without regard to the month's length, so 2024-02-31
    // passes. "+1" fails although a number parser could accept it: each field position needs a
    // digit.
    const Case cases[] = {
        {u"2024-03-05"_s, true},  {u"2024-02-31"_s, true},  {u"2024-13-01"_s, false},  {u"2024-1-01"_s, false},
        {u"2024-00-10"_s, false}, {u"2024-01-00"_s, false}, {u"2024-01-32"_s, false},  {u"2024/01/05"_s, false},
        {u"20a4-01-05"_s, false}, {u"2024-+1-05"_s, false}, {u"2024-01-05 "_s, false}, {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_isDateKey(c.text), c.isKey) << c.text.toStdString();
}

TEST(DateKey, ParsesOnlyRealDays)
{
    EXPECT_EQ(dateFromKey(u"2024-02-29"_s), QDate(2024, 2, 29));
    // It has the shape of a key, but 2023 is not a leap year, so parsing gives an invalid date.
    EXPECT_FALSE(dateFromKey(u"2023-02-29"_s).isValid());
    EXPECT_FALSE(dateFromKey(u"nonsense"_s).isValid());
}

TEST(Today, IsTheLocalDayOfTheInstalledClock)
{
    // 17:30 UTC is already the next day in Shanghai.
    test::ScopedClock clock(
        QDateTime(QDate(2024, 3, 4), QTime(17, 30), QTimeZone::utc()).toTimeZone(QTimeZone("Asia/Shanghai")));
    EXPECT_EQ(today(), QDate(2024, 3, 5));
}

TEST(WallClockMoment, ATimeTheClocksSkipHappensAtTheEndOfTheGap)
{
    const QTimeZone berlin("Europe/Berlin");
    struct Case {
        QDate day;
        QTime time;
        QDateTime expected;
    };
    // On 28 March 2027 Berlin's clocks jump from 2:00 to 3:00. A time in that hour becomes 3:00
    // itself and is not shifted by an hour, so 2:30 does not turn into 3:30. In the repeated hour
    // of October, the expected value is whichever occurrence QDateTime picks by default.
    const Case cases[] = {
        {{2027, 3, 28}, {2, 30}, QDateTime({2027, 3, 28}, {3, 0}, berlin)},    // in the gap
        {{2027, 3, 28}, {2, 0}, QDateTime({2027, 3, 28}, {3, 0}, berlin)},     // its first minute
        {{2027, 3, 28}, {3, 15}, QDateTime({2027, 3, 28}, {3, 15}, berlin)},   // after it
        {{2027, 3, 28}, {1, 59}, QDateTime({2027, 3, 28}, {1, 59}, berlin)},   // before it
        {{2027, 10, 31}, {2, 30}, QDateTime({2027, 10, 31}, {2, 30}, berlin)}, // the repeated hour
        {{2027, 3, 29}, {2, 30}, QDateTime({2027, 3, 29}, {2, 30}, berlin)},   // an ordinary day
    };
    for (const Case& c : cases) {
        const QDateTime moment = wallClockMoment(c.day, c.time, berlin);
        EXPECT_TRUE(moment.isValid()) << c.time.toString().toStdString();
        // Compares instants, so two values with the same clock fields but different offsets would
        // not match.
        EXPECT_EQ(moment.toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.time.toString().toStdString();
    }
    // Ties the expected gap end to UTC without using wallClockMoment: 3:00 summer time is two
    // hours ahead, so 1:00 UTC.
    EXPECT_EQ(QDateTime({2027, 3, 28}, {3, 0}, berlin).toUTC(), QDateTime({2027, 3, 28}, {1, 0}, Qt::UTC));
}

TEST(WeekStart, IsTheMondayOfTheWeek)
{
    // Sunday closes the week, so it goes back six days and not forward to the next Monday.
    EXPECT_EQ(weekStartOf(QDate(2024, 3, 10)), QDate(2024, 3, 4)); // Sunday
    EXPECT_EQ(weekStartOf(QDate(2024, 3, 4)), QDate(2024, 3, 4));  // Monday
    EXPECT_EQ(weekStartOf(QDate(2024, 1, 3)), QDate(2024, 1, 1));
    EXPECT_EQ(weekStartOf(QDate(2025, 1, 1)), QDate(2024, 12, 30)); // across a year
}

TEST(ChineseDateTexts, MonthDayAndWeekday)
{
    EXPECT_EQ(monthDay(QDate(2024, 3, 7)), u"3月7日"_s);
    EXPECT_EQ(monthDay(QDate(2024, 12, 25)), u"12月25日"_s);
    EXPECT_EQ(weekdayCn(QDate(2024, 3, 4)), u"星期一"_s);
    EXPECT_EQ(weekdayCn(QDate(2024, 3, 10)), u"星期日"_s);
}

TEST(ChineseDateTexts, FriendlyLabelNamesNearDaysByCalendarDay)
{
    // Today is the day the clocks go forward in New York: tomorrow is 23 hours away.
    test::ScopedClock clock(QDateTime(QDate(2024, 3, 10), QTime(0, 30), QTimeZone("America/New_York")));
    struct Case {
        QString key;
        QString label;
    };
    // Midnight to midnight is only 23 hours here, so dividing elapsed time by 24 hours would give
    // 0 and call tomorrow today. Only today and tomorrow get names; other days show month and day
    // without the year, even in 2025. Text that is not a key comes back unchanged.
    const Case cases[] = {
        {u"2024-03-10"_s, u"今天"_s},
        {u"2024-03-11"_s, u"明天"_s},
        {u"2024-03-12"_s, u"3月12日"_s},
        {u"2024-03-09"_s, u"3月9日"_s},
        {u"2025-12-01"_s, u"12月1日"_s},
        {u"2024-3"_s, u"2024-3"_s},
        {u""_s, u""_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(friendlyDateLabel(c.key), c.label) << c.key.toStdString();
}

TEST(TimeAgo, StepsThroughUnits)
{
    test::ScopedClock clock(test::shanghaiTime(2024, 3, 5, 12));
    const qint64 now = clock.clock().nowMs();
    struct Case {
        qint64 at;
        QString text;
    };
    // Zero and negative times mean never synced. Anything under 30 seconds old, or in the future,
    // is "just now". Above that the largest fitting unit is rounded down: 59,999 ms gives 59
    // seconds and 86,399,999 ms still gives 23 hours.
    const Case cases[] = {
        {0, u"尚未同步"_s},
        {-1, u"尚未同步"_s},
        {now - 29'999, u"刚刚"_s},
        {now + 60'000, u"刚刚"_s},
        {now - 30'000, u"30 秒前"_s},
        {now - 59'999, u"59 秒前"_s},
        {now - 60'000, u"1 分钟前"_s},
        {now - 3'600'000, u"1 小时前"_s},
        {now - 86'399'999, u"23 小时前"_s},
        {now - 86'400'000, u"1 天前"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeAgoCn(c.at), c.text) << c.at;
}

TEST(RemindBefore, NamesTheLead)
{
    struct Case {
        qint64 minutes;
        QString text;
    };
    // Days are used only for whole multiples of 1440 minutes: 2880 is 2 days, but 1500 stays 25
    // hours. 90 splits into 1 hour and 30 minutes, and zero or less means no reminder.
    const Case cases[] = {
        {0, u"不提醒"_s},      {-5, u"不提醒"_s},      {2880, u"提前 2天"_s},       {1440, u"提前 1天"_s},
        {60, u"提前 1小时"_s}, {45, u"提前 45分钟"_s}, {90, u"提前 1小时30分钟"_s}, {1500, u"提前 25小时"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remindBeforeHuman(c.minutes), c.text) << c.minutes;
}

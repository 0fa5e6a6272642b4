/*
 * Checks the picker for a lunar month and day within one lunar year. open() sets the year and an
 * optional earlier choice, pickMonth() and pickDay() change it, and the chips, notice and confirm
 * label are read back from that state. A negative month stands for the leap month of that number,
 * and 0 for nothing chosen. Day 30 can be chosen in every month; where the month is shorter, only
 * the notice says so.
 */
#include "milestones/lunar_picker.h"

#include "support/recording_haptics.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

QStringList labels(const QVariantList& chips)
{
    QStringList texts;
    for (const QVariant& chip : chips)
        texts.append(chip.toMap().value(u"label"_s).toString());
    return texts;
}

// The months among the chips: a chosen month that has no chip is marked nowhere.
bool offersMonth(const LunarPicker& picker, int month)
{
    for (const QVariant& chip : picker.months()) {
        if (chip.toMap().value(u"month"_s).toInt() == month)
            return true;
    }
    return false;
}

TEST(LunarPicker, TheYearsLeapMonthIsOfferedAfterTheTwelfthMonth)
{
    struct Case {
        int year;
        int leapMonth;
        QString lastChip;
    };
    // 2026 has no leap month, 2025 a second sixth month, 2023 a second second month.
    const Case cases[] = {{2026, 0, u"腊月"_s}, {2025, 6, u"闰六月"_s}, {2023, 2, u"闰二月"_s}};
    for (const Case& c : cases) {
        LunarPicker picker;
        picker.open(c.year, 0, 0);
        EXPECT_EQ(picker.title(), u"选择农历日期（%1 年）"_s.arg(c.year));
        EXPECT_EQ(picker.leapMonth(), c.leapMonth);
        const QStringList months = labels(picker.months());
        // The leap month is a thirteenth chip at the end, not one beside its regular month, so the
        // twelve regular months keep their positions: index 10 is the eleventh month in each case.
        EXPECT_EQ(months.size(), c.leapMonth ? 13 : 12);
        EXPECT_EQ(months.first(), u"正月"_s);
        EXPECT_EQ(months.at(10), u"冬月"_s);
        EXPECT_EQ(months.last(), c.lastChip);
    }
}

// A yearly lunar date keeps its 30th in the years whose month has 29 days: 除夕 is 腊月三十 in
// some years and 廿九 in others.
TEST(LunarPicker, EveryMonthOffersItsThirtiethAndSaysWhereAShortYearShowsIt)
{
    struct Case {
        int year;
        int month;
        int day;
        QString notice;
    };
    // A notice needs both day 30 and a month of 29 days: the twelfth month of 2024 gives one for
    // the 30th but not for the 29th. In 2025 the sixth month has 30 days and its leap month 29, so
    // of those two only -6 gets a notice.
    const Case cases[] = {
        {2026, 0, 0, QString()}, // nothing chosen yet
        {2026, 1, 30, QString()},
        {2024, 12, 30, u"2024 年的腊月只有 29 天，这一年在廿九显示"_s},
        {2024, 12, 29, QString()},
        {2026, 2, 30, u"2026 年的二月只有 29 天，这一年在廿九显示"_s},
        {2025, -6, 30, u"2025 年的闰六月只有 29 天，这一年在廿九显示"_s}, // the leap month of 2025
        {2025, 6, 30, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        LunarPicker picker;
        picker.open(c.year, c.month, c.day);
        const QStringList days = picker.dayNames();
        // ASSERT rather than EXPECT, because the at() calls below need the entries to exist.
        ASSERT_EQ(days.size(), 30);
        EXPECT_EQ(days.first(), u"初一"_s);
        EXPECT_EQ(days.at(19), u"二十"_s);
        EXPECT_EQ(days.at(20), u"廿一"_s);
        EXPECT_EQ(days.last(), u"三十"_s);
        EXPECT_EQ(picker.day(), c.day);
        EXPECT_EQ(picker.notice(), c.notice);
    }
}

TEST(LunarPicker, TheButtonNamesTheChoiceOnceMonthAndDayAreChosen)
{
    // The recorder is not handed to the picker; it has to be alive before the picks to collect
    // their taps.
    test::RecordingHaptics haptics;
    LunarPicker picker;
    picker.open(2025, 0, 0);
    EXPECT_EQ(picker.month(), 0);
    EXPECT_EQ(picker.day(), 0);
    EXPECT_FALSE(picker.canConfirm());
    EXPECT_EQ(picker.confirmLabel(), u"先选月和日"_s);

    picker.pickMonth(-6);
    EXPECT_FALSE(picker.canConfirm());
    EXPECT_EQ(picker.confirmLabel(), u"先选月和日"_s);
    // The chip carries the leap month as the same negative number that pickMonth() takes.
    EXPECT_EQ(picker.months().last().toMap().value(u"month"_s), -6);
    EXPECT_EQ(picker.month(), -6);

    picker.pickDay(5);
    EXPECT_TRUE(picker.canConfirm());
    EXPECT_EQ(picker.confirmLabel(), u"选定 闰六月初五"_s);
    EXPECT_EQ(picker.month(), -6);
    EXPECT_TRUE(picker.leap());
    EXPECT_EQ(picker.day(), 5);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));

    // A leap month the year lacks and days beyond the 30th are not choices.
    picker.pickMonth(-4);
    picker.pickDay(31);
    EXPECT_EQ(picker.month(), -6);
    EXPECT_EQ(picker.day(), 5);
    // Refused picks keep the earlier choice and give no tap, so the count stays at the two
    // accepted ones.
    EXPECT_EQ(haptics.taps.size(), 2U);
}

TEST(LunarPicker, TheThirtiethStaysWhenTheMonthChangesAndTheNoticeFollows)
{
    LunarPicker picker;
    picker.open(2026, 1, 30);
    EXPECT_TRUE(picker.notice().isEmpty());
    // The chips are rebuilt only when the year changes.
    int rebuilt = 0;
    QObject::connect(&picker, &LunarPicker::yearChanged, [&rebuilt] { ++rebuilt; });
    picker.pickMonth(2);
    // The day is not cut to 29 in the short second month, so the 30th still stands once the third
    // month, which has 30 days, is picked.
    EXPECT_EQ(picker.day(), 30);
    EXPECT_EQ(picker.confirmLabel(), u"选定 二月三十"_s);
    EXPECT_EQ(picker.notice(), u"2026 年的二月只有 29 天，这一年在廿九显示"_s);
    picker.pickMonth(3);
    EXPECT_TRUE(picker.notice().isEmpty());
    EXPECT_EQ(rebuilt, 0);
}

TEST(LunarPicker, ALeapMonthTheYearLacksOpensOnItsRegularMonthAndSaysSo)
{
    struct Case {
        int year;
        int month;
        int day;
        int shownMonth;
        int shownDay;
        QString notice;
    };
    // The -2 row gets both remarks in one notice, the replaced month first and the short month
    // second. The last row has a day but no month, so there is no month length to remark on.
    const Case cases[] = {
        {2026, -4, 5, 4, 5, u"2026 年没有闰四月，已改为四月"_s},
        {2026, -2, 30, 2, 30, u"2026 年没有闰二月，已改为二月；2026 年的二月只有 29 天，这一年在廿九显示"_s},
        {2025, -6, 5, -6, 5, QString()},
        {2025, 0, 30, 0, 30, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        LunarPicker picker;
        picker.open(c.year, c.month, c.day);
        EXPECT_EQ(picker.month(), c.shownMonth);
        EXPECT_EQ(picker.day(), c.shownDay);
        EXPECT_EQ(picker.notice(), c.notice);
        // Month 0 is no choice and has no chip; any other shown month must have one to be marked.
        EXPECT_EQ(offersMonth(picker, c.shownMonth), c.shownMonth != 0);
        EXPECT_LE(picker.day(), picker.dayNames().size());
    }
}

} // namespace

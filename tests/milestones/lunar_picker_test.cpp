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
        EXPECT_EQ(months.size(), c.leapMonth ? 13 : 12);
        EXPECT_EQ(months.first(), u"正月"_s);
        EXPECT_EQ(months.at(10), u"冬月"_s);
        EXPECT_EQ(months.last(), c.lastChip);
    }
}

TEST(LunarPicker, OnlyDaysTheChosenMonthHasAreOffered)
{
    struct Case {
        int year;
        int month;
        int dayCount;
        QString lastDay;
    };
    const Case cases[] = {
        {2026, 0, 30, u"三十"_s},  // nothing chosen yet
        {2026, 1, 30, u"三十"_s},
        {2026, 2, 29, u"廿九"_s},
        {2025, -6, 29, u"廿九"_s}, // the leap month of 2025
        {2025, 6, 30, u"三十"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        LunarPicker picker;
        picker.open(c.year, c.month, 0);
        EXPECT_EQ(picker.dayCount(), c.dayCount);
        const QStringList days = picker.dayNames();
        EXPECT_EQ(days.size(), c.dayCount);
        EXPECT_EQ(days.first(), u"初一"_s);
        EXPECT_EQ(days.at(19), u"二十"_s);
        EXPECT_EQ(days.at(20), u"廿一"_s);
        EXPECT_EQ(days.last(), c.lastDay);
    }
}

TEST(LunarPicker, TheButtonNamesTheChoiceOnceMonthAndDayAreChosen)
{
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
    EXPECT_EQ(picker.months().last().toMap().value(u"month"_s), -6);
    EXPECT_EQ(picker.month(), -6);

    picker.pickDay(5);
    EXPECT_TRUE(picker.canConfirm());
    EXPECT_EQ(picker.confirmLabel(), u"选定 闰六月初五"_s);
    EXPECT_EQ(picker.month(), -6);
    EXPECT_TRUE(picker.leap());
    EXPECT_EQ(picker.day(), 5);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));

    // A leap month the year lacks and days beyond the month are not choices.
    picker.pickMonth(-4);
    picker.pickDay(30);
    EXPECT_EQ(picker.month(), -6);
    EXPECT_EQ(picker.day(), 5);
    EXPECT_EQ(haptics.taps.size(), 2U);
}

TEST(LunarPicker, ALongerMonthsLastDayMovesToTheShorterMonthsLastDay)
{
    LunarPicker picker;
    picker.open(2026, 1, 30);
    EXPECT_EQ(picker.day(), 30);
    EXPECT_TRUE(picker.notice().isEmpty());
    // The day chips are rebuilt only when the month's length changes.
    int rebuilt = 0;
    QObject::connect(&picker, &LunarPicker::dayCountChanged, [&rebuilt] { ++rebuilt; });
    picker.pickMonth(3);
    picker.pickDay(30);
    EXPECT_EQ(rebuilt, 0);
    picker.pickMonth(2);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(picker.day(), 29);
    EXPECT_EQ(picker.dayNames().size(), 29);
    EXPECT_EQ(picker.confirmLabel(), u"选定 二月廿九"_s);
}

TEST(LunarPicker, ADateTheYearDoesNotHaveOpensOnTheNearestDayAndSaysSo)
{
    struct Case {
        int year;
        int month;
        int day;
        int shownMonth;
        int shownDay;
        QString notice;
    };
    const Case cases[] = {
        {2026, -4, 5, 4, 5, u"2026 年没有闰四月，已改为四月"_s},
        {2026, 2, 30, 2, 29, u"二月只有 29 天，已改为廿九"_s},
        {2026, -2, 30, 2, 29, u"2026 年没有闰二月，已改为二月；二月只有 29 天，已改为廿九"_s},
        {2025, -6, 30, -6, 29, u"闰六月只有 29 天，已改为廿九"_s},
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
        EXPECT_EQ(offersMonth(picker, c.shownMonth), c.shownMonth != 0);
        EXPECT_LE(picker.day(), picker.dayNames().size());
    }
}

} // namespace

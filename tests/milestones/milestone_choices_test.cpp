/*
 * Checks the fixed choices of the milestone sheet: repeat keys with their labels, the reminder
 * wheel, and the colour and icon grids. The tables are plain lists whose order is the order shown,
 * while the wheel holds a number of days that it keeps within its entries.
 */
#include "milestones/milestone_choices.h"
#include "milestones/remind_wheel.h"

#include "support/recording_haptics.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

TEST(RepeatPicker, EachKeyHasItsLabelAndOtherKeysReadAsNoRepeat)
{
    struct Case {
        QString key;
        QString label;
    };
    // daily and the empty key are not offered; they read as no repeat instead of failing.
    const Case cases[] = {
        {u"none"_s, u"不重复"_s},   {u"week"_s, u"每周重复"_s}, {u"month"_s, u"每月重复"_s},
        {u"year"_s, u"每年重复"_s}, {u"daily"_s, u"不重复"_s},  {QString(), u"不重复"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repeatLabel(c.key), c.label) << c.key.toStdString();
    QStringList order;
    for (const RepeatChoice& choice : repeatChoices())
        order.append(choice.key);
    EXPECT_EQ(order, (QStringList{u"none"_s, u"week"_s, u"month"_s, u"year"_s}));
}

TEST(RemindWheel, OffersTheDayItselfToFourteenDaysAheadAndHoldsOpeningsWithin)
{
    // The index of an entry is its number of days ahead, from 0 to 14, hence 15 entries.
    const QStringList entries = RemindWheel::entries();
    ASSERT_EQ(entries.size(), 15);
    EXPECT_EQ(entries.front(), u"当天提醒"_s);
    EXPECT_EQ(entries.at(1), u"提前 1 天"_s);
    EXPECT_EQ(entries.back(), u"提前 14 天"_s);

    struct Case {
        int opened;
        int shown;
    };
    // Values outside the wheel are held at its nearest end: 20 opens on 14 and -3 on 0.
    for (const Case& c : {Case{20, 14}, Case{-3, 0}, Case{7, 7}}) {
        RemindWheel wheel;
        wheel.open(c.opened);
        EXPECT_EQ(wheel.days(), c.shown) << c.opened;
    }
}

TEST(RemindWheel, EachTurnToAnotherEntryTicks)
{
    test::RecordingHaptics haptics;
    RemindWheel wheel;
    wheel.open(3);
    EXPECT_TRUE(haptics.taps.empty());
    wheel.setDays(3);
    wheel.setDays(4);
    wheel.setDays(99);
    EXPECT_EQ(wheel.days(), 14);
    // Neither opening nor setting the 3 already shown ticks. The move to 4 and the move to 99,
    // held at 14, give the two ticks.
    EXPECT_EQ(haptics.taps.size(), 2U);
}

TEST(MilestoneChoices, TheGridsHoldTwelveColoursAndTwentyIcons)
{
    // The sizes are asserted first because the indexed reads below depend on them.
    ASSERT_EQ(milestoneColorChoices().size(), 12);
    EXPECT_EQ(milestoneColorChoices().front().hex, u"9D2933"_s);
    EXPECT_EQ(milestoneColorChoices().front().name, u"胭脂"_s);
    EXPECT_EQ(milestoneColorChoices().at(6).name, u"天水碧"_s);
    ASSERT_EQ(milestoneIconChoices().size(), 20);
    EXPECT_EQ(milestoneIconChoices().at(8).key, u"wedding"_s);
    EXPECT_EQ(milestoneIconChoices().at(8).label, u"婚礼"_s);
    EXPECT_EQ(milestoneIconChoices().at(8).icon, u"church"_s);
    EXPECT_EQ(milestoneIconChoices().back().label, u"咖啡"_s);
}

} // namespace

/*
 * Pins how stored color texts and milestone icon keys are read, and what stands in for those that
 * are not recognised.
 */
#include "data/colors.h"
#include "data/milestone_icons.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

TEST(ColorFromHex, ReadsSixAndEightDigitsAndFallsBackOtherwise)
{
    struct Case {
        QString text;
        QRgb expected;
    };
    // Six digits get alpha FF, eight bring their own in front, so 803E6B4F is about half
    // transparent. +3E6B4 and 0x3E6B are six characters long, so checking the length alone would
    // let them through.
    const Case cases[] = {
        {u"3E6B4F"_s, 0xFF3E6B4F},    {u"#3E6B4F"_s, 0xFF3E6B4F},   {u" #3e6b4f "_s, 0xFF3E6B4F},
        {u"803E6B4F"_s, 0x803E6B4F},  {u"3E6B4"_s, fallbackColor},  {u"GGGGGG"_s, fallbackColor},
        {u"+3E6B4"_s, fallbackColor}, {u"0x3E6B"_s, fallbackColor}, {QString(), fallbackColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromHex(c.text).rgba(), c.expected) << c.text.toStdString();
}

TEST(MilestoneIcon, UnknownKeysGetTheHeart)
{
    EXPECT_EQ(milestoneIcon(u"cake"_s), u"cake"_s);
    EXPECT_EQ(milestoneIcon(u"wedding"_s), u"church"_s);
    EXPECT_EQ(milestoneIcon(QString()), milestoneIcon(u"favorite"_s));
    EXPECT_EQ(milestoneIcon(u"rocket"_s), milestoneIcon(u"favorite"_s));
    ASSERT_EQ(milestoneIconKeys().size(), 20);
    EXPECT_EQ(milestoneIconKeys().front(), u"favorite"_s);
    EXPECT_EQ(milestoneIconKeys().back(), u"coffee"_s);
}

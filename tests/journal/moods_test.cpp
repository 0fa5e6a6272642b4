/*
 * Checks the fixed table of moods, the two rules of the mood sheet and the choice of a weather
 * icon. Stored moods reach MoodTable as plain names, while the sheet works with the Mood enum, and
 * a round trip through moodToString and moodFromString ties the two together. Most checks run over
 * a table of inputs and expected answers. The title test also pins the clock, because its answer
 * depends on the current day.
 */
#include "journal/mood_table.h"
#include "journal/moods.h"

#include "support/scoped_clock.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

TEST(MoodTable, EveryStoredNameHasItsLabelIconAndColour)
{
    struct Case {
        QString name;
        QString label;
        QString icon;
        QRgb color;
    };
    // A label need not translate its stored name: "grateful" shows 喜欢 and "energetic" shows 十分专注.
    // Names match by exact case, so "Good" gets the same empty label, note icon and grey as no
    // mood at all.
    const Case cases[] = {
        {u"good"_s, u"元气满满"_s, u"wb_sunny"_s, 0xF9AB00},
        {u"calm"_s, u"平静安稳"_s, u"self_improvement"_s, 0x5B8DEF},
        {u"tired"_s, u"有点累"_s, u"battery_2_bar"_s, 0x6FA8A0},
        {u"low"_s, u"有点低落"_s, u"cloud"_s, 0x7986CB},
        {u"anxious"_s, u"焦虑不安"_s, u"psychology"_s, 0xA36BC0},
        {u"excited"_s, u"充满期待"_s, u"celebration"_s, 0xEA6C5B},
        {u"grateful"_s, u"喜欢"_s, u"favorite"_s, 0xE86FA4},
        {u"plain"_s, u"平淡如水"_s, u"water_drop"_s, 0x9AA0A6},
        {u"energetic"_s, u"十分专注"_s, u"center_focus_strong"_s, 0x66BB6A},
        {u"focused"_s, u"感恩的心"_s, u"volunteer_activism"_s, 0x29B6F6},
        {u"moved"_s, u"馋馋馋"_s, u"lunch_dining"_s, 0xFF8A65},
        {u"gloomy"_s, u"小发雷霆"_s, u"thunderstorm"_s, 0x8D6E63},
        // No mood, and a name no version wrote.
        {QString(), QString(), u"edit_note"_s, 0x9AA0A6},
        {u"Good"_s, QString(), u"edit_note"_s, 0x9AA0A6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(MoodTable::label(c.name), c.label);
        EXPECT_EQ(MoodTable::icon(c.name), c.icon);
        const QColor color = MoodTable::color(c.name);
        // rgb() carries the alpha in its top byte, so 0xFFF9AB00 is masked down to 0xF9AB00 before
        // the comparison. The alpha is checked on its own below.
        EXPECT_EQ(color.rgb() & 0xFFFFFF, c.color);
        EXPECT_EQ(color.alpha(), 255);
    }
}

TEST(MoodTable, TheSheetOffersTheTwelveMoodsInDeclarationOrder)
{
    const QVariantList moods = MoodTable::moods();
    // An assertion rather than an expectation: front() and at(9) below must not run on a shorter
    // list.
    ASSERT_EQ(moods.size(), 12);
    EXPECT_EQ(moods.front().toMap().value(u"name"_s), u"good"_s);
    EXPECT_EQ(moods.at(9).toMap().value(u"label"_s), u"感恩的心"_s);
    EXPECT_EQ(moods.back().toMap().value(u"name"_s), u"gloomy"_s);
    for (const Mood mood : allMoods())
        EXPECT_EQ(moodFromString(moodToString(mood)), mood);
}

TEST(MoodSheet, ATapTakesTheMoodOrClearsTheCurrentOne)
{
    struct Case {
        std::optional<Mood> current;
        Mood tapped;
        std::optional<Mood> result;
    };
    const Case cases[] = {
        {std::nullopt, Mood::calm, Mood::calm},
        {Mood::good, Mood::calm, Mood::calm},
        {Mood::calm, Mood::calm, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moodAfterTap(c.current, c.tapped), c.result);
}

TEST(MoodSheet, TheTitleSaysWhetherTheShownDayIsToday)
{
    // One minute before midnight the 14th is still today, and the 15th, though a minute away,
    // already counts as another day.
    const test::ScopedClock clock(test::shanghaiTime(2026, 12, 14, 23, 59));
    EXPECT_EQ(moodSheetTitle(QDate(2026, 12, 14)), u"今天的心情"_s);
    EXPECT_EQ(moodSheetTitle(QDate(2026, 12, 13)), u"这天的心情"_s);
    EXPECT_EQ(moodSheetTitle(QDate(2026, 12, 15)), u"这天的心情"_s);
}

TEST(WeatherIcon, RainSnowCloudFogAndThunderAreLookedForInThatOrder)
{
    struct Case {
        QString text;
        QString icon;
    };
    // A text that names none of the five kinds, such as 晴 or 天气, falls back to the sun, and so
    // does an empty one. 雾 and 霾 share one icon.
    const Case cases[] = {
        {u"晴 21°C"_s, u"wb_sunny"_s},
        {u"基本晴 3°C"_s, u"wb_sunny"_s},
        {u"多云 18°C"_s, u"cloud"_s},
        {u"阴 -2°C"_s, u"cloud"_s},
        {u"雾 5°C"_s, u"blur_on"_s},
        {u"雾凇 -8°C"_s, u"blur_on"_s},
        {u"毛毛雨 9°C"_s, u"umbrella"_s},
        {u"大雨 16°C"_s, u"umbrella"_s},
        {u"强阵雨 20°C"_s, u"umbrella"_s},
        // The rain test comes before the thunder test.
        {u"雷阵雨 28°C"_s, u"umbrella"_s},
        {u"中雪 -5°C"_s, u"ac_unit"_s},
        {u"霾"_s, u"blur_on"_s},
        {u"雷"_s, u"thunderstorm"_s},
        {u"天气 12°C"_s, u"wb_sunny"_s},
        {QString(), u"wb_sunny"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoodTable::weatherIcon(c.text), c.icon) << c.text.toStdString();
}

} // namespace

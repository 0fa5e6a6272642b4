/*
 * Maps moods and weather texts to what the journal shows for them. Labels, icons and colours come
 * from one table reached through moodLook(), with a separate look for no mood, while allMoods()
 * holds the sheet order on its own. A new mood therefore needs an entry in both, with its table
 * row at the position of its enum value. The lists are function statics, built on first use and
 * shared by later calls.
 */
#include "journal/moods.h"

#include "util/dates.h"

#include <array>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Indexed by the declaration order of Mood.
const std::array<MoodLook, 12>& moodTable()
{
    static const std::array<MoodLook, 12> table = {{
        {u"元气满满"_s, u"wb_sunny"_s, QColor(0xF9AB00)},
        {u"平静安稳"_s, u"self_improvement"_s, QColor(0x5B8DEF)},
        {u"有点累"_s, u"battery_2_bar"_s, QColor(0x6FA8A0)},
        {u"有点低落"_s, u"cloud"_s, QColor(0x7986CB)},
        {u"焦虑不安"_s, u"psychology"_s, QColor(0xA36BC0)},
        {u"充满期待"_s, u"celebration"_s, QColor(0xEA6C5B)},
        {u"喜欢"_s, u"favorite"_s, QColor(0xE86FA4)},
        {u"平淡如水"_s, u"water_drop"_s, QColor(0x9AA0A6)},
        {u"十分专注"_s, u"center_focus_strong"_s, QColor(0x66BB6A)},
        {u"感恩的心"_s, u"volunteer_activism"_s, QColor(0x29B6F6)},
        {u"馋馋馋"_s, u"lunch_dining"_s, QColor(0xFF8A65)},
        {u"小发雷霆"_s, u"thunderstorm"_s, QColor(0x8D6E63)},
    }};
    return table;
}

const MoodLook& noMoodLook()
{
    static const MoodLook look{QString(), u"edit_note"_s, QColor(0x9AA0A6)};
    return look;
}

} // namespace

const QList<Mood>& allMoods()
{
    static const QList<Mood> moods
        = {Mood::good,     Mood::calm,  Mood::tired,     Mood::low,     Mood::anxious, Mood::excited,
           Mood::grateful, Mood::plain, Mood::energetic, Mood::focused, Mood::moved,   Mood::gloomy};
    return moods;
}

MoodLook moodLook(std::optional<Mood> mood)
{
    // The enum value is the row number; at() throws for a value past the twelfth row instead of
    // reading beyond the table.
    return mood ? moodTable().at(static_cast<std::size_t>(*mood)) : noMoodLook();
}

QString moodLabel(std::optional<Mood> mood) { return moodLook(mood).label; }
QString moodIcon(std::optional<Mood> mood) { return moodLook(mood).icon; }
QColor moodColor(std::optional<Mood> mood) { return moodLook(mood).color; }

std::optional<Mood> moodAfterTap(std::optional<Mood> current, Mood tapped)
{
    // An empty current never equals the tapped mood, so the first tap selects and a second one on
    // the same tile clears.
    if (current == tapped)
        return std::nullopt;
    return tapped;
}

QString moodSheetTitle(QDate shownDay) { return shownDay == today() ? u"今天的心情"_s : u"这天的心情"_s; }

QString weatherIcon(const QString& text)
{
    struct Rule {
        QStringList words;
        QString icon;
    };
    static const std::array<Rule, 5> rules = {{
        {{u"雨"_s}, u"umbrella"_s},
        {{u"雪"_s}, u"ac_unit"_s},
        {{u"云"_s, u"阴"_s}, u"cloud"_s},
        {{u"雾"_s, u"霾"_s}, u"blur_on"_s},
        {{u"雷"_s}, u"thunderstorm"_s},
    }};
    // The first rule with a hit wins, so the order of the rules decides mixed texts: "雨夹雪" gets
    // umbrella, not ac_unit, and "多云 23°C" gets cloud.
    for (const Rule& rule : rules) {
        for (const QString& word : rule.words) {
            if (text.contains(word))
                return rule.icon;
        }
    }
    return u"wb_sunny"_s;
}

} // namespace veyra

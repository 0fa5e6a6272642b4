/*
 * Gives QML the mood and weather looks by passing stored names through moodFromString() to the
 * functions of moods.h, so no look is defined here.
 */
#include "journal/mood_table.h"

#include "journal/moods.h"

#include <QVariantMap>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QVariantList MoodTable::moods()
{
    QVariantList moods;
    for (const Mood mood : allMoods()) {
        const MoodLook look = moodLook(mood);
        moods.append(QVariantMap{{u"name"_s, moodToString(mood)},
                                 {u"label"_s, look.label},
                                 {u"icon"_s, look.icon},
                                 {u"color"_s, look.color}});
    }
    return moods;
}

QString MoodTable::label(const QString& mood) { return moodLabel(moodFromString(mood)); }
QString MoodTable::icon(const QString& mood) { return moodIcon(moodFromString(mood)); }
QColor MoodTable::color(const QString& mood) { return moodColor(moodFromString(mood)); }
// The veyra:: is needed: the bare name would find this member itself and recurse without end.
QString MoodTable::weatherIcon(const QString& weather) { return veyra::weatherIcon(weather); }

} // namespace veyra

/*
 * Serves icon keys and their symbol names from one static table. The key list and the hash for
 * look-ups are each built from it on first use, so a new row reaches both and its place in the
 * table decides its place in the list.
 */
#include "data/milestone_icons.h"

#include <QHash>

#include <array>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

struct IconEntry {
    QString key;
    QString symbol;
};

const std::array<IconEntry, 20>& iconTable()
{
    // The row count is part of the type, so adding a row means raising it here and in the return
    // type; a count above the number of rows would leave entries with empty texts.
    static const std::array<IconEntry, 20> table = {{
        {u"favorite"_s, u"favorite"_s},
        {u"cake"_s, u"cake"_s},
        {u"flight"_s, u"flight_takeoff"_s},
        {u"school"_s, u"school"_s},
        {u"star"_s, u"star"_s},
        {u"flag"_s, u"flag"_s},
        {u"diamond"_s, u"diamond"_s},
        {u"home"_s, u"home"_s},
        {u"wedding"_s, u"church"_s},
        {u"travel"_s, u"luggage"_s},
        {u"work"_s, u"work"_s},
        {u"fitness"_s, u"directions_run"_s},
        {u"medical"_s, u"health_and_safety"_s},
        {u"shopping"_s, u"shopping_bag"_s},
        {u"gift"_s, u"card_giftcard"_s},
        {u"party"_s, u"celebration"_s},
        {u"baby"_s, u"child_care"_s},
        {u"car"_s, u"directions_car"_s},
        {u"pet"_s, u"pets"_s},
        {u"coffee"_s, u"coffee"_s},
    }};
    return table;
}

} // namespace

const QStringList& milestoneIconKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const IconEntry& entry : iconTable())
            list.append(entry.key);
        return list;
    }();
    return keys;
}

QString milestoneIcon(const QString& key)
{
    static const QHash<QString, QString> symbols = [] {
        QHash<QString, QString> map;
        for (const IconEntry& entry : iconTable())
            map.insert(entry.key, entry.symbol);
        return map;
    }();
    // The fallback is the first row, so putting another row in front changes what unknown keys
    // get.
    return symbols.value(key, iconTable().front().symbol);
}

} // namespace veyra

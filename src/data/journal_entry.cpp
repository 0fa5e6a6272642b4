#include "data/journal_entry.h"

#include "data/json_readers.h"

#include <array>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// In the order of the enumeration.
const std::array<QString, 12>& moodNames()
{
    static const std::array<QString, 12> names = {
        u"good"_s,     u"calm"_s,     u"tired"_s,     u"low"_s,     u"anxious"_s, u"excited"_s,
        u"grateful"_s, u"plain"_s,    u"energetic"_s, u"focused"_s, u"moved"_s,   u"gloomy"_s,
    };
    return names;
}

} // namespace

QString moodToString(Mood mood) { return moodNames().at(static_cast<std::size_t>(mood)); }

std::optional<Mood> moodFromString(const QString& name)
{
    const auto& names = moodNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return static_cast<Mood>(i);
    }
    return std::nullopt;
}

QString toString(Mood mood) { return u"Mood."_s + moodToString(mood); }

bool JournalEntry::isEmpty() const
{
    return title.trimmed().isEmpty() && text.trimmed().isEmpty() && !mood && images.isEmpty();
}

QJsonObject JournalEntry::toJson() const
{
    QJsonObject json{
        {"u"_L1, updatedAt},
        {"date"_L1, date},
        {"title"_L1, title},
        {"text"_L1, text},
        {"mood"_L1, mood ? QJsonValue(moodToString(*mood)) : QJsonValue(QJsonValue::Null)},
        {"weather"_L1, weather},
        {"shared"_L1, shared},
        {"images"_L1, toJsonArray(images)},
    };
    if (!id.isEmpty())
        json.insert("id"_L1, id);
    return json;
}

std::optional<JournalEntry> JournalEntry::fromJson(const QJsonObject& json)
{
    const std::optional<QStringList> images = jStringList(json, "images"_L1);
    if (!images)
        return std::nullopt;
    const QJsonValue moodValue = json.value("mood"_L1);
    return JournalEntry{
        .date = jStr(json, "date"_L1),
        .id = jStr(json, "id"_L1),
        .updatedAt = jInt(json, "u"_L1),
        .title = jStr(json, "title"_L1),
        .text = jStr(json, "text"_L1),
        .mood = moodValue.isString() ? moodFromString(moodValue.toString()) : std::nullopt,
        .weather = jStr(json, "weather"_L1),
        .shared = jBool(json, "shared"_L1),
        .images = *images,
    };
}

QString journalKeyOf(const JournalEntry& entry)
{
    return entry.id.isEmpty() ? entry.date : entry.date + u'#' + entry.id;
}

QString journalKeyDate(const QString& key)
{
    const qsizetype hash = key.indexOf(u'#');
    return hash < 0 ? key : key.left(hash);
}

QJsonObject JournalTrashItem::toJson() const
{
    return {
        {"key"_L1, key},
        {"entry"_L1, entry.toJson()},
        {"at"_L1, at},
    };
}

std::optional<JournalTrashItem> JournalTrashItem::fromJson(const QJsonObject& json)
{
    const QJsonValue entryValue = json.value("entry"_L1);
    if (!entryValue.isObject())
        return std::nullopt;
    std::optional<JournalEntry> entry = JournalEntry::fromJson(entryValue.toObject());
    if (!entry)
        return std::nullopt;
    return JournalTrashItem{.key = jStr(json, "key"_L1), .entry = std::move(*entry), .at = jInt(json, "at"_L1)};
}

} // namespace veyra

/*
 * Converts journal entries and trashed entries to and from JSON, and builds and splits the keys
 * that entries stand under. The full and the shared text form come from one function that differs
 * only in the images. Reading uses one template per type for both kinds of parsed object; a trash
 * item reads its entry through JournalEntry::fromJson, so an unreadable entry makes the item
 * unreadable too.
 */
#include "data/journal_entry.h"

#include "data/enum_names.h"
#include "data/json_readers.h"
#include "data/json_text_writer.h"
#include "data/trash_json.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Order must follow the enumerators: writeEntry picks a name by the mood's value, so tired, which
// is 2, takes the third.
constexpr EnumNames<Mood, 12> moodNames{
    "Mood"_L1,
    {"good"_L1, "calm"_L1, "tired"_L1, "low"_L1, "anxious"_L1, "excited"_L1, "grateful"_L1, "plain"_L1, "energetic"_L1,
     "focused"_L1, "moved"_L1, "gloomy"_L1},
};

} // namespace

QString moodToString(Mood mood) { return moodNames.nameOf(mood); }

std::optional<Mood> moodFromString(const QString& name) { return moodNames.fromName(name); }

QString toString(Mood mood) { return moodNames.diagnostic(mood); }

bool JournalEntry::isEmpty() const
{
    // The mood test asks whether one is set, not for its value, so good, although it is 0, makes
    // the entry non-empty.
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
    // An empty id is left out, and a missing id reads back as empty, so the day's first entry
    // survives the round trip.
    if (!id.isEmpty())
        json.insert("id"_L1, id);
    return json;
}

namespace {

constexpr TrashJsonNames trashNames{.record = "entry"_L1, .origin = "key"_L1};

void writeEntry(const JournalEntry& entry, JsonTextWriter& out, bool withImages)
{
    out.startObject();
    out.member("date"_L1, entry.date);
    if (!entry.id.isEmpty())
        out.member("id"_L1, entry.id);
    // Without this member the entry still reads back, with an empty image list.
    if (withImages)
        out.member("images"_L1, entry.images);
    out.key("mood"_L1);
    if (entry.mood)
        out.value(moodNames.names[std::size_t(*entry.mood)]);
    else
        out.null();
    out.member("shared"_L1, entry.shared);
    out.member("text"_L1, entry.text);
    out.member("title"_L1, entry.title);
    out.member("u"_L1, entry.updatedAt);
    out.member("weather"_L1, entry.weather);
    out.endObject();
}

} // namespace

void JournalEntry::writeJson(JsonTextWriter& out) const { writeEntry(*this, out, true); }

void JournalEntry::writeSharedJson(JsonTextWriter& out) const { writeEntry(*this, out, false); }

namespace {

template <typename Object>
std::optional<JournalEntry> readEntry(const Object& json)
{
    // Read first because it alone can reject the entry. Elements that are not texts are dropped:
    // ["a", 3] gives just "a".
    const std::optional<QStringList> images = jStringList(json, "images"_L1);
    if (!images)
        return std::nullopt;
    JournalEntry entry{.date = jStr(json, "date"_L1), .id = jStr(json, "id"_L1), .images = *images};
    const auto moodValue = json.value("mood"_L1);
    // An unknown name, such as "Good" with a capital, leaves the entry without a mood instead of
    // failing it.
    entry.mood = moodValue.isString() ? moodFromString(moodValue.toString()) : std::nullopt;
    entry.shared = jBool(json, "shared"_L1);
    entry.text = jStr(json, "text"_L1);
    entry.title = jStr(json, "title"_L1);
    entry.updatedAt = jInt(json, "u"_L1);
    entry.weather = jStr(json, "weather"_L1);
    return entry;
}

template <typename Object>
std::optional<JournalTrashItem> readJournalTrashItem(const Object& json)
{
    const auto entryValue = json.value(trashNames.record);
    // The entry is required: absent and null fail here as well.
    if (!entryValue.isObject())
        return std::nullopt;
    const qint64 at = jInt(json, "at"_L1);
    std::optional<JournalEntry> entry = JournalEntry::fromJson(entryValue.toObject());
    if (!entry)
        return std::nullopt;
    return JournalTrashItem{.key = jStr(json, trashNames.origin), .entry = std::move(*entry), .at = at};
}

} // namespace

std::optional<JournalEntry> JournalEntry::fromJson(const QJsonObject& json) { return readEntry(json); }
std::optional<JournalEntry> JournalEntry::fromJson(const TapeObject& json) { return readEntry(json); }

QString journalKeyOf(const JournalEntry& entry)
{
    // Date "D" with id "7" gives "D#7", and with an empty id just "D".
    return entry.id.isEmpty() ? entry.date : entry.date + u'#' + entry.id;
}

QString journalKeyDate(const QString& key)
{
    // Cutting at the first "#" lets an id contain that sign itself: "D#7#8" still gives "D".
    const qsizetype hash = key.indexOf(u'#');
    return hash < 0 ? key : key.left(hash);
}

QJsonObject JournalTrashItem::toJson() const { return trashToJson(trashNames, entry, key, at); }
void JournalTrashItem::writeJson(JsonTextWriter& out) const { writeTrashJson(out, trashNames, entry, key, at); }

std::optional<JournalTrashItem> JournalTrashItem::fromJson(const QJsonObject& json)
{
    return readJournalTrashItem(json);
}
std::optional<JournalTrashItem> JournalTrashItem::fromJson(const TapeObject& json)
{
    return readJournalTrashItem(json);
}

} // namespace veyra

#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

class JsonTextWriter;
class TapeObject;

enum class Mood { good, calm, tired, low, anxious, excited, grateful, plain, energetic, focused, moved, gloomy };

// The stored name ("good", …).
[[nodiscard]] QString moodToString(Mood mood);
// The mood whose name equals the text exactly (case-sensitive), or nothing.
[[nodiscard]] std::optional<Mood> moodFromString(const QString& name);
// "Mood.good": the diagnostic form.
[[nodiscard]] QString toString(Mood mood);

struct JournalEntry {
    QString date;         // date key of the entry's day
    QString id;           // empty for the day's first entry; unique within the day otherwise
    qint64 updatedAt = 0; // change stamp in ms; set only by the store
    QString title;
    QString text;
    std::optional<Mood> mood;
    QString weather;     // short weather text, or empty
    bool shared = false; // the partner may see the entry
    QStringList images;  // paths of the entry's copies in the journal image folder

    // Nothing written yet: blank title and text, no mood, no images. Weather and sharing do not count.
    [[nodiscard]] bool isEmpty() const;

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    // As writeJson without "images": what the partner sees, as the images stay on this device.
    void writeSharedJson(JsonTextWriter& out) const;
    // Nothing when "images" is present and not an array.
    [[nodiscard]] static std::optional<JournalEntry> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<JournalEntry> fromJson(const TapeObject& json);

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The key of the entry in the document's journal: the date for the day's first entry, else
// date + "#" + id.
[[nodiscard]] QString journalKeyOf(const JournalEntry& entry);

// The date part of a journal key: the text before the first "#", or the whole key.
[[nodiscard]] QString journalKeyDate(const QString& key);

// A deleted journal entry waiting in the journal trash.
struct JournalTrashItem {
    QString key; // the journal key the entry stood under
    JournalEntry entry;
    qint64 at = 0; // deletion time in ms

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    // Nothing when "entry" is not an object or cannot be read.
    [[nodiscard]] static std::optional<JournalTrashItem> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<JournalTrashItem> fromJson(const TapeObject& json);

    friend bool operator==(const JournalTrashItem&, const JournalTrashItem&) = default;
};

} // namespace veyra

#pragma once

#include "data/day_stamps.h"
#include "data/ordered_map.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace veyra {

class JsonTextWriter;
class TapeObject;

// The check-in state of one day of a habit; a day without a record is neither.
enum class HabitStatus { done, miss };

// "done", "miss": the stored form.
[[nodiscard]] QString habitStatusName(HabitStatus status);
// The status whose stored name is exactly the text, or nothing.
[[nodiscard]] std::optional<HabitStatus> habitStatusFromName(const QString& name);
// "HabitStatus.done": the diagnostic form.
[[nodiscard]] QString toString(HabitStatus status);

struct Habit {
    qint64 updatedAt = 0; // change stamp in ms; set only by the store
    QString id;
    QString name;
    QString color;                   // colour text, see colorFromHex
    OrderedMap<HabitStatus> records; // date key to the day's state, in check-in order
    DayStamps dayStamps;             // when each day was last checked in or cleared
    qint64 sort = 0;                 // manual position; 0 = none
    QString time;                    // "HH:mm" or empty
    bool remind = false;             // a daily reminder at `time` is wanted

    [[nodiscard]] QJsonObject toJson() const;
    void writeJson(JsonTextWriter& out) const;
    // Nothing when "records" is present and not an object; records with a key that is not a date
    // key or a value other than "done" / "miss" are skipped.
    [[nodiscard]] static std::optional<Habit> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<Habit> fromJson(const TapeObject& json);

    friend bool operator==(const Habit&, const Habit&) = default;
};

} // namespace veyra

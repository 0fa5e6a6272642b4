/*
 * Turns habits into JSON and back, with one table of status names serving both directions. Writing
 * goes either into a QJsonObject or straight to a text writer, under the same member names, so a
 * change to one has to be made in the other. Reading runs through a single template for both kinds
 * of parsed object, and only statusOf differs between them.
 */
#include "data/habit.h"

#include "data/enum_names.h"
#include "data/json_readers.h"
#include "data/json_text_writer.h"
#include "util/dates.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The names stand in enumerator order, because writeJson indexes them by the status's value: done
// is 0 and picks "done".
constexpr EnumNames<HabitStatus, 2> habitStatusNames{"HabitStatus"_L1, {"done"_L1, "miss"_L1}};

} // namespace

QString habitStatusName(HabitStatus status) { return habitStatusNames.nameOf(status); }

std::optional<HabitStatus> habitStatusFromName(const QString& name) { return habitStatusNames.fromName(name); }

QString toString(HabitStatus status) { return habitStatusNames.diagnostic(status); }

QJsonObject Habit::toJson() const
{
    QJsonObject recordObject;
    for (const auto& [day, status] : records)
        recordObject.insert(day, habitStatusName(status));
    QJsonObject json{
        {"u"_L1, updatedAt}, {"id"_L1, id},     {"name"_L1, name},     {"color"_L1, color},
        {"sort"_L1, sort},   {"time"_L1, time}, {"remind"_L1, remind}, {"records"_L1, recordObject},
    };
    if (!dayStamps.isEmpty())
        json.insert(dayStampsMember, dayStampsJson(dayStamps));
    return json;
}

void Habit::writeJson(JsonTextWriter& out) const
{
    out.startObject();
    // The members named here go out in ascending key order, the order in which QJsonObject holds
    // them, so a new one has to be slotted in by its key.
    out.member("color"_L1, color);
    if (!dayStamps.isEmpty())
        writeDayStamps(out, dayStamps);
    out.member("id"_L1, id);
    out.member("name"_L1, name);
    out.key("records"_L1);
    out.startObject();
    for (const auto* record : records.sortedByKey()) {
        out.key(record->first);
        out.value(habitStatusNames.names[std::size_t(record->second)]);
    }
    out.endObject();
    out.member("remind"_L1, remind);
    out.member("sort"_L1, sort);
    out.member("time"_L1, time);
    out.member("u"_L1, updatedAt);
    out.endObject();
}

namespace {

std::optional<HabitStatus> statusOf(const QJsonValue& value)
{
    return value.isString() ? habitStatusFromName(value.toString()) : std::nullopt;
}

// Read from the bytes where they lie: a habit of some years has thousands of records.
std::optional<HabitStatus> statusOf(const TapeValue& value)
{
    return value.isString() ? habitStatusNames.fromName(value.toUtf8View()) : std::nullopt;
}

template <typename Object>
std::optional<Habit> readHabit(const Object& json)
{
    const auto recordValue = json.value("records"_L1);
    // Absent and null both pass and end as an empty map, since toObject() gives an empty object
    // for them; a list or a text rejects the whole habit.
    if (!recordValue.isObject() && !recordValue.isUndefined() && !recordValue.isNull())
        return std::nullopt;

    Habit habit;
    habit.color = jStr(json, "color"_L1, u"3E6B4F"_s);
    habit.id = jStr(json, "id"_L1);
    habit.name = jStr(json, "name"_L1);
    // Held in a variable because a tape iterator refers back to its object, and begin() and end()
    // must come from the same one.
    const auto recordObject = recordValue.toObject();
    habit.records.reserve(recordObject.size());
    for (auto it = recordObject.begin(); it != recordObject.end(); ++it) {
        // Tested before the key is built, so a record with an unknown status costs no key text.
        const std::optional<HabitStatus> status = statusOf(it.value());
        if (!status)
            continue;
        const QString day = it.key();
        if (_isDateKey(day))
            habit.records.insert(day, *status);
    }
    habit.dayStamps = readDayStamps(json);
    habit.remind = jBool(json, "remind"_L1);
    habit.sort = jInt(json, "sort"_L1);
    habit.time = jStr(json, "time"_L1);
    habit.updatedAt = jInt(json, "u"_L1);
    return habit;
}

} // namespace

std::optional<Habit> Habit::fromJson(const QJsonObject& json) { return readHabit(json); }
std::optional<Habit> Habit::fromJson(const TapeObject& json) { return readHabit(json); }

} // namespace veyra

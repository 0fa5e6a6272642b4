#include "data/habit.h"

#include "data/json_readers.h"
#include "util/dates.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QString habitStatusName(HabitStatus status)
{
    return status == HabitStatus::miss ? u"miss"_s : u"done"_s;
}

std::optional<HabitStatus> habitStatusFromName(const QString& name)
{
    if (name == u"done")
        return HabitStatus::done;
    if (name == u"miss")
        return HabitStatus::miss;
    return std::nullopt;
}

QString toString(HabitStatus status) { return u"HabitStatus."_s + habitStatusName(status); }

QJsonObject Habit::toJson() const
{
    QJsonObject recordObject;
    for (const auto& [day, status] : records)
        recordObject.insert(day, habitStatusName(status));
    return {
        {"u"_L1, updatedAt},
        {"id"_L1, id},
        {"name"_L1, name},
        {"color"_L1, color},
        {"sort"_L1, sort},
        {"time"_L1, time},
        {"remind"_L1, remind},
        {"records"_L1, recordObject},
    };
}

std::optional<Habit> Habit::fromJson(const QJsonObject& json)
{
    const QJsonValue recordValue = json.value("records"_L1);
    if (!recordValue.isObject() && !recordValue.isUndefined() && !recordValue.isNull())
        return std::nullopt;

    Habit habit;
    const QJsonObject recordObject = recordValue.toObject();
    for (auto it = recordObject.begin(); it != recordObject.end(); ++it) {
        const QJsonValue value = it.value();
        const std::optional<HabitStatus> status =
            value.isString() ? habitStatusFromName(value.toString()) : std::nullopt;
        if (status && _isDateKey(it.key()))
            habit.records.insert(it.key(), *status);
    }
    habit.updatedAt = jInt(json, "u"_L1);
    habit.id = jStr(json, "id"_L1);
    habit.name = jStr(json, "name"_L1);
    habit.color = jStr(json, "color"_L1, u"3E6B4F"_s);
    habit.sort = jInt(json, "sort"_L1);
    habit.time = jStr(json, "time"_L1);
    habit.remind = jBool(json, "remind"_L1);
    return habit;
}

} // namespace veyra

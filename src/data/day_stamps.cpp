/*
 * Reads and writes the stamps of single days as a JSON object. Both readers share one template, so
 * the two kinds of parsed record follow the same rules. An empty map still gives an empty object,
 * so leaving the member out is up to the caller.
 */
#include "data/day_stamps.h"

#include "data/json_readers.h"
#include "data/json_tape.h"
#include "data/json_text_writer.h"
#include "util/dates.h"

namespace veyra {

namespace {

template <typename Object>
DayStamps readStamps(const Object& record)
{
    DayStamps stamps;
    const auto value = record.value(dayStampsMember);
    if (!value.isObject())
        return stamps;
    const auto object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString day = it.key();
        // A stamp of 0 passes, as the test is whether an integer was read and not its value.
        if (const std::optional<qint64> stamp = jsonExactInt(it.value()); stamp && _isDateKey(day))
            stamps.insert(day, *stamp);
    }
    return stamps;
}

} // namespace

DayStamps readDayStamps(const QJsonObject& record) { return readStamps(record); }

DayStamps readDayStamps(const TapeObject& record) { return readStamps(record); }

QJsonObject dayStampsJson(const DayStamps& stamps)
{
    QJsonObject object;
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

void writeDayStamps(JsonTextWriter& out, const DayStamps& stamps)
{
    out.key(dayStampsMember);
    out.startObject();
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it) {
        out.key(it.key());
        out.value(it.value());
    }
    out.endObject();
}

} // namespace veyra

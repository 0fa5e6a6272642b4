#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace veyra {

class JsonTextWriter;
class TapeObject;

// When each day of a repeating task or of a habit was last ticked or cleared (ms), by date key,
// kept beside the days themselves: a day the stamps name but the record does not hold was
// cleared then. A merge of two copies takes the later act on each day, so that a day cleared on
// one device stays cleared and one ticked again after that stays ticked. A day the record holds
// without a stamp was set by a version that kept none, no later than the record's own change.
using DayStamps = QMap<QString, qint64>;

// The stored form: an object from date key to stamp. Members whose key is not a date key or
// whose value is not an integer are skipped, and so is the whole member when it is no object:
// the days then merge as a version without stamps merges them.
[[nodiscard]] DayStamps readDayStamps(const QJsonObject& record);
[[nodiscard]] DayStamps readDayStamps(const TapeObject& record);
[[nodiscard]] QJsonObject dayStampsJson(const DayStamps& stamps);
void writeDayStamps(JsonTextWriter& out, const DayStamps& stamps);

// The record member. Records without stamps are written without it, as before.
inline constexpr QLatin1StringView dayStampsMember{"dayStamps"};

} // namespace veyra

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace veyra {

class JsonTextWriter;

// Entity key to deletion time in ms: what other devices must delete too. Kept 30 days.
using TombstoneMap = QHash<QString, qint64>;

// The stored form: a compact JSON object of entity key to time, keys in sorted order, so equal
// maps give equal text. Written straight to text: a map of many thousands of keys is saved on
// every deletion.
// Byte for byte what QJsonDocument writes of the same map.
[[nodiscard]] QByteArray encodeTombstones(const TombstoneMap& tombs);
// The same object as one value of a larger text.
void writeTombstones(JsonTextWriter& out, const TombstoneMap& tombs);
// Members whose value is not a number are skipped, fractions truncated, numbers beyond every
// range clamped; nothing when the text is not a JSON object.
[[nodiscard]] std::optional<TombstoneMap> decodeTombstones(const QByteArray& text);

} // namespace veyra

#pragma once

#include "data/json_tape.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace veyra {

// Tolerant readers for plain values of stored records: a missing or mistyped value gives the
// default instead of failing. Each reads a QJsonObject or a parsed tape by the same rules.

// The value when it is a text (the empty text included); otherwise the default. Numbers are not
// converted.
[[nodiscard]] QString jStr(const QJsonObject& m, QLatin1StringView key, const QString& fallback = {});
[[nodiscard]] QString jStr(const TapeObject& m, QLatin1StringView key, const QString& fallback = {});

// An integer: whole numbers as they are, fractions truncated toward zero, numbers outside the
// 64-bit range saturated; a text parsed as decimal or "0x" hexadecimal with optional sign and
// surrounding white space. Everything else, and text that does not parse, gives 0.
[[nodiscard]] qint64 jInt(const QJsonObject& m, QLatin1StringView key);
[[nodiscard]] qint64 jInt(const TapeObject& m, QLatin1StringView key);

// A flag as it is; a number is true when not 0; a text is true exactly when it is "true" or "1".
// Other values (absent, null, list, object) give the default.
[[nodiscard]] bool jBool(const QJsonObject& m, QLatin1StringView key, bool fallback = false);
[[nodiscard]] bool jBool(const TapeObject& m, QLatin1StringView key, bool fallback = false);

// The same integer rule for one value.
[[nodiscard]] qint64 jsonToInt(const QJsonValue& value);
[[nodiscard]] qint64 jsonToInt(const TapeValue& value);

// The value when it is a number with no fractional part inside the 64-bit range; nothing for
// fractions, texts and every other kind of value.
[[nodiscard]] std::optional<qint64> jsonExactInt(const QJsonValue& value);
[[nodiscard]] std::optional<qint64> jsonExactInt(const TapeValue& value);

// A read integer narrowed to int, saturating at its bounds.
[[nodiscard]] int clampToInt(qint64 value);

// The array under key: an absent or null value gives an empty array, any other non-array value
// gives nothing (the caller treats the record as unreadable).
[[nodiscard]] std::optional<QJsonArray> jArrayOrAbsent(const QJsonObject& m, QLatin1StringView key);
[[nodiscard]] std::optional<TapeArray> jArrayOrAbsent(const TapeObject& m, QLatin1StringView key);

// The text elements of an array under key, others skipped; nothing when the value is present and
// not an array.
[[nodiscard]] std::optional<QStringList> jStringList(const QJsonObject& m, QLatin1StringView key);
[[nodiscard]] std::optional<QStringList> jStringList(const TapeObject& m, QLatin1StringView key);

// A JSON array of texts.
[[nodiscard]] QJsonArray toJsonArray(const QStringList& texts);

} // namespace veyra

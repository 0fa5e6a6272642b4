/*
 * Reads plain C++ values out of JSON values, falling back to a default where the stored type does
 * not fit. Texts, flags and arrays go through templates shared by both kinds of parsed object,
 * while integers have a function for each, because the two kinds hand out exact 64-bit values
 * differently. An integer is taken from a text by parsing, from a number exactly if possible, and
 * otherwise through a double. A missing key arrives as an undefined value, so the type tests cover
 * it without a separate look-up.
 */
#include "data/json_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veyra {

namespace {

qint64 saturatedTruncate(double value)
{
    // NaN compares false with everything, so it would pass both range checks and reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The largest qint64, 2^63 - 1, has no double of its own, so the upper test is >= 2^63. The
    // lower one is a plain <, because -2^63 itself fits.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value); // truncates toward zero
}

qint64 parseIntText(const QString& text)
{
    QStringView digits = QStringView(text).trimmed();
    bool negative = false;
    // The sign comes off first so that the rest parses as unsigned; the magnitude of the smallest
    // qint64, 2^63, would not fit a signed one.
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
    // More than two characters are needed, so a bare "0x" stays decimal, fails to parse and gives
    // 0. "-0x10" gives -16.
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        base = 16;
        digits = digits.mid(2);
    }
    // A second sign or inner white space must not slip through the number parser.
    if (digits.isEmpty() || !digits.front().isLetterOrNumber())
        return 0;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return 0;
    constexpr qulonglong maxPositive = std::numeric_limits<qint64>::max();
    // Texts out of range give 0 and do not saturate: "9223372036854775808" reads as 0, while the
    // same value as a number reads as the largest qint64.
    if (!negative)
        return magnitude <= maxPositive ? static_cast<qint64>(magnitude) : 0;
    if (magnitude <= maxPositive)
        return -static_cast<qint64>(magnitude);
    // The magnitude 2^63 is handled apart, since it cannot be cast to a positive qint64 and then
    // negated.
    return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : 0;
}

template <typename Object>
QString readString(const Object& m, QLatin1StringView key, const QString& fallback)
{
    const auto value = m.value(key);
    return value.isString() ? value.toString() : fallback;
}

template <typename Object>
bool readBool(const Object& m, QLatin1StringView key, bool fallback)
{
    const auto value = m.value(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    // A text never reaches the fallback: "yes" is false even when the fallback is true.
    if (value.isString()) {
        const QString text = value.toString();
        return text == u"true" || text == u"1";
    }
    return fallback;
}

// Array comes first because callers must name it; Object is deduced from the argument.
template <typename Array, typename Object>
std::optional<Array> readArrayOrAbsent(const Object& m, QLatin1StringView key)
{
    const auto value = m.value(key);
    // An empty array means nothing was stored, whereas nullopt means a value of the wrong type,
    // which callers can reject.
    if (value.isUndefined() || value.isNull())
        return Array();
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

template <typename Array, typename Object>
std::optional<QStringList> readStringList(const Object& m, QLatin1StringView key)
{
    const std::optional<Array> array = readArrayOrAbsent<Array>(m, key);
    if (!array)
        return std::nullopt;
    QStringList texts;
    texts.reserve(array->size());
    for (const auto& element : *array) {
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

std::optional<qint64> wholeNumber(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // NaN differs from itself and fails the first test; infinity equals its own truncation and is
    // caught by the limits. 1000.0 gives 1000, 2.5 gives nothing.
    if (std::trunc(number) != number || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

QString jStr(const QJsonObject& m, QLatin1StringView key, const QString& fallback)
{
    return readString(m, key, fallback);
}
QString jStr(const TapeObject& m, QLatin1StringView key, const QString& fallback)
{
    return readString(m, key, fallback);
}

qint64 jsonToInt(const QJsonValue& value)
{
    if (value.isString())
        return parseIntText(value.toString());
    if (!value.isDouble())
        return 0;
    // Whole numbers that were written as integers keep all 64 bits.
    const QVariant exact = value.toVariant();
    // A double is exact only up to 2^53: 9007199254740993 would come back as 9007199254740992.
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    return saturatedTruncate(value.toDouble());
}

qint64 jsonToInt(const TapeValue& value)
{
    if (value.isString())
        return parseIntText(value.toString());
    if (!value.isDouble())
        return 0;
    // Integers above the qint64 range are not exact here and go on to saturate as doubles.
    if (const std::optional<qint64> exact = value.toExactInteger())
        return *exact;
    return saturatedTruncate(value.toDouble());
}

std::optional<qint64> jsonExactInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    return wholeNumber(value.toDouble());
}

std::optional<qint64> jsonExactInt(const TapeValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    if (const std::optional<qint64> exact = value.toExactInteger())
        return exact;
    return wholeNumber(value.toDouble());
}

int clampToInt(qint64 value)
{
    // Clamped before the cast, which would drop the high bits: 4294967296 gives 2147483647, not 0.
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 jInt(const QJsonObject& m, QLatin1StringView key) { return jsonToInt(m.value(key)); }
qint64 jInt(const TapeObject& m, QLatin1StringView key) { return jsonToInt(m.value(key)); }

bool jBool(const QJsonObject& m, QLatin1StringView key, bool fallback) { return readBool(m, key, fallback); }
bool jBool(const TapeObject& m, QLatin1StringView key, bool fallback) { return readBool(m, key, fallback); }

std::optional<QJsonArray> jArrayOrAbsent(const QJsonObject& m, QLatin1StringView key)
{
    return readArrayOrAbsent<QJsonArray>(m, key);
}

std::optional<TapeArray> jArrayOrAbsent(const TapeObject& m, QLatin1StringView key)
{
    return readArrayOrAbsent<TapeArray>(m, key);
}

std::optional<QStringList> jStringList(const QJsonObject& m, QLatin1StringView key)
{
    return readStringList<QJsonArray>(m, key);
}

std::optional<QStringList> jStringList(const TapeObject& m, QLatin1StringView key)
{
    return readStringList<TapeArray>(m, key);
}

QJsonArray toJsonArray(const QStringList& texts) { return QJsonArray::fromStringList(texts); }

} // namespace veyra

#include "data/json_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veyra {

namespace {

qint64 saturatedTruncate(double value)
{
    if (std::isnan(value))
        return 0;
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
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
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
    if (!negative)
        return magnitude <= maxPositive ? static_cast<qint64>(magnitude) : 0;
    if (magnitude <= maxPositive)
        return -static_cast<qint64>(magnitude);
    return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : 0;
}

} // namespace

QString jStr(const QJsonObject& m, QLatin1StringView key, const QString& fallback)
{
    const QJsonValue value = m.value(key);
    return value.isString() ? value.toString() : fallback;
}

qint64 jsonToInt(const QJsonValue& value)
{
    if (value.isString())
        return parseIntText(value.toString());
    if (!value.isDouble())
        return 0;
    // Whole numbers that were written as integers keep all 64 bits.
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    return saturatedTruncate(value.toDouble());
}

std::optional<qint64> jsonExactInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::trunc(number) != number || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

int clampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

qint64 jInt(const QJsonObject& m, QLatin1StringView key) { return jsonToInt(m.value(key)); }

bool jBool(const QJsonObject& m, QLatin1StringView key, bool fallback)
{
    const QJsonValue value = m.value(key);
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString text = value.toString();
        return text == u"true" || text == u"1";
    }
    default:
        return fallback;
    }
}

std::optional<QJsonArray> jArrayOrAbsent(const QJsonObject& m, QLatin1StringView key)
{
    const QJsonValue value = m.value(key);
    if (value.isUndefined() || value.isNull())
        return QJsonArray();
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

std::optional<QStringList> jStringList(const QJsonObject& m, QLatin1StringView key)
{
    const std::optional<QJsonArray> array = jArrayOrAbsent(m, key);
    if (!array)
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& element : *array) {
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

QJsonArray toJsonArray(const QStringList& texts) { return QJsonArray::fromStringList(texts); }

} // namespace veyra

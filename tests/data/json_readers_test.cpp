/*
 * Pins down what the tolerant JSON readers return for values of the wrong type, range or spelling.
 * Each case wraps one value in an object under the key "k" and reads it with jInt, jBool, jStr or
 * jStringList. The scalar readers always give a plain value, falling back to zero or a default,
 * whereas the list reader can also refuse.
 */
#include "data/json_readers.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// One key is enough, since each reader looks up a single name in an object.
QJsonObject holding(const QJsonValue& value) { return {{"k"_L1, value}}; }

} // namespace

TEST(TolerantReaders, IntegerFromEveryKindOfValue)
{
    constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
    constexpr qint64 minInt = std::numeric_limits<qint64>::min();
    struct Case {
        QJsonValue value;
        qint64 expected;
    };
    // Fractions are cut towards zero, so -3.9 gives -3. Text is trimmed and may carry one sign and
    // a 0x prefix, so "-0x10" gives -16, but it must be a whole integer: "1.5" gives 0, not 1. Out
    // of range, numbers and text part ways: 1e300 saturates to the largest value, while the text
    // 9223372036854775808, one too many, gives 0.
    const Case cases[] = {
        {42, 42},
        {u"42"_s, 42},
        {u" 7 "_s, 7},
        {u"-12"_s, -12},
        {u"+12"_s, 12},
        {u"0x1F"_s, 31},
        {u"-0x10"_s, -16},
        {3.9, 3},
        {-3.9, -3},
        {u"abc"_s, 0},
        {u"1.5"_s, 0},
        {u"4 2"_s, 0},
        {u"--4"_s, 0},
        {u"+-4"_s, 0},
        {u"0x"_s, 0},
        {QString(), 0},
        {true, 0},
        {QJsonValue::Null, 0},
        {QJsonArray{1}, 0},
        {QJsonObject{}, 0},
        // Numbers a synced document may carry that do not fit: saturate, never overflow.
        {1e300, maxInt},
        {-1e300, minInt},
        {std::numeric_limits<double>::infinity(), maxInt},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {u"9223372036854775807"_s, maxInt},
        {u"-9223372036854775808"_s, minInt},
        {u"9223372036854775808"_s, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jInt(holding(c.value), "k"_L1), c.expected) << QJsonDocument(holding(c.value)).toJson().toStdString();
    EXPECT_EQ(jInt(QJsonObject(), "k"_L1), 0);
}

TEST(TolerantReaders, LargeStampsKeepEveryDigit)
{
    // The number is 2^53 + 1, the first integer a double cannot hold. Read through a double it
    // would come out as 9007199254740992.
    const QJsonObject parsed = QJsonDocument::fromJson(R"({"u": 9007199254740993})").object();
    EXPECT_EQ(jInt(parsed, "u"_L1), 9007199254740993LL);
}

TEST(TolerantReaders, FlagFromEveryKindOfValue)
{
    struct Case {
        QJsonValue value;
        bool fallback;
        bool expected;
    };
    // The fallback applies only to null, arrays, objects and missing keys. Text always decides:
    // exactly "true" or "1" is true, and other text is false even with a true fallback, including
    // "TRUE" and the empty string. Numbers are true unless zero, so 0.5 is true.
    const Case cases[] = {
        {true, false, true},
        {false, true, false},
        {2, false, true},
        {0, true, false},
        {0.5, false, true},
        {u"true"_s, false, true},
        {u"1"_s, false, true},
        {u"false"_s, true, false},
        {u"TRUE"_s, true, false},
        {u"yes"_s, true, false},
        {QString(), true, false},
        {QJsonValue::Null, true, true},
        {QJsonArray{true}, true, true},
        {QJsonObject{}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jBool(holding(c.value), "k"_L1, c.fallback), c.expected)
            << QJsonDocument(holding(c.value)).toJson().toStdString();
    EXPECT_TRUE(jBool(QJsonObject(), "k"_L1, true));
}

TEST(TolerantReaders, TextOnlyFromText)
{
    EXPECT_EQ(jStr(holding(u"hi"_s), "k"_L1, u"d"_s), u"hi"_s);
    // Empty text is still text and wins over the default "d".
    EXPECT_EQ(jStr(holding(QString()), "k"_L1, u"d"_s), QString());
    EXPECT_EQ(jStr(holding(5), "k"_L1, u"d"_s), u"d"_s);
    EXPECT_EQ(jStr(holding(true), "k"_L1), QString());
    EXPECT_EQ(jStr(QJsonObject(), "k"_L1, u"d"_s), u"d"_s);
}

TEST(TolerantReaders, TextListsSkipOtherElementsButRefuseNonArrays)
{
    EXPECT_EQ(jStringList(holding(QJsonArray{u"a"_s, 1, u"b"_s, QJsonValue::Null}), "k"_L1),
              (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(jStringList(QJsonObject(), "k"_L1), QStringList());
    EXPECT_EQ(jStringList(holding(QJsonValue::Null), "k"_L1), QStringList());
    // No list at all, as opposed to the empty list for a missing key or null, lets a caller tell
    // malformed data from absent data.
    EXPECT_FALSE(jStringList(holding(u"a"_s), "k"_L1).has_value());
    EXPECT_FALSE(jStringList(holding(QJsonObject{}), "k"_L1).has_value());
}

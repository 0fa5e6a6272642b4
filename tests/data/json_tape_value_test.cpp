/*
 * Holds the tape parser's in-place mode to the behaviour of QJsonDocument. Each accepted text is
 * parsed by both, and the tape's root is converted to a QJsonValue and compared by value and by
 * written form. Texts that Qt refuses must be refused too, and a text shared with another
 * QByteArray must read the same after parsing.
 */
#include "data/json_tape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// A QJsonDocument has no accessor for a root of either kind, so the array or object is picked here
// to compare with the tape's root.
QJsonValue qtValue(const QJsonDocument& document)
{
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The value is wrapped in an array because a QJsonDocument can only be built from an array or an
// object.
QByteArray compact(const QJsonValue& value) { return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact); }

} // namespace

TEST(JsonTapeValue, ReadsAsQJsonDocumentReads)
{
    // The texts gather spots where parsers tend to differ: integers at and just past the 64-bit
    // limits, negative zero, escapes and surrogate pairs, a repeated key, and a byte order mark
    // before the root.
    const QByteArray texts[] = {
        R"([2.0, 1e3, 1.5, -0, -0.0, 0.1, 1E-7, 9007199254740993, 1e19, 12345678901234567890])",
        R"([-9223372036854775808, 9223372036854775807, 9223372036854775808, -9223372036854775809, 1e308])",
        R"(["", "\"\\\/\b\f\n\r\t", "\u0000\u001f", "日记 é", "\ud83d\ude00", "😀"])",
        R"({"b":1,"a":[],"c":{},"a":[true,false,null],"é":"x","Z":{"y":[[]]}})",
        "\xEF\xBB\xBF {\"ok\":true} \n",
        "[]",
        "{}",
    };
    for (const QByteArray& text : texts) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        const std::optional<JsonTape> tape = JsonTape::parseInPlace(text);
        ASSERT_TRUE(tape) << text.toStdString();
        const QJsonValue read = tape->root().toJsonValue();
        EXPECT_EQ(read, qtValue(document)) << text.toStdString();
        // Integers and doubles are kept apart as Qt keeps them: they are written differently.
        EXPECT_EQ(compact(read), compact(qtValue(document))) << text.toStdString();
    }
}

TEST(JsonTapeValue, ParsingInPlaceRefusesWhatQJsonDocumentRefuses)
{
    // Out-of-range numbers, an unclosed object, a trailing comma, an invalid UTF-8 byte, markup
    // and a second root.
    const QByteArray texts[] = {"[1e400]", "[-1e999]", "{\"a\":1", "[1,]", "\"\xff\"", "<html>", "[] []"};
    for (const QByteArray& text : texts) {
        EXPECT_TRUE(QJsonDocument::fromJson(text).isNull()) << text.toStdString();
        EXPECT_FALSE(JsonTape::parseInPlace(text)) << text.toStdString();
    }
    EXPECT_TRUE(JsonTape::parse("[1e400]")) << "the tolerant parse still clamps";
}

TEST(JsonTapeValue, ParsingInPlaceLeavesASharedTextAsItWas)
{
    const QByteArray text = R"(["a\"b", "\u00e9"])";
    const QByteArray shared = text;
    ASSERT_TRUE(JsonTape::parseInPlace(shared));
    EXPECT_EQ(shared, text);
}

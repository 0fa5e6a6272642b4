#include "data/json_tape.h"

#include <gtest/gtest.h>

#include <optional>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// A text of a few MiB, above what the spare buffers keep: an array of strings of one letter
// beside a marker, a count and a number too large for a double.
struct LargeText {
    char letter;
    int strings;

    [[nodiscard]] QByteArray text() const
    {
        const QByteArray element = '"' + QByteArray(1000, letter) + '"';
        QByteArray text
            = R"({"big":1e400,"count":)" + QByteArray::number(strings) + R"(,"marker":")" + letter + R"(","strings":[)";
        for (int i = 0; i < strings; ++i)
            text += (i > 0 ? "," : "") + element;
        return text + "]}";
    }

    // Whether the tape holds exactly this text's values, and nothing of another.
    [[nodiscard]] bool readBack(const JsonTape& tape) const
    {
        const TapeObject root = tape.root().toObject();
        const TapeArray array = root.value("strings"_L1).toArray();
        if (root.size() != 4 || root.value("marker"_L1).toString() != QString(QLatin1Char(letter))
            || root.value("count"_L1).toDouble() != strings || root.value("big"_L1).toDouble() != 1e308
            || array.size() != strings)
            return false;
        const QByteArray element(1000, letter);
        int read = 0;
        for (const TapeValue value : array) {
            if (value.toUtf8View() != element)
                return false;
            ++read;
        }
        return read == strings;
    }
};

std::optional<JsonTape> parseSpare(const QByteArray& text) { return JsonTape::parse(text, JsonTape::Buffers::spare); }

} // namespace

// Tapes written into the buffers of earlier ones, larger or of their own size, while others
// are alive and after a text that failed, read their own text and nothing else.
TEST(JsonTape, TapesInSpareBuffersReadOnlyTheirOwnText)
{
    const LargeText large{'a', 6000};
    const LargeText smaller{'b', 5000};
    const QByteArray largeText = large.text();
    const QByteArray smallerText = smaller.text();
    {
        const std::optional<JsonTape> first = parseSpare(largeText);
        const std::optional<JsonTape> second = parseSpare(smallerText);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(large.readBack(*first));
        EXPECT_TRUE(smaller.readBack(*second));
    }
    // Both buffers are spare now: the smaller text takes its own, then the larger one its own.
    for (int round = 0; round < 2; ++round) {
        const std::optional<JsonTape> second = parseSpare(smallerText);
        ASSERT_TRUE(second);
        EXPECT_TRUE(smaller.readBack(*second)) << round;
        const std::optional<JsonTape> first = parseSpare(largeText);
        ASSERT_TRUE(first);
        EXPECT_TRUE(large.readBack(*first)) << round;
        EXPECT_TRUE(smaller.readBack(*second)) << round;
    }
    // The smaller text in the larger text's buffer, with the smaller buffer taken.
    {
        const std::optional<JsonTape> holdsTheSmallerBuffer = parseSpare(smallerText);
        const std::optional<JsonTape> inTheLargerBuffer = parseSpare(smallerText);
        ASSERT_TRUE(holdsTheSmallerBuffer && inTheLargerBuffer);
        EXPECT_TRUE(smaller.readBack(*inTheLargerBuffer));
    }
    // A broken text gives its buffer back for the next.
    EXPECT_FALSE(parseSpare(largeText.chopped(1)));
    const std::optional<JsonTape> after = parseSpare(largeText);
    ASSERT_TRUE(after);
    EXPECT_TRUE(large.readBack(*after));
}

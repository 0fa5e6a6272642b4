/*
 * Checks UTF-16 to UTF-8 conversion for one- to four-byte characters, broken surrogates and
 * overlong input.
 */
#include "runner/win32/utf8.h"

#include <gtest/gtest.h>

using namespace veyra::runner;

TEST(Utf8, ConvertsEveryPlaneAndRejectsUnpairedSurrogates)
{
    // One unpaired surrogate empties the whole result, so the valid letters around it are lost
    // too.
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    } const cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"--open", "--open"},
        {"two-byte", u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
        {"Chinese", u"\u8ba1\u5212", "\xe8\xae\xa1\xe5\x88\x92"},
        {"a pair beyond the basic plane", u"\U0001F600", "\xf0\x9f\x98\x80"},
        {"a lone high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
        {"a lone high surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), ""},
        {"a lone low surrogate", std::u16string(u"a") + char16_t(0xDE00), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16ToUtf8(c.text), c.expected) << c.name;
}

TEST(Utf8, ALongTextIsCutAtTheLimit)
{
    // Ten units over the limit; each x is one unit and one byte, so the limit serves as the
    // expected length in both encodings.
    const std::u16string text(kMaxConvertedUnits + 10, u'x');
    EXPECT_EQ(utf16ToUtf8(text), std::string(kMaxConvertedUnits, 'x'));
}

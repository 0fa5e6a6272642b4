/*
 * Checks how a channel method name and its loosely typed argument are decoded into one alternative
 * of the WindowCall variant. decodeAs runs the decoder and picks out the expected alternative, so
 * a test only states the method, the argument and the fields that should result. Most cases deal
 * with arguments that are missing or of the wrong type, where the decoder falls back to a default.
 * The tests share no state and need no window.
 */
#include "runner/win32/window_calls.h"

#include <gtest/gtest.h>

using namespace veyra::runner;

namespace {

ChannelValue map(ChannelMap entries) { return ChannelValue(std::move(entries)); }

// On a mismatch the expectation fails with the method's name and a default-constructed Call comes
// back, so the caller can go on reading fields without meeting a null pointer. Each Call therefore
// has to be default constructible and copyable, as the decoded value is a local.
template <typename Call>
Call decodeAs(std::string_view method, const ChannelValue& argument = {})
{
    const WindowCall call = decodeWindowCall(method, argument);
    const Call* decoded = std::get_if<Call>(&call);
    EXPECT_NE(decoded, nullptr) << method;
    return decoded ? *decoded : Call{};
}

} // namespace

TEST(WindowCalls, ColoursBecomeReferencesAndAccents)
{
    // Red and blue trade places between 0xAARRGGBB and the Win32 order 0x00BBGGRR: 0x80123456 has
    // red 12, green 34 and blue 56 and becomes 0x00563412. colourReference drops the alpha,
    // accentColour keeps it in the top byte.
    EXPECT_EQ(colourReference(0xFF101018), 0x00181010u);
    EXPECT_EQ(colourReference(0xFFF0F0F5), 0x00F5F0F0u);
    EXPECT_EQ(colourReference(0x80123456), 0x00563412u);
    EXPECT_EQ(accentColour(0xCC101018), 0xCC181010u);
    EXPECT_EQ(accentColour(0x00123456), 0x00563412u);
}

TEST(WindowCalls, SetThemeTakesEachEntryOfItsTypeOrItsDefault)
{
    struct Case {
        const char* name;
        ChannelValue argument;
        bool dark;
        // Empty means that no caption colour is given at all, which differs from the default
        // 0x00181010 that a missing entry yields.
        std::optional<std::uint32_t> caption;
        std::uint32_t captionText;
    } const cases[] = {
        {"all given",
         map({{"dark", true}, {"caption", std::int64_t(0xFF203040)}, {"captionText", std::int64_t(0xFFAABBCC)}}), true,
         0x00403020u, 0x00CCBBAAu},
        {"no argument", {}, false, 0x00181010u, 0x00F5F0F0u},
        {"not a map", std::string("dark"), false, 0x00181010u, 0x00F5F0F0u},
        {"a negative 64-bit caption leaves the caption", map({{"caption", std::int64_t(-1)}}), false, std::nullopt,
         0x00F5F0F0u},
        {"-1 as a 32-bit integer is no colour: the default", map({{"caption", std::int32_t(-1)}}), false, 0x00181010u,
         0x00F5F0F0u},
        {"a dark flag of another type", map({{"dark", std::int32_t(1)}}), false, 0x00181010u, 0x00F5F0F0u},
    };
    for (const Case& c : cases) {
        const auto theme = decodeAs<calls::SetTheme>("setTheme", c.argument);
        EXPECT_EQ(theme.dark, c.dark) << c.name;
        EXPECT_EQ(theme.captionReference, c.caption) << c.name;
        EXPECT_EQ(theme.captionTextReference, c.captionText) << c.name;
    }
}

TEST(WindowCalls, EveryOtherCallDecodesWithItsDefaults)
{
    const auto acrylic
        = decodeAs<calls::SetBackdrop>("setBackdrop", map({{"mode", "acrylic"}, {"tint", std::int64_t(0xCC101018)}}));
    EXPECT_EQ(acrylic.mode, calls::BackdropMode::acrylic);
    EXPECT_EQ(acrylic.accent, 0xCC181010u);
    EXPECT_EQ(decodeAs<calls::SetBackdrop>("setBackdrop", map({{"mode", "mica"}})).mode, calls::BackdropMode::mica);
    const auto fallback
        = decodeAs<calls::SetBackdrop>("setBackdrop", map({{"mode", "frosted"}, {"tint", std::int32_t(5)}}));
    EXPECT_EQ(fallback.mode, calls::BackdropMode::solid);
    EXPECT_EQ(fallback.accent, 0xCC181010u) << "a 32-bit tint is absent";

    EXPECT_TRUE(decodeAs<calls::SetMinimizeToTray>("setMinimizeToTray", true).value);
    EXPECT_FALSE(decodeAs<calls::SetMinimizeToTray>("setMinimizeToTray", false).value);
    EXPECT_TRUE(decodeAs<calls::SetMinimizeToTray>("setMinimizeToTray", std::int32_t(1)).value) << "a number is on";
    EXPECT_TRUE(decodeAs<calls::SetMinimizeToTray>("setMinimizeToTray", std::int32_t(0)).value) << "even zero";

    struct Progress {
        ChannelValue argument;
        // A 64-bit integer is converted to a double, a 32-bit one is not. The exact comparison
        // below works because 0.5, 1.0 and 0.0 have exact binary forms.
        double expected;
    } const progress[] = {{0.5, 0.5}, {std::int64_t(1), 1.0}, {std::int32_t(1), 0.0}, {"half", 0.0}, {{}, 0.0}};
    for (const Progress& p : progress)
        EXPECT_EQ(decodeAs<calls::SetProgress>("setProgress", p.argument).value, p.expected);

    // The returned values are dropped: the check is the expectation inside decodeAs that the right
    // alternative was chosen.
    decodeAs<calls::QuitApp>("quitApp");
    decodeAs<calls::Minimize>("minimize");
    decodeAs<calls::ToggleMaximize>("toggleMaximize");
    decodeAs<calls::CloseWindow>("closeWindow");
    decodeAs<calls::ResetFrame>("resetFrame");
    decodeAs<calls::HideToTray>("hideToTray");
    decodeAs<calls::ShowFromTray>("showFromTray");
    decodeAs<calls::ClearProgress>("clearProgress");
    decodeAs<calls::Unknown>("setFullScreen");
    decodeAs<calls::Unknown>("Minimize"); // names are compared exactly
}

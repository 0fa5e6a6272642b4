/*
 * Checks the arithmetic behind the window's position: the first rectangle, the text form of a
 * saved placement and the rectangle that such a placement is restored to. Scale, work area and
 * text go in as plain values, so monitors and DPI are just numbers here and no window is created.
 * A ScreenRect holds four edges, while a SavedPlacement holds a position, a size and a flag.
 */
#include "runner/win32/window_frame.h"

#include <gtest/gtest.h>

using namespace veyra::runner;

namespace {

void expectRect(const ScreenRect& actual, const ScreenRect& expected, const char* name)
{
    EXPECT_EQ(actual.left, expected.left) << name;
    EXPECT_EQ(actual.top, expected.top) << name;
    EXPECT_EQ(actual.right, expected.right) << name;
    EXPECT_EQ(actual.bottom, expected.bottom) << name;
}

} // namespace

TEST(WindowFrame, TheFirstRectangleIsScaledCutToTheWorkAreaAndCentred)
{
    const ScreenRect workArea{0, 0, 1920, 1040};
    struct Case {
        const char* name;
        double scale;
        // Traced for 144 DPI: 1200 by 800 becomes 1800 by 1200, the height is cut to 1040 - 16 =
        // 1024, and centring gives left (1920 - 1800) / 2 = 60 and top (1040 - 1024) / 2 = 8. The
        // origin 10, 10 shows only without a work area, as 10 * 1.5 = 15.
        std::optional<ScreenRect> workArea;
        ScreenRect expected;
    } const cases[] = {
        {"96 DPI", 1.0, workArea, {360, 120, 1560, 920}},
        {"144 DPI, height cut to the work area less 16", 1.5, workArea, {60, 8, 1860, 1032}},
        {"second monitor on the left", 1.0, ScreenRect{-1920, 0, 0, 1040}, {-1560, 120, -360, 920}},
        {"no monitor information: at the scaled origin", 1.5, std::nullopt, {15, 15, 1815, 1215}},
    };
    for (const Case& c : cases)
        expectRect(initialWindowRect(10, 10, kDefaultWidth, kDefaultHeight, c.scale, c.workArea), c.expected, c.name);
}

TEST(WindowFrame, PlacementTextIsReadAsTheStreamReadsIt)
{
    struct Case {
        const char* name;
        const char* text;
        // Text that fails at one number is rejected as a whole, never returned partly filled. The
        // last number is a flag that is true for 5 as well as for 1.
        std::optional<SavedPlacement> expected;
    } const cases[] = {
        {"as written", "120,80,1400,900,0", SavedPlacement{120, 80, 1400, 900, false}},
        {"a blank before a separator", "100 ,200,1300,900,1", SavedPlacement{100, 200, 1300, 900, true}},
        {"blanks before numbers", " 1, 2,\t3, 4, 5", SavedPlacement{1, 2, 3, 4, true}},
        {"negative positions on a left monitor", "-1800,-20,1200,800,0", SavedPlacement{-1800, -20, 1200, 800, false}},
        {"a line end after it", "1,2,3,4,0\n", SavedPlacement{1, 2, 3, 4, false}},
        {"only four numbers", "120,80,1400,900", std::nullopt},
        {"empty", "", std::nullopt},
        {"a word", "120,80,wide,900,0", std::nullopt},
        {"a separator beyond 16 characters", "1,2,3,4                 ,0", std::nullopt},
        {"a number too large", "99999999999,2,3,4,0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePlacement(c.text), c.expected) << c.name;
}

TEST(WindowFrame, PlacementTextRoundTrips)
{
    const SavedPlacement placement{120, 80, 1400, 900, false};
    EXPECT_EQ(formatPlacement(placement), "120,80,1400,900,0");
    EXPECT_EQ(formatPlacement({-5, 0, 900, 640, true}), "-5,0,900,640,1");
    EXPECT_EQ(parsePlacement(formatPlacement(placement)), placement);
}

TEST(WindowFrame, ARestoredRectangleIsWidenedAndMustMeetTheWorkArea)
{
    // The minimum is 600 by 500 at scale 1.0 and grows with the scale, to 900 by 750 at 1.5.
    // Position and flag stay as they were.
    EXPECT_EQ(widenedToRestoreMinimum({10, 10, 300, 200, false}, 1.0), (SavedPlacement{10, 10, 600, 500, false}));
    EXPECT_EQ(widenedToRestoreMinimum({10, 10, 300, 200, true}, 1.5), (SavedPlacement{10, 10, 900, 750, true}));
    EXPECT_EQ(widenedToRestoreMinimum({10, 10, 1400, 900, false}, 1.0), (SavedPlacement{10, 10, 1400, 900, false}));

    const ScreenRect workArea{0, 0, 1920, 1040};
    // The saved rectangle overlaps the work area by 120 by 40 pixels and is kept without being
    // moved inside. Right edges are exclusive: a window starting at 1920 shares no pixel with an
    // area that ends there.
    const auto met = restoredRect({1800, 1000, 600, 500, false}, workArea);
    ASSERT_TRUE(met.has_value()) << "a corner inside is enough";
    expectRect(*met, {1800, 1000, 2400, 1500}, "kept as saved");
    EXPECT_FALSE(restoredRect({1920, 0, 600, 500, false}, workArea)) << "touching the right edge only";
    EXPECT_FALSE(restoredRect({-3000, 100, 1200, 800, false}, workArea)) << "on a monitor that is gone";
}

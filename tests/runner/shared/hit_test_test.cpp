/*
 * Tests the arithmetic that sorts a point on a frameless window into resize edges, draggable
 * caption or client area. Band widths are given for 96 DPI and scaled by a rounding multiply and
 * divide, and the hit test then compares screen coordinates with those bands.
 */
#include "runner/win32/hit_test.h"

#include <gtest/gtest.h>

using namespace veyra::runner;

TEST(HitTest, BandsScaleWithTheDpiRoundedToTheNearestPixel)
{
    // At 120 DPI the three bands come to 7.5, 47.5 and 187.5, and each half rounds up to 8, 48 and
    // 188.
    struct Case {
        unsigned dpi;
        HitBands expected;
    } const cases[] = {
        {96, {6, 38, 150}},  {0, {6, 38, 150}}, // unknown DPI counts as 96
        {120, {8, 48, 188}}, {144, {9, 57, 225}}, {192, {12, 76, 300}},
    };
    for (const Case& c : cases) {
        const HitBands bands = hitBandsForDpi(c.dpi);
        EXPECT_EQ(bands.border, c.expected.border) << c.dpi;
        EXPECT_EQ(bands.caption, c.expected.caption) << c.dpi;
        EXPECT_EQ(bands.captionButtons, c.expected.captionButtons) << c.dpi;
    }
}

TEST(HitTest, MulDivRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(mulDiv(6, 120, 96), 8);
    EXPECT_EQ(mulDiv(-6, 120, 96), -8);
    EXPECT_EQ(mulDiv(5, 1, 2), 3);
    EXPECT_EQ(mulDiv(5, -1, 2), -3);
    // A zero divisor gives -1 instead of dividing.
    EXPECT_EQ(mulDiv(7, 1, 0), -1);
}

TEST(HitTest, EdgesResizeCaptionDragsAndTheButtonsStayClient)
{
    // A window from (100, 50) to (1300, 850) at 96 DPI: border 6, caption 38, buttons 150.
    const ScreenRect window{100, 50, 1300, 850};
    const HitBands bands = hitBandsForDpi(96);
    // Right and bottom are exclusive, so the last column is 1299. The right band starts at 1300 -
    // 6 = 1294, the caption ends before 50 + 38 = 88 and the buttons start at 1300 - 150 = 1150.
    // Edges win over the caption: y = 55 is still top.
    struct Case {
        const char* name;
        int x, y;
        HitArea expected;
    } const cases[] = {
        {"top-left corner", 100, 50, HitArea::topLeft},
        {"top-right corner", 1299, 55, HitArea::topRight},
        {"bottom-left corner", 105, 849, HitArea::bottomLeft},
        {"bottom-right corner", 1294, 844, HitArea::bottomRight},
        {"left edge", 105, 400, HitArea::left},
        {"right edge, first pixel of the band", 1294, 400, HitArea::right},
        {"inside the right band's neighbour", 1293, 400, HitArea::client},
        {"top edge", 600, 55, HitArea::top},
        {"bottom edge", 600, 844, HitArea::bottom},
        {"caption", 600, 60, HitArea::caption},
        {"last caption row", 600, 87, HitArea::caption},
        {"below the caption", 600, 88, HitArea::client},
        {"caption, left of the buttons", 1149, 60, HitArea::caption},
        {"caption buttons", 1150, 60, HitArea::client},
        {"content", 600, 400, HitArea::client},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTest(c.x, c.y, window, bands), c.expected) << c.name;
}

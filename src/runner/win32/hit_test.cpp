/*
 * Scales the frame's band sizes to a DPI and sorts a point into an edge, the caption or the client
 * area by comparing it with those bands.
 */
#include "hit_test.h"

#include <cstdint>

namespace veyra::runner {

int mulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Widened to 64 bits so that the product of two ints cannot overflow. Half the denominator is
    // then added to the magnitude, so 38 × 120 / 96 = 47.5 becomes 48, and −47.5 would become −48.
    const std::int64_t product = std::int64_t(value) * numerator;
    const std::int64_t half = (denominator < 0 ? -std::int64_t(denominator) : denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient = magnitude / (denominator < 0 ? -std::int64_t(denominator) : denominator);
    return int(negative ? -quotient : quotient);
}

HitBands hitBandsForDpi(unsigned dpi)
{
    const int effective = dpi == 0 ? 96 : int(dpi);
    return {mulDiv(6, effective, 96), mulDiv(38, effective, 96), mulDiv(150, effective, 96)};
}

HitArea hitTest(int x, int y, const ScreenRect& window, const HitBands& bands)
{
    const bool nearLeft = x < window.left + bands.border;
    const bool nearRight = x >= window.right - bands.border;
    const bool nearTop = y < window.top + bands.border;
    const bool nearBottom = y >= window.bottom - bands.border;
    // Corners come first, because a corner point also lies in two edge bands and would otherwise
    // resize only one side.
    if (nearTop && nearLeft)
        return HitArea::topLeft;
    if (nearTop && nearRight)
        return HitArea::topRight;
    if (nearBottom && nearLeft)
        return HitArea::bottomLeft;
    if (nearBottom && nearRight)
        return HitArea::bottomRight;
    if (nearLeft)
        return HitArea::left;
    if (nearRight)
        return HitArea::right;
    if (nearTop)
        return HitArea::top;
    if (nearBottom)
        return HitArea::bottom;
    if (y < window.top + bands.caption && x < window.right - bands.captionButtons)
        return HitArea::caption;
    return HitArea::client;
}

} // namespace veyra::runner

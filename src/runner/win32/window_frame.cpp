/*
 * Converts the window placement to and from its one-line text and computes the rectangles for
 * opening and restoring. The functions keep no state; the caller supplies scale and work area. A
 * saved line goes through parsePlacement, widenedToRestoreMinimum and restoredRect in that order,
 * so the overlap is tested on the enlarged rectangle.
 */
#include "window_frame.h"

#include <algorithm>
#include <sstream>

namespace veyra::runner {

std::optional<SavedPlacement> parsePlacement(std::string_view text)
{
    // The stream's own rules: at most 16 characters skipped per separator, blanks before a number.
    std::istringstream in{std::string(text)};
    int fields[5] = {};
    in >> fields[0];
    for (int i = 1; i < 5 && in; ++i) {
        in.ignore(16, ',');
        in >> fields[i];
    }
    // Reaching the end of the text while reading the last number is no failure; "40,30,1200,800"
    // fails because the fifth read finds nothing.
    if (!in)
        return std::nullopt;
    return SavedPlacement{fields[0], fields[1], fields[2], fields[3], fields[4] != 0};
}

std::string formatPlacement(const SavedPlacement& placement)
{
    return std::to_string(placement.left) + ',' + std::to_string(placement.top) + ',' + std::to_string(placement.width)
           + ',' + std::to_string(placement.height) + ',' + (placement.maximised ? '1' : '0');
}

SavedPlacement widenedToRestoreMinimum(SavedPlacement placement, double scale)
{
    // Only raises: at scale 1.5 a saved width of 800 becomes 900, while 1000 stays.
    placement.width = std::max(placement.width, int(600 * scale));
    placement.height = std::max(placement.height, int(500 * scale));
    return placement;
}

std::optional<ScreenRect> restoredRect(const SavedPlacement& placement, const ScreenRect& workArea)
{
    const ScreenRect rect{placement.left, placement.top, placement.left + placement.width,
                          placement.top + placement.height};
    if (!rect.intersects(workArea))
        return std::nullopt;
    return rect;
}

ScreenRect initialWindowRect(int originX, int originY, int width, int height, double scale,
                             const std::optional<ScreenRect>& workArea)
{
    int scaledWidth = int(width * scale);
    int scaledHeight = int(height * scale);
    if (!workArea) {
        const int x = int(originX * scale);
        const int y = int(originY * scale);
        return {x, y, x + scaledWidth, y + scaledHeight};
    }
    // With 1200 × 800 at scale 1.5 on a work area of 1920 × 1040 from (0, 0), 1800 × 1200 is cut
    // to 1800 × 1024 and lands at (60, 8).
    scaledWidth = std::min(scaledWidth, workArea->width() - 16);
    scaledHeight = std::min(scaledHeight, workArea->height() - 16);
    const int x = (workArea->left + workArea->right - scaledWidth) / 2;
    const int y = (workArea->top + workArea->bottom - scaledHeight) / 2;
    return {x, y, x + scaledWidth, y + scaledHeight};
}

} // namespace veyra::runner

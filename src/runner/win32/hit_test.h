#pragma once

// The frameless window's answer to the system's hit test: which edge or corner resizes it, where the
// caption band drags it, and where the application's own controls take the mouse. Pure arithmetic,
// shared by every build of the runner.
namespace veyra::runner {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ScreenRect&) const = default;
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    [[nodiscard]] bool intersects(const ScreenRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The system's hit-test codes that the window answers with; `client` lets the message go on.
enum class HitArea : int {
    client = 1,
    caption = 2,
    left = 10,
    right = 11,
    top = 12,
    topLeft = 13,
    topRight = 14,
    bottom = 15,
    bottomLeft = 16,
    bottomRight = 17,
};

// The bands in physical pixels at a DPI: the resize border, the caption height and the width kept
// free for the caption buttons at the right end of the caption.
struct HitBands {
    int border = 0;
    int caption = 0;
    int captionButtons = 0;
};

// value × numerator / denominator rounded half away from zero, as the system's MulDiv; −1 for a
// zero denominator.
[[nodiscard]] int mulDiv(int value, int numerator, int denominator);

// A DPI of 0 (the system could not tell) counts as 96.
[[nodiscard]] HitBands hitBandsForDpi(unsigned dpi);

[[nodiscard]] HitArea hitTest(int x, int y, const ScreenRect& window, const HitBands& bands);

} // namespace veyra::runner

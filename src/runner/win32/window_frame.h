#pragma once

#include "hit_test.h"

#include <optional>
#include <string>
#include <string_view>

// Where the main window opens and what it remembers of its place between runs. Pure arithmetic
// and text, shared by every build of the runner; sizes in physical pixels unless said.
namespace veyra::runner {

// The first size and the smallest size of the main window, in logical pixels.
inline constexpr int kDefaultWidth = 1200;
inline constexpr int kDefaultHeight = 800;
inline constexpr int kMinimumWidth = 900;
inline constexpr int kMinimumHeight = 640;

// The window's last normal (restored) rectangle and whether it was maximised, as the placement file
// "window.ini" holds it: one line "left,top,width,height,maximised" without a line end.
struct SavedPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;

    bool operator==(const SavedPlacement&) const = default;
};

// The file's content; a field that cannot be read, or fewer than five, gives nothing. Between two
// numbers at most 16 characters up to and including a "," are skipped, and leading blanks of a
// number are skipped too.
[[nodiscard]] std::optional<SavedPlacement> parsePlacement(std::string_view text);
[[nodiscard]] std::string formatPlacement(const SavedPlacement& placement);

// A saved rectangle never restores smaller than 600 × 500 logical pixels at `scale`.
[[nodiscard]] SavedPlacement widenedToRestoreMinimum(SavedPlacement placement, double scale);

// The saved rectangle, when it meets the work area; otherwise the window stays where it opened.
[[nodiscard]] std::optional<ScreenRect> restoredRect(const SavedPlacement& placement, const ScreenRect& workArea);

// The window's first rectangle: `width` × `height` logical pixels at `scale`, each cut to the work
// area less 16 pixels and centred on it; without a work area, at the scaled origin.
[[nodiscard]] ScreenRect initialWindowRect(int originX, int originY, int width, int height, double scale,
                                           const std::optional<ScreenRect>& workArea);

} // namespace veyra::runner

#pragma once

#include <windows.h>

#include <string>

namespace veyra::runner {

class WindowSystem;

// "window.ini" in the folder "Tessary" of the roaming application data, the folder made when
// missing; empty when the system cannot tell that folder, and nothing is then saved or restored.
[[nodiscard]] std::wstring PlacementFilePath();

// Writes the window's normal rectangle in screen coordinates and whether it is maximised; a window
// whose placement cannot be read writes nothing.
bool SaveWindowPlacement(HWND window);
// Moves the window to the saved rectangle, widened to the restore minimum at `dpi`, when it meets the
// work area of the window's monitor; whether it did.
bool RestoreWindowPlacement(HWND window, unsigned dpi);

// The frame's dark mode from the user's app theme setting; unchanged when it cannot be read.
void ApplySystemTheme(HWND window, WindowSystem& system);

} // namespace veyra::runner

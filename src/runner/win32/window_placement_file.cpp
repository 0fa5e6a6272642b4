/*
 * Keeps the window's place between runs in a small text file and applies the user's light or dark
 * setting to the frame. Saving reads the system's placement, shifts it to screen coordinates and
 * writes one line. Restoring parses that line, widens the rectangle and moves the window if it
 * meets the work area; a restore that fails on the way returns false before the window is touched.
 */
#include "window_placement_file.h"

#include "window_frame.h"
#include "window_system.h"

#include <shlobj.h>

namespace veyra::runner {

namespace {

// Larger files are not placement files; reading stops there.
constexpr DWORD kMaxPlacementBytes = 256;

std::optional<ScreenRect> workAreaNearest(HWND window, POINT* workspaceOffset = nullptr)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return std::nullopt;
    // With a 48-pixel taskbar at the top this is (0, 48); if the monitor cannot be read, the
    // caller's value stays.
    if (workspaceOffset)
        *workspaceOffset = {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
    return ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

} // namespace

std::wstring PlacementFilePath()
{
    PWSTR roaming = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        // The system asks for the pointer to be freed even after a failure.
        CoTaskMemFree(roaming);
        return {};
    }
    const std::wstring folder = std::wstring(roaming) + L"\\Tessary";
    CoTaskMemFree(roaming);
    // The result is ignored because an existing folder also counts as a failure; a folder that is
    // really missing shows when the file is opened.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\window.ini";
}

bool SaveWindowPlacement(HWND window)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement))
        return false;
    const std::wstring path = PlacementFilePath();
    if (path.empty())
        return false;
    // The normal rectangle is in work-area coordinates; the file and the restore use the screen's,
    // so a taskbar at the top or left does not move the window on every start.
    POINT offset{};
    workAreaNearest(window, &offset);
    const RECT& normal = placement.rcNormalPosition;
    // A window closed while minimised has another showCmd and is saved as not maximised.
    const std::string text = formatPlacement({normal.left + offset.x, normal.top + offset.y, normal.right - normal.left,
                                              normal.bottom - normal.top, placement.showCmd == SW_SHOWMAXIMIZED});
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    return complete;
}

bool RestoreWindowPlacement(HWND window, unsigned dpi)
{
    const std::wstring path = PlacementFilePath();
    if (path.empty())
        return false;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[kMaxPlacementBytes];
    DWORD read = 0;
    const bool readable = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    if (!readable)
        return false;
    // The buffer has no terminator, so the length comes from the read; an empty file gives no
    // placement.
    const auto saved = parsePlacement(std::string_view(buffer, read));
    if (!saved)
        return false;
    const SavedPlacement placement = widenedToRestoreMinimum(*saved, dpi / 96.0);
    const auto workArea = workAreaNearest(window);
    if (!workArea || !restoredRect(placement, *workArea))
        return false;
    // The normal rectangle is set before maximising, so that leaving the maximised state returns
    // to it.
    SetWindowPos(window, nullptr, placement.left, placement.top, placement.width, placement.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (placement.maximised)
        ShowWindow(window, SW_MAXIMIZE);
    return true;
}

void ApplySystemTheme(HWND window, WindowSystem& system)
{
    // The setting says whether apps are light, the attribute whether the frame is dark, hence the
    // inversion: 0 gives 1.
    if (const auto light = system.appsUseLightTheme())
        system.setDwmAttribute(window, DwmAttribute::immersiveDarkMode, *light == 0 ? 1 : 0);
}

} // namespace veyra::runner

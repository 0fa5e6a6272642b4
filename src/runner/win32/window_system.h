#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

// The system calls of the window whose effect a test cannot observe (desktop window manager
// attributes, the accent policy, the taskbar button, the user's theme setting), behind one seam.
namespace veyra::runner {

// Desktop window manager attributes the runner sets.
enum class DwmAttribute : DWORD {
    immersiveDarkMode = 20,
    captionColour = 35,
    captionTextColour = 36,
    systemBackdrop = 38
};

// The taskbar button's progress of one window (the system's taskbar list, third version).
class TaskbarButton {
public:
    enum class State : int { none = 0, normal = 2 };
    virtual ~TaskbarButton() = default;
    virtual void setState(HWND window, State state) = 0;
    virtual void setValue(HWND window, std::uint64_t done, std::uint64_t total) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The system's result: S_OK when accepted.
    virtual HRESULT setDwmAttribute(HWND window, DwmAttribute attribute, DWORD value) = 0;
    virtual void extendFrameIntoClientArea(HWND window, int margin) = 0;
    // The window-composition call's result, or 0 when the call is unavailable.
    virtual int setAccentPolicy(HWND window, int state, std::uint32_t colour) = 0;
    // Nothing when the taskbar object cannot be created.
    [[nodiscard]] virtual std::unique_ptr<TaskbarButton> createTaskbarButton() = 0;
    // The per-user "AppsUseLightTheme" value; nothing when it cannot be read.
    [[nodiscard]] virtual std::optional<DWORD> appsUseLightTheme() = 0;

    // The process's real calls.
    [[nodiscard]] static WindowSystem& system();
};

} // namespace veyra::runner

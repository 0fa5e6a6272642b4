#pragma once

#include "engine_host.h"
#include "win32_window.h"
#include "window_calls.h"
#include "window_system.h"

#include <memory>

namespace veyra::runner {

// The runner's one window: it hosts the engine's view, draws no frame of its own (the application
// paints its caption), answers the system's hit tests so that the edges resize and the caption band
// drags, hides to the tray or really closes when asked to close, and serves the window channel
// "tessary/window" with its taskbar progress.
class ViewHostWindow final : public Win32Window {
public:
    static constexpr const char* kChannelName = "tessary/window";
    // WM_COPYDATA from a second start of the program, carrying its arguments.
    static constexpr ULONG_PTR kActivationTag = 0x56595241;

    ViewHostWindow(EngineProject project, EngineHost& engine, WindowSystem& system = WindowSystem::system());
    ~ViewHostWindow() override;

    // The channel's call handler; it answers every call exactly once.
    MethodReply HandleChannelCall(const std::string& method, const ChannelValue& argument);
    // `value` from 0 to 1.
    void SetTaskbarProgress(double value, bool on);

protected:
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    struct CallRunner;

    bool applyBackdrop(const calls::SetBackdrop& backdrop);
    void resetFrame();
    void refreshFrame();
    // A second start: the window comes forward, shown even from the tray, and the application
    // receives "activate" with the arguments.
    bool activateFrom(const COPYDATASTRUCT& data);

    bool minimizeToTray = false;
    bool quitRequested = false;
    EngineProject project;
    std::unique_ptr<EngineView> viewController;
    std::unique_ptr<EngineChannel> windowChannel;
    std::unique_ptr<TaskbarButton> taskbarList;
};

} // namespace veyra::runner

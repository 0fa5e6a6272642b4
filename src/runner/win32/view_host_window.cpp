/*
 * Hosts the engine's view in a frameless window and carries out the window calls that arrive over
 * its channel. Messages pass through three stages: the frame's own answers, then the engine's
 * hook, then closing, fonts and hand-overs, with the base class taking what is left. Channel calls
 * are decoded into a variant and visited by a runner that acts on the window. The tray and quit
 * flags which those calls set decide what WM_CLOSE does.
 */
#include "view_host_window.h"

#include "activation.h"
#include "hit_test.h"
#include "taskbar_progress.h"

#include <windowsx.h>

namespace veyra::runner {

namespace {

// Accent states of the window-composition call.
constexpr int kAccentDisabled = 0;
constexpr int kAccentBlurBehind = 3;
constexpr int kAccentAcrylicBlurBehind = 4;
// The system backdrop type of the main-window material.
constexpr DWORD kMainWindowBackdrop = 2;

} // namespace

// Carries out one decoded call on the window; its result is the reply's value.
struct ViewHostWindow::CallRunner {
    ViewHostWindow& host;
    HWND window;

    bool operator()(const calls::SetTheme& theme) const
    {
        if (!window)
            return true;
        WindowSystem& system = host.windowSystem();
        system.setDwmAttribute(window, DwmAttribute::immersiveDarkMode, theme.dark ? 1 : 0);
        if (theme.captionReference)
            system.setDwmAttribute(window, DwmAttribute::captionColour, *theme.captionReference);
        system.setDwmAttribute(window, DwmAttribute::captionTextColour, theme.captionTextReference);
        return true;
    }
    bool operator()(const calls::SetBackdrop& backdrop) const { return window && host.applyBackdrop(backdrop); }
    bool operator()(const calls::SetMinimizeToTray& call) const
    {
        host.minimizeToTray = call.value;
        return true;
    }
    bool operator()(const calls::QuitApp&) const
    {
        // Both flags matter to WM_CLOSE: quitRequested gets past the hide-to-tray branch even if a
        // later call turns minimizeToTray on again.
        host.minimizeToTray = false;
        host.quitRequested = true;
        // Posted: the reply goes out before the window is torn down.
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    }
    bool operator()(const calls::Minimize&) const { return show(SW_MINIMIZE); }
    bool operator()(const calls::ToggleMaximize&) const
    {
        return show(window && IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
    }
    bool operator()(const calls::CloseWindow&) const
    {
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return true;
    }
    bool operator()(const calls::ResetFrame&) const
    {
        if (window)
            host.resetFrame();
        return true;
    }
    bool operator()(const calls::HideToTray&) const { return show(SW_HIDE); }
    bool operator()(const calls::ShowFromTray&) const
    {
        if (window) {
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
        }
        return true;
    }
    bool operator()(const calls::SetProgress& progress) const
    {
        host.SetTaskbarProgress(progress.value, true);
        return true;
    }
    bool operator()(const calls::ClearProgress&) const
    {
        host.SetTaskbarProgress(0, false);
        return true;
    }
    bool operator()(const calls::Unknown&) const { return false; }

    bool show(int command) const
    {
        if (window)
            ShowWindow(window, command);
        return true;
    }
};

ViewHostWindow::ViewHostWindow(EngineProject project, EngineHost& engine, WindowSystem& system)
    : Win32Window(engine, system), project(std::move(project))
{
}

ViewHostWindow::~ViewHostWindow() { OnWindowDestroyed(); }

MethodReply ViewHostWindow::HandleChannelCall(const std::string& method, const ChannelValue& argument)
{
    const WindowCall call = decodeWindowCall(method, argument);
    if (std::holds_alternative<calls::Unknown>(call))
        return {.implemented = false, .value = {}};
    // With no window, a backdrop call answers false and the other known calls answer true, so the
    // application still gets a reply.
    return {.implemented = true, .value = std::visit(CallRunner{*this, NativeHandle()}, call)};
}

void ViewHostWindow::SetTaskbarProgress(double value, bool on)
{
    // Made on first use and, if that fails, tried again at the next call.
    if (!taskbarList)
        taskbarList = windowSystem().createTaskbarButton();
    const HWND window = NativeHandle();
    if (!taskbarList || !window)
        return;
    if (!on) {
        taskbarList->setState(window, TaskbarButton::State::none);
        return;
    }
    taskbarList->setState(window, TaskbarButton::State::normal);
    taskbarList->setValue(window, progressPercent(value), 100);
}

// A mica call tries the system backdrop, then acrylic, then plain blur; other modes except solid
// start at acrylic. Solid skips every attempt, so it takes the undo path and answers false, as
// does a call whose attempts all fail.
bool ViewHostWindow::applyBackdrop(const calls::SetBackdrop& backdrop)
{
    const HWND window = NativeHandle();
    WindowSystem& system = windowSystem();
    bool applied = false;
    system.extendFrameIntoClientArea(window, -1);
    if (backdrop.mode == calls::BackdropMode::mica)
        applied = SUCCEEDED(system.setDwmAttribute(window, DwmAttribute::systemBackdrop, kMainWindowBackdrop));
    if (!applied && backdrop.mode != calls::BackdropMode::solid) {
        applied = system.setAccentPolicy(window, kAccentAcrylicBlurBehind, backdrop.accent) != 0
                  || system.setAccentPolicy(window, kAccentBlurBehind, backdrop.accent) != 0;
    }
    if (!applied) {
        system.extendFrameIntoClientArea(window, 0);
        system.setAccentPolicy(window, kAccentDisabled, 0);
    }
    refreshFrame();
    FitChildView();
    InvalidateRect(window, nullptr, TRUE);
    return applied;
}

void ViewHostWindow::resetFrame()
{
    windowSystem().extendFrameIntoClientArea(NativeHandle(), 0);
    refreshFrame();
    FitChildView();
}

void ViewHostWindow::refreshFrame()
{
    // The zeros are ignored because of the no-move and no-size flags; SWP_FRAMECHANGED makes the
    // system send WM_NCCALCSIZE again.
    SetWindowPos(NativeHandle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

bool ViewHostWindow::activateFrom(const COPYDATASTRUCT& data)
{
    // The sender's buffer is valid only while WM_COPYDATA is being handled, so the arguments are
    // copied out here. A malformed hand-over leaves the window as it is and answers false.
    const auto arguments = unpackArguments(std::string_view(static_cast<const char*>(data.lpData), data.cbData));
    if (!arguments)
        return false;
    const HWND window = NativeHandle();
    // A minimised window still counts as visible, so it is tested for first: it needs SW_RESTORE,
    // while one hidden in the tray needs SW_SHOW.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    else if (!IsWindowVisible(window))
        ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    if (windowChannel) {
        ChannelList list(arguments->begin(), arguments->end());
        windowChannel->invokeMethod("activate", std::move(list));
    }
    return true;
}

LRESULT ViewHostWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_NCCALCSIZE:
        if (!wparam)
            break;
        // A maximised window reaches past the monitor's edges by its resize border, so the client
        // area is cut to the work area, which also leaves the taskbar uncovered.
        if (IsZoomed(window)) {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
                reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] = info.rcWork;
        }
        // Outside the maximised case the proposed rectangle stays unchanged, so the client area
        // fills the whole window and no system frame remains.
        return 0;
    case WM_NCHITTEST: {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        // Screen coordinates are read as signed, since a monitor left of or above the primary one
        // gives negative values.
        const HitArea area = hitTest(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam),
                                     {bounds.left, bounds.top, bounds.right, bounds.bottom},
                                     hitBandsForDpi(engine().windowDpi(window)));
        // HitArea's values are the system's codes, so the cast is the answer; a client hit goes on
        // to the engine's hook.
        if (area != HitArea::client)
            return LRESULT(area);
        break;
    }
    default: break;
    }
    if (viewController) {
        if (const auto claimed = viewController->claimTopLevelMessage(window, message, wparam, lparam))
            return *claimed;
    }
    switch (message) {
    case WM_CLOSE:
        // Without tray mode, or after a quit request, the message goes on to the base class;
        // otherwise returning 0 keeps the window alive, only hidden.
        if (!minimizeToTray || quitRequested)
            break;
        if (windowChannel)
            windowChannel->invokeMethod("onCloseRequested", true);
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_FONTCHANGE:
        if (viewController)
            viewController->reloadSystemFonts();
        break;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // The tag tells this program's hand-over from other WM_COPYDATA messages; the result
        // becomes the answer that the second start waits for.
        if (data->dwData == kActivationTag)
            return activateFrom(*data);
        break;
    }
    default: break;
    }
    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}

bool ViewHostWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;
    const HWND window = NativeHandle();
    // The frame change makes the system ask for the non-client area again, which is none: the
    // window was created with the system's frame, and would keep it until its first resize.
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    const RECT bounds = ClientBounds();
    viewController = engine().createView(bounds.right - bounds.left, bounds.bottom - bounds.top, project);
    if (!viewController || !viewController->hasEngine() || !viewController->nativeWindow())
        return false;
    viewController->registerNativePlugins();
    AttachChildView(viewController->nativeWindow());
    windowChannel = viewController->openChannel(kChannelName);
    windowChannel->setCallHandler([this](const std::string& method, const ChannelValue& argument) {
        return HandleChannelCall(method, argument);
    });
    // Set before the redraw is asked for, so the frame that reveals the window cannot come before
    // its callback.
    viewController->setNextFrameCallback([this] { RevealWindow(); });
    viewController->forceRedraw();
    return true;
}

void ViewHostWindow::OnWindowDestroyed()
{
    // The channel was opened through the view controller, so it is released before it. Resetting
    // an empty pointer does nothing, so the destructor may run this again after the window has
    // gone.
    windowChannel.reset();
    taskbarList.reset();
    viewController.reset();
}

} // namespace veyra::runner

/*
 * Opens, runs and destroys a native top-level window for a C++ object and routes its messages to
 * that object. OpenWindow passes the object to CreateWindowExW; StaticWindowProc stores it in the
 * window's user data at WM_NCCREATE and from then on calls the virtual HandleWindowMessage.
 * Closing goes through TearDownWindow, which WM_DESTROY enters again, so its steps must bear being
 * repeated. A count of live objects decides when the shared window class may be unregistered.
 */
#include "win32_window.h"

#include "engine_host.h"
#include "window_frame.h"
#include "window_placement_file.h"

#include <utility>

namespace veyra::runner {

namespace {

// Counts objects from constructor to destructor, whether or not they have a native window, so the
// class stays registered between closing and reopening.
int liveWindowCount = 0;

// Registered by the first window that opens, unregistered once none lives.
class WindowClassRegistration {
public:
    static void ensure(WNDPROC procedure)
    {
        if (registered)
            return;
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(Win32Window::kIconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = Win32Window::kWindowClassName;
        registered = RegisterClassW(&windowClass) != 0;
    }

    static void release()
    {
        // Refused while a window of the class is still being destroyed; the caller's own tear-down
        // after that destruction unregisters it.
        if (registered && UnregisterClassW(Win32Window::kWindowClassName, GetModuleHandleW(nullptr)))
            registered = false;
    }

private:
    static inline bool registered = false;
};

// Non-client DPI scaling, on the systems that have it.
void enableNonClientDpiScaling(HWND window)
{
    const HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using Enable = BOOL(WINAPI*)(HWND);
    if (const auto enable
        = reinterpret_cast<Enable>(reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

std::optional<ScreenRect> workAreaOf(HMONITOR monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return std::nullopt;
    return ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

} // namespace

Win32Window::Win32Window(EngineHost& engine, WindowSystem& system) : _engine(engine), _system(system)
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    // Counted down first, so that the last object's tear-down sees zero and unregisters the class.
    // Virtual calls made from here reach this class's versions, so a derived clean-up has to run
    // in the derived destructor.
    --liveWindowCount;
    TearDownWindow();
}

int Win32Window::LiveWindowCount() { return liveWindowCount; }

bool Win32Window::OpenWindow(const std::wstring& title, POINT origin, SIZE size)
{
    // An object owns one native window at a time, so an earlier one goes first; the
    // OnWindowDestroyed hook therefore also runs before the first opening.
    TearDownWindow();
    WindowClassRegistration::ensure(StaticWindowProc);

    // The origin chooses the monitor; its coordinates set the position only when that monitor's
    // work area cannot be read.
    const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    const double scale = _engine.monitorDpi(monitor) / 96.0;
    const ScreenRect frame = initialWindowRect(origin.x, origin.y, size.cx, size.cy, scale, workAreaOf(monitor));

    const HWND window
        = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame.left, frame.top,
                          frame.width(), frame.height(), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    // Done before OnWindowCreated, so that the hook finds the window at its restored size. A
    // failed restore leaves the first rectangle.
    RestoreWindowPlacement(window, _engine.windowDpi(window));
    ApplySystemTheme(window, _system);
    return OnWindowCreated();
}

void Win32Window::TearDownWindow()
{
    OnWindowDestroyed();
    // Cleared first: destroying the window sends WM_DESTROY, which comes back here.
    if (const HWND window = std::exchange(windowHandle, nullptr))
        DestroyWindow(window);
    if (liveWindowCount == 0)
        WindowClassRegistration::release();
}

RECT Win32Window::ClientBounds() const
{
    RECT bounds{};
    GetClientRect(windowHandle, &bounds);
    return bounds;
}

void Win32Window::AttachChildView(HWND view)
{
    childView = view;
    SetParent(view, windowHandle);
    FitChildView();
    SetFocus(view);
}

void Win32Window::FitChildView() const
{
    if (!childView)
        return;
    const RECT bounds = ClientBounds();
    MoveWindow(childView, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

bool Win32Window::RevealWindow()
{
    // A normal show would take a restored maximised state away again.
    return ShowWindow(windowHandle, IsZoomed(windowHandle) ? SW_SHOW : SW_SHOWNORMAL) != 0;
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        // Set here because CreateWindowExW sends further messages before it returns, and their
        // handlers may need the handle.
        self->windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Null for messages that arrive before WM_NCCREATE, such as the first WM_GETMINMAXINFO; those
    // get the default handling.
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleWindowMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Covers a destruction that did not start in TearDownWindow: the call below must not
        // destroy the same window again.
        windowHandle = nullptr;
        TearDownWindow();
        if (quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE: FitChildView(); return 0;
    // Default handling would put the focus on this window itself, and keyboard input would miss
    // the child.
    case WM_ACTIVATE:
        if (childView)
            SetFocus(childView);
        return 0;
    case WM_CLOSE:
        // Saved before the tear-down, since reading the placement needs a live window.
        SaveWindowPlacement(window);
        TearDownWindow();
        return 0;
    case WM_GETMINMAXINFO: {
        // Track sizes are physical pixels: at 144 DPI the scale is 1.5 and 900 × 640 becomes 1350
        // × 960.
        const double scale = _engine.monitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)) / 96.0;
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize.x = LONG(kMinimumWidth * scale);
        limits->ptMinTrackSize.y = LONG(kMinimumHeight * scale);
        return 0;
    }
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED: ApplySystemTheme(window, _system); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace veyra::runner

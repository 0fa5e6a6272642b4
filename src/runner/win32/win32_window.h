#pragma once

#include <windows.h>

#include <string>

namespace veyra::runner {

class EngineHost;
class WindowSystem;

// A top-level window that owns its native window: creation sized for the monitor's DPI and work
// area, the remembered placement, the system's dark-mode setting for its frame, and the messages
// every such window answers the same way. The window class is registered while any window lives.
class Win32Window {
public:
    static constexpr const wchar_t* kWindowClassName = L"TESSARY_WIN32_WINDOW";
    static constexpr int kIconResource = 101;

    Win32Window(EngineHost& engine, WindowSystem& system);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates and shows the window; origin and size in logical pixels.
    bool OpenWindow(const std::wstring& title, POINT origin, SIZE size);
    void TearDownWindow();
    [[nodiscard]] RECT ClientBounds() const;
    [[nodiscard]] HWND NativeHandle() const { return windowHandle; }
    // Makes the view a child filling the client area, with the keyboard focus.
    void AttachChildView(HWND view);
    void SetQuitWhenClosed(bool value) { quitWhenClosed = value; }
    // Shows the window (a maximised one stays maximised); whether it was visible before.
    bool RevealWindow();

    [[nodiscard]] static int LiveWindowCount();

protected:
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

    [[nodiscard]] EngineHost& engine() const { return _engine; }
    [[nodiscard]] WindowSystem& windowSystem() const { return _system; }
    [[nodiscard]] HWND ChildView() const { return childView; }
    void FitChildView() const;

private:
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    EngineHost& _engine;
    WindowSystem& _system;
    bool quitWhenClosed = false;
    HWND windowHandle = nullptr;
    HWND childView = nullptr;
};

} // namespace veyra::runner

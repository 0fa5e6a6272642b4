/*
 * Lets a test drive real windows on its own thread: it pumps messages until a condition holds,
 * reads rectangles in screen coordinates, and reads or writes whole files without newline
 * translation.
 */
#pragma once

#include "runner/win32/hit_test.h"

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace veyra::runner::test {

// Dispatches this thread's messages until the condition holds; false when it still fails after a
// generous limit.
inline bool pumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Wakes at the next message or after 50 ms, so a condition that changes without any
        // message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

inline ScreenRect windowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

inline ScreenRect primaryWorkArea()
{
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return {r.left, r.top, r.right, r.bottom};
}

inline std::optional<std::string> readWholeFile(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty one gives an empty string.
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::wstring& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << text;
}

} // namespace veyra::runner::test

namespace veyra::runner {

// Lets GoogleTest print the rectangles of a failed comparison; it stands outside the test
// namespace so that argument-dependent lookup finds it beside ScreenRect.
inline std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << '(' << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ')';
}

} // namespace veyra::runner

#pragma once

#include "desktop/method_channel.h"

#include <QCoroTask>
#include <QRgb>

#include <functional>

namespace veyra {

// The application's end of the window channel "tessary/window". Every call completes when the
// window host has answered or the call failed; failures are swallowed, callers see nothing.
class WindowBridge {
public:
    // Caption and caption text as ARGB colours; they travel as 64-bit integers whatever their value.
    static QCoro::Task<void> setTheme(QRgb caption, QRgb captionText, bool dark);
    static QCoro::Task<void> setMinimizeToTray(bool value);
    static QCoro::Task<void> quitApp();
    static QCoro::Task<void> showFromTray();
    static QCoro::Task<void> minimize();
    static QCoro::Task<void> toggleMaximize();
    static QCoro::Task<void> closeWindow();
    // Clamped to 0..1.
    static QCoro::Task<void> setProgress(double value);
    static QCoro::Task<void> clearProgress();

    // Runs the handler when the host reports that it hid the window instead of closing it; any other
    // call of the host is answered with an empty success. A later handler replaces the earlier.
    static void onCloseRequested(std::function<QCoro::Task<void>()> handler);

    // The channel in use: the process's own "tessary/window" unless a test installs another.
    [[nodiscard]] static MethodChannel& channel();
    static void setChannel(MethodChannel* channel);
};

} // namespace veyra

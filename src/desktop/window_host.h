#pragma once

#include "desktop/method_channel.h"

#include <QObject>
#include <QPointer>

#include <QStringList>

#include <functional>
#include <optional>

class QWindow;

namespace veyra {

// The window host's end of the window channel for the application's own window on this desktop:
// minimise, maximise, close, hide and show the window as the title bar and the tray ask, drive the
// taskbar progress, and, while minimise-to-tray is on and no quit was asked, hide the window on a
// close request and tell the application so. Calls it does not know are answered as not implemented.
class WindowHost : public QObject {
    Q_OBJECT

public:
    // `quit` ends the application; it runs after the reply to "quitApp" has been sent.
    WindowHost(MethodChannel& channel, QWindow& window, std::function<void()> quit, QObject* parent = nullptr);
    ~WindowHost() override;

    [[nodiscard]] bool minimizeToTray() const { return _minimizeToTray; }

    // Where "setProgress" (a value from 0 to 1) and "clearProgress" (nothing) go.
    void setProgressSink(std::function<void(std::optional<double>)> sink) { _progress = std::move(sink); }

    // A later start of the program: the window comes forward, also from the tray, and the
    // application receives "activate" with that start's arguments.
    void activate(const QStringList& arguments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<MethodResult> handle(QString method, QVariant argument);
    void bringForward();

    MethodChannel& _channel;
    QPointer<QWindow> _window;
    std::function<void()> _quit;
    std::function<void(std::optional<double>)> _progress;
    bool _minimizeToTray = false;
    bool _quitRequested = false;
};

} // namespace veyra

/*
 * Carries out the channel's calls on a real window and turns a close into a hide when the tray
 * setting asks for it. The constructor hooks into both the channel and the window's events, and
 * the destructor undoes both. handle() sets the two flags that eventFilter() reads to decide
 * whether a close goes through.
 */
#include "desktop/window_host.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

// The channel is held by reference and must outlive this object, while the window may be destroyed
// first.
WindowHost::WindowHost(MethodChannel& channel, QWindow& window, std::function<void()> quit, QObject* parent)
    : QObject(parent), _channel(channel), _window(&window), _quit(std::move(quit))
{
    _channel.setHostHandler(
        [this](QString method, QVariant argument) { return handle(std::move(method), std::move(argument)); });
    window.installEventFilter(this);
}

WindowHost::~WindowHost()
{
    // The handler captures this object, so it must not stay on the channel after destruction.
    _channel.setHostHandler(nullptr);
    if (_window)
        _window->removeEventFilter(this);
}

QCoro::Task<MethodResult> WindowHost::handle(QString method, QVariant argument)
{
    // Null once the window is destroyed; window calls then do nothing but still answer success.
    QWindow* window = _window.data();
    if (method == u"setMinimizeToTray"_s) {
        // Anything but a boolean counts as on.
        _minimizeToTray = argument.typeId() != QMetaType::Bool || argument.toBool();
    } else if (method == u"quitApp"_s) {
        _minimizeToTray = false;
        // Never reset here, so a later "setMinimizeToTray" cannot make eventFilter() hold back a
        // close that comes with quitting.
        _quitRequested = true;
        // Queued, so the application has its reply before the loop ends.
        QTimer::singleShot(0, this, [this] {
            if (_quit)
                _quit();
        });
    } else if (method == u"minimize"_s) {
        if (window)
            window->showMinimized();
    } else if (method == u"toggleMaximize"_s) {
        if (window) {
            if (window->windowStates() & Qt::WindowMaximized)
                window->showNormal();
            else
                window->showMaximized();
        }
    } else if (method == u"closeWindow"_s) {
        // This close passes through eventFilter() too, so it may end in a hide instead.
        if (window)
            window->close();
    } else if (method == u"showFromTray"_s) {
        bringForward();
    } else if (method == u"hideToTray"_s) {
        if (window)
            window->hide();
    } else if (method == u"setProgress"_s) {
        // A double, or a 64-bit integer; anything else is no progress.
        const QMetaType::Type type = QMetaType::Type(argument.typeId());
        // A 64-bit 1 gives 1.0, but a 32-bit 1 gives 0.0.
        const double value = type == QMetaType::Double || type == QMetaType::LongLong ? argument.toDouble() : 0.0;
        if (_progress)
            _progress(value);
    } else if (method == u"clearProgress"_s) {
        if (_progress)
            _progress(std::nullopt);
    } else if (method == u"setBackdrop"_s) {
        // The compositor's see-through background is the shell's to apply on this desktop.
        co_return MethodResult::success(false);
    } else if (method != u"setTheme"_s && method != u"resetFrame"_s) {
        // The caption and the frame are the application's own on this desktop: those two are
        // answered without effect.
        co_return MethodResult::notImplemented();
    }
    co_return MethodResult::success(true);
}

void WindowHost::bringForward()
{
    QWindow* window = _window.data();
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->showNormal();
    else
        window->show();
    // Raised and activated only after being shown, since a hidden or minimised window cannot take
    // the focus.
    window->raise();
    window->requestActivate();
}

void WindowHost::activate(const QStringList& arguments)
{
    bringForward();
    (void)_channel.invokeFromHost(u"activate"_s, arguments);
}

bool WindowHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _window || event->type() != QEvent::Close || !_minimizeToTray || _quitRequested)
        return QObject::eventFilter(watched, event);
    // Close events start out accepted, so stopping the event alone would still let the window
    // close.
    event->ignore();
    _window->hide();
    (void)_channel.invokeFromHost(u"onCloseRequested"_s, true);
    return true;
}

} // namespace veyra

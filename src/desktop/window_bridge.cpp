/*
 * Turns the application's window requests into named calls on one channel and drops the replies.
 * Requests go through send(), which looks the channel up at call time, so an installed replacement
 * takes effect from the next request. The opposite direction is a single handler, registered by
 * onCloseRequested().
 */
#include "desktop/window_bridge.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

MethodChannel* installedChannel = nullptr;

QCoro::Task<void> send(QString method, QVariant argument)
{
    // The reply carries nothing the application uses; a failure only means no host listens.
    (void)co_await WindowBridge::channel().invokeMethod(std::move(method), std::move(argument));
}

} // namespace

MethodChannel& WindowBridge::channel()
{
    static MethodChannel windowChannel(u"tessary/window"_s);
    return installedChannel ? *installedChannel : windowChannel;
}

// The channel is not owned and must outlive its use here; null brings back the built-in one.
void WindowBridge::setChannel(MethodChannel* channel) { installedChannel = channel; }

QCoro::Task<void> WindowBridge::setTheme(QRgb caption, QRgb captionText, bool dark)
{
    // QRgb is an unsigned 32-bit value, so opaque white, 0xFFFFFFFF, travels as 4294967295 instead
    // of turning negative.
    const QVariantMap theme{
        {u"dark"_s, dark}, {u"caption"_s, qint64(caption)}, {u"captionText"_s, qint64(captionText)}};
    return send(u"setTheme"_s, theme);
}

QCoro::Task<void> WindowBridge::setMinimizeToTray(bool value) { return send(u"setMinimizeToTray"_s, value); }
QCoro::Task<void> WindowBridge::quitApp() { return send(u"quitApp"_s, true); }
QCoro::Task<void> WindowBridge::showFromTray() { return send(u"showFromTray"_s, true); }
QCoro::Task<void> WindowBridge::minimize() { return send(u"minimize"_s, true); }
QCoro::Task<void> WindowBridge::toggleMaximize() { return send(u"toggleMaximize"_s, true); }
QCoro::Task<void> WindowBridge::closeWindow() { return send(u"closeWindow"_s, true); }

QCoro::Task<void> WindowBridge::setProgress(double value)
{
    // NaN clamps to 0 as well.
    const double clamped = value >= 1 ? 1.0 : value > 0 ? value : 0.0;
    return send(u"setProgress"_s, clamped);
}

QCoro::Task<void> WindowBridge::clearProgress() { return send(u"clearProgress"_s, QVariant()); }

void WindowBridge::onCloseRequested(std::function<QCoro::Task<void>()> handler)
{
    // The handler stays with the channel in use now; a channel installed later needs its own
    // registration.
    channel().setMethodCallHandler(
        [handler = std::move(handler)](QString method, QVariant) -> QCoro::Task<MethodResult> {
            // Awaited, so the host's call is answered only after the handler has finished.
            if (method == u"onCloseRequested"_s && handler)
                co_await handler();
            co_return MethodResult::success();
        });
}

} // namespace veyra

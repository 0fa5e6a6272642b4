/*
 * Talks to the desktop's notification server over D-Bus: method calls go out without blocking, and
 * the server's signals come back as Qt signals. Calls work without a subscription, but clicks and
 * closings are heard only after connectToServer() has succeeded. The server's id ties the two
 * together: show() returns it, and both signals carry it.
 */
#include "platform/desktop_notifications.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent) : QObject(parent), _bus(std::move(bus))
{
}

bool DesktopNotifications::connectToServer()
{
    if (_subscribed)
        return true;
    // Nothing is remembered here, so a later call tries afresh.
    if (!_bus.isConnected())
        return false;
    // Naming the service makes the bus library drop signals from anyone but the name's owner.
    _subscribed = _bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)))
                  && _bus.connect(service, path, interface, u"NotificationClosed"_s, this,
                                  SLOT(onNotificationClosed(uint, uint)));
    return _subscribed;
}

QDBusMessage DesktopNotifications::call(const QString& method) const
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

// The texts are taken by value because the coroutine outlives the caller's expression while it
// waits.
QCoro::Task<std::optional<uint>> DesktopNotifications::show(uint replacesId, QString summary, QString body)
{
    QDBusMessage message = call(u"Notify"_s);
    QVariantMap hints;
    if (!_identity.desktopEntry.isEmpty())
        hints.insert(u"desktop-entry"_s, _identity.desktopEntry);
    // The order and types are fixed by the Notify method: name, replaced id, icon, summary, body,
    // actions, hints, expiry. Actions come in pairs of key and label, and -1 leaves the expiry to
    // the server.
    message << _identity.appName << replacesId << QString() << summary << body << QStringList{u"default"_s, u"打开"_s}
            << hints << -1;
    const QDBusPendingCall pending = _bus.asyncCall(message, int(callTimeout.count()));
    const QDBusMessage reply = co_await pending;
    // A time-out or a missing server arrives as an error message, not as an exception, and ends
    // here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    bool ok = false;
    const uint serverId = reply.arguments().constFirst().toUInt(&ok);
    if (!ok)
        co_return std::nullopt;
    co_return serverId;
}

void DesktopNotifications::close(uint serverId)
{
    QDBusMessage message = call(u"CloseNotification"_s);
    message << serverId;
    _bus.asyncCall(message, int(callTimeout.count()));
}

QCoro::Task<bool> DesktopNotifications::serverAnswers()
{
    if (!_bus.isConnected())
        co_return false;
    const QDBusPendingCall pending = _bus.asyncCall(call(u"GetServerInformation"_s), int(callTimeout.count()));
    const QDBusMessage reply = co_await pending;
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

void DesktopNotifications::onActionInvoked(uint serverId, const QString& actionKey)
{
    emit actionInvoked(serverId, actionKey);
}

// The reason goes unused, but the slot must take it to match the signature named in the
// subscription.
void DesktopNotifications::onNotificationClosed(uint serverId, uint) { emit notificationClosed(serverId); }

} // namespace veyra

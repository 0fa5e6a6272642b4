/*
 * Plays the desktop notification service on the session bus, keeping the calls for a test to
 * inspect. Open ids link the methods: showing adds one, closing or expiring removes it, and the
 * matching signal tells the client.
 */
#include "support/fake_notification_server.h"

namespace veyra::test {

using namespace Qt::Literals::StringLiterals;

bool FakeNotificationServer::start()
{
    _bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notification-server"_s);
    // The object is registered before the name, so a client that sees the name appear already
    // finds the object behind it.
    return _bus.isConnected()
           && _bus.registerObject(u"/org/freedesktop/Notifications"_s, this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
           && _bus.registerService(u"org.freedesktop.Notifications"_s);
}

void FakeNotificationServer::stop()
{
    _bus.unregisterService(u"org.freedesktop.Notifications"_s);
    _bus.unregisterObject(u"/org/freedesktop/Notifications"_s);
    QDBusConnection::disconnectFromBus(u"fake-notification-server"_s);
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
                                    const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    // Like real servers: a replace of an id still open keeps the id, anything else is new.
    const uint id = _open.contains(replacesId) ? replacesId : _nextId++;
    if (!_open.contains(id))
        _open.append(id);
    // With nothing open, the first call gets id 1. Replacing 1 while it is open returns 1 again;
    // after it has closed, the same request gets 2.
    shown.append({appName, replacesId, summary, body, actions, hints, id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    // Recorded even for an id that is not open, while the signal goes out only if something was
    // closed. Reason 3 means closed by this call, 1 in expire() means timed out.
    closed.append(id);
    if (_open.removeAll(id) > 0)
        emit NotificationClosed(id, 3);
}

QStringList FakeNotificationServer::GetCapabilities() { return {u"actions"_s, u"body"_s}; }

QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    ++informationRequests;
    vendor = u"test"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"fake"_s;
}

void FakeNotificationServer::click(uint id, const QString& actionKey) { emit ActionInvoked(id, actionKey); }

void FakeNotificationServer::expire(uint id)
{
    _open.removeAll(id);
    emit NotificationClosed(id, 1);
}

} // namespace veyra::test

/*
 * Serves one bus name and object path from a separate thread and records the calls it takes.
 * Incoming calls and the test's own thread meet at the mutex, which covers the call lists and the
 * current manner. Each call is refused, answered or queued by the same routine, which also handles
 * queued calls once they are let go.
 */
#include "support/fake_bus_service.h"

#include <QMutexLocker>

#include <utility>

namespace veyra::test {

using namespace Qt::Literals::StringLiterals;

FakeBusService::FakeBusService(QString service, QString path, Manner manner, Answer answer, QString interfaceXml)
    : _service(std::move(service)), _path(std::move(path)), _manner(manner), _answerOf(std::move(answer)),
      _interfaceXml(std::move(interfaceXml)), _connectionName(u"fake-"_s + _service)
{
}

FakeBusService::~FakeBusService()
{
    if (_bus.isConnected()) {
        _bus.unregisterService(_service);
        _bus.unregisterObject(_path);
        QDBusConnection::disconnectFromBus(_connectionName);
    }
    // The thread is joined before the members go, so no call can still be running on them.
    _thread.quit();
    _thread.wait();
}

bool FakeBusService::start()
{
    _bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, _connectionName);
    if (!_bus.isConnected() || !_bus.registerVirtualObject(_path, this, QDBusConnection::SubPath)
        || !_bus.registerService(_service))
        return false;
    // Moving the object makes its calls run on the new thread's event loop, which keeps replying
    // while the test's thread is blocked.
    moveToThread(&_thread);
    _thread.start();
    return true;
}

void FakeBusService::letHeldGo(Manner manner)
{
    QMutexLocker lock(&_mutex);
    _manner = manner;
    // The list is emptied first because taking a call under the hold manner appends to it again.
    const QList<QDBusMessage> held = std::exchange(_held, {});
    for (const QDBusMessage& call : held)
        _take(call);
}

QList<QDBusMessage> FakeBusService::calls() const
{
    QMutexLocker lock(&_mutex);
    return _calls;
}

QString FakeBusService::introspect(const QString&) const { return _interfaceXml; }

bool FakeBusService::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.interface() == u"org.freedesktop.DBus.Introspectable"_s)
        return false; // the connection answers from introspect()
    QMutexLocker lock(&_mutex);
    _calls.append(message);
    _take(message);
    return true;
}

// Runs with the mutex locked by the caller. The answer function is therefore called under the lock
// and must not call calls() or letHeldGo(), which would deadlock.
void FakeBusService::_take(const QDBusMessage& call)
{
    switch (_manner) {
    case Manner::refuse:
        _bus.send(call.createErrorReply(u"org.freedesktop.DBus.Error.AccessDenied"_s, u"refused by the test"_s));
        break;
    case Manner::answer: _bus.send(call.createReply(_answerOf ? _answerOf(call) : QVariantList{})); break;
    case Manner::hold: _held.append(call); break;
    }
}

} // namespace veyra::test

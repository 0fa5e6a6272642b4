/*
 * Shows desktop notifications under the application's own ids and turns clicks on them into
 * payloads for a handler. A show connects on demand, then either starts a delivery or queues
 * behind the one running for the same id; the server's answer links the two ids. Clicks and
 * closings come back under the server's id and are looked up through that link. Partner events get
 * their ids from a hash of their key, so the same event replaces its own notification while the
 * key is remembered.
 */
#include "sync/notify.h"

#include <QPointer>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

const DesktopNotifications::Identity Notify::identity{u"Veyra"_s, u"com.orvik.tessary"_s};

Notify::Notify(QDBusConnection bus, QObject* parent) : QObject(parent), _server(std::move(bus))
{
    _server.setIdentity(identity);
    connect(&_server, &DesktopNotifications::actionInvoked, this, &Notify::_onAction);
    connect(&_server, &DesktopNotifications::notificationClosed, this, &Notify::_onClosed);
}

Notify& Notify::instance()
{
    static Notify* notify = new Notify(QDBusConnection::sessionBus());
    return *notify;
}

bool Notify::init()
{
    if (_initialized)
        return true;
    // A failure leaves _initialized false, so the next show tries to connect again.
    if (!_server.connectToServer())
        return false;
    for (int id : reservedNoticeIds)
        cancel(id);
    _initialized = true;
    return true;
}

QCoro::Task<bool> Notify::requestPermission()
{
    if (!init())
        co_return false;
    co_return co_await _server.serverAnswers();
}

void Notify::showCoupleMessage(const QString& title, const QString& body, const QString& key)
{
    _show(title, body, _messageNotificationId(key));
}

void Notify::showCoupleEvent(const QString& title, const QString& body, const QString& key)
{
    _show(title, body, _eventNotificationId(key));
}

void Notify::_show(const QString& title, const QString& body, int id) { show(id, title, body, u"couple"_s); }

void Notify::show(int id, const QString& title, const QString& body, const QString& payload)
{
    if (!init())
        return;
    Content content{title, body, payload};
    // One call per id at a time: the next one must know the server's id to replace it.
    if (_inFlight.contains(id)) {
        // Overwrites content already waiting: shows A, B and C in quick succession send A, then C.
        _queued.insert(id, std::move(content));
        return;
    }
    _deliver(id, std::move(content));
}

// Content comes by value because the coroutine outlives its caller's arguments.
QCoro::Task<void> Notify::_deliver(int id, Content content)
{
    // The object may be destroyed during the await, so no member is touched afterwards until this
    // pointer is checked.
    QPointer<Notify> self(this);
    _inFlight.insert(id);
    DesktopNotifications& server = _server;
    const std::optional<uint> serverId = co_await server.show(_serverIds.value(id, 0), content.title, content.body);
    if (!self)
        co_return;
    _inFlight.remove(id);
    if (_cancelledInFlight.remove(id)) {
        if (serverId)
            _server.close(*serverId);
    } else if (serverId) {
        // When the server answers with a different id, the old one's content goes, or it would
        // linger in _shown with no id leading to it.
        if (const auto previous = _serverIds.constFind(id); previous != _serverIds.cend() && *previous != *serverId)
            _shown.remove(*previous);
        _serverIds.insert(id, *serverId);
        _shown.insert(*serverId, std::move(content));
    }
    if (const auto next = _queued.constFind(id); next != _queued.cend()) {
        Content queued = *next;
        _queued.erase(next);
        _deliver(id, std::move(queued));
    }
}

void Notify::cancel(int id)
{
    // Drops only content queued so far; a show after this cancel queues again and is still
    // delivered.
    _queued.remove(id);
    if (_inFlight.contains(id))
        _cancelledInFlight.insert(id); // closed as soon as the server names it
    const auto found = _serverIds.constFind(id);
    if (found == _serverIds.cend())
        return;
    _server.close(*found);
    _shown.remove(*found);
    _serverIds.erase(found);
}

void Notify::_onAction(uint serverId, const QString& actionKey)
{
    if (actionKey != u"default"_s)
        return;
    const auto found = _shown.constFind(serverId);
    if (found == _shown.cend() || found->payload.isEmpty())
        return;
    _handTap(found->payload);
}

void Notify::_handTap(const QString& payload)
{
    if (!tapHandler) {
        if (!_launchRouted)
            _pendingLaunch = payload;
        return;
    }
    try {
        tapHandler(payload);
    } catch (...) {
        // A failing route leaves the application where it is.
    }
}

void Notify::_onClosed(uint serverId)
{
    // The server forgets a closed notification; the next show of its id starts a new one.
    _shown.remove(serverId);
    for (auto it = _serverIds.begin(); it != _serverIds.end();) {
        if (*it == serverId)
            it = _serverIds.erase(it);
        else
            ++it;
    }
}

void Notify::routePendingLaunch()
{
    if (_launchRouted)
        return;
    _launchRouted = true;
    // Emptied even without a handler, so tapHandler must be set before this call or the early tap
    // is lost.
    const QString payload = std::exchange(_pendingLaunch, QString());
    if (!payload.isEmpty() && tapHandler)
        _handTap(payload);
}

int Notify::_coupleNotificationId(const QString& key, int base)
{
    if (const auto known = _recentIds.constFind(key); known != _recentIds.cend())
        return *known;
    // Hash 0x9ABCDEF0 keeps 0x1ABCDEF0, giving message id 0x2ABCDEF0 or event id 0x5ABCDEF0; the
    // two ranges never overlap.
    int candidate = base + int(_stableHash(key) & idRangeMask);
    for (int moves = 0;; ++moves) {
        // Steps past ids owned by other keys, wrapping within the range; after eight moves the
        // candidate is taken even if owned.
        const auto owner = _recentIdOwners.constFind(candidate);
        if (owner == _recentIdOwners.cend() || *owner == key || moves == 8)
            break;
        candidate = base + ((candidate - base + 1) & idRangeMask);
    }
    _recentIds.insert(key, candidate);
    _recentOrder.append(key);
    _recentIdOwners.insert(candidate, key);
    if (_recentIds.size() > recentIdLimit) {
        const QString oldest = _recentOrder.takeFirst();
        const int oldestId = _recentIds.take(oldest);
        // A later key may have taken this id over; its ownership must survive the older key's
        // removal.
        if (_recentIdOwners.value(oldestId) == oldest)
            _recentIdOwners.remove(oldestId);
    }
    return candidate;
}

quint32 Notify::_stableHash(const QString& text)
{
    // Unlike qHash, no per-process seed enters, so a key hashes alike in every run.
    quint32 hash = 0x811C9DC5u;
    for (QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 16'777'619u;
    }
    return hash;
}

} // namespace veyra

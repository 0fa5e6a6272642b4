/*
 * Lists, renames and removes an account's devices through the sync API, for a page and for a row
 * that shows their number. Requests run as coroutines, and since the controller or the engine may
 * be gone when the answer comes, both are held by guarded pointers and tested after the wait. A
 * successful listing is stored first and then published on a roster owned by the engine, which
 * hands it to both controllers. Each takes a published list only if it belongs to the account it
 * currently shows.
 */
#include "profile/devices_controller.h"

#include "components/top_toast.h"
#include "profile/devices_texts.h"
#include "sync/sync_api.h"
#include "util/clock.h"
#include "util/rewire.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// A missing engine and a missing token both give the empty string, which the callers below take as
// signed out.
QString sessionToken(const SyncService* sync) { return sync ? sync->token.value_or(QString()) : QString(); }

bool signedIn(const SyncService* sync) { return !sessionToken(sync).isEmpty() && sync->accountId.has_value(); }

QString accountOf(const SyncService* sync) { return sync && sync->accountId ? *sync->accountId : QString(); }

// Follows the roster of the engine, and no other.
template <typename Controller>
void followRoster(Controller* controller, void (Controller::*take)(const QString&, const QList<QVariantMap>&),
                  QMetaObject::Connection& listed, SyncService* sync)
{
    // Dropped even when there is no new engine, so a late answer on the old roster no longer
    // reaches the controller. On the first call the handle is empty and this does nothing.
    QObject::disconnect(listed);
    if (sync)
        listed = QObject::connect(&DeviceRoster::of(*sync), &DeviceRoster::listed, controller, take);
}

} // namespace

DeviceRoster& DeviceRoster::of(SyncService& sync)
{
    if (DeviceRoster* roster = sync.findChild<DeviceRoster*>(QString(), Qt::FindDirectChildrenOnly))
        return *roster;
    // The engine becomes the parent, so the next call finds this object among its children and Qt
    // deletes it with the engine.
    return *new DeviceRoster(&sync);
}

DevicesController::DevicesController(QObject* parent) : QObject(parent) {}

void DevicesController::setSync(SyncService* sync)
{
    if (_sync == sync)
        return;
    _sync = sync;
    followRoster(this, &DevicesController::takeListed, _rosterListed, sync);
    emit syncChanged();
}

void DevicesController::takeListed(const QString& accountId, const QList<QVariantMap>& devices)
{
    // The page's own publish comes back through here too. Its entries are already stored by then,
    // so the lists are equal and no second signal goes out.
    if (accountId != accountOf(_sync) || _entries == devices)
        return;
    _entries = devices;
    _loading = false;
    _failed = false;
    _error.clear();
    emit stateChanged();
}

QVariantList DevicesController::devices() const
{
    QVariantList shown;
    // One clock reading serves the whole list. The ages are texts fixed at this moment and move on
    // when stateChanged makes the view read again.
    const qint64 now = Clock::current().nowMs();
    for (const QVariantMap& entry : _entries.value_or(QList<QVariantMap>{})) {
        shown.append(QVariantMap{{u"deviceId"_s, entry.value(u"device"_s).toString()},
                                 {u"name"_s, entry.value(u"name"_s).toString()},
                                 {u"label"_s, devices::label(entry)},
                                 {u"ago"_s, devices::ago(entry.value(u"updatedAt"_s), now)},
                                 {u"current"_s, entry.value(u"current"_s).toBool()}});
    }
    return shown;
}

void DevicesController::load(bool silent)
{
    // Without a token and an account no request can be made, so this shows as a failure even for a
    // silent load.
    if (!signedIn(_sync)) {
        _loading = false;
        _failed = true;
        _error = u"请先登录账号"_s;
        emit stateChanged();
        return;
    }
    (void)fetch(silent);
}

QCoro::Task<void> DevicesController::fetch(bool silent)
{
    if (!silent)
        _loading = true;
    _failed = false;
    _error.clear();
    emit stateChanged();
    QPointer<DevicesController> self(this);
    // Noted before the wait, because the engine may have changed accounts by the time the answer
    // is published.
    const QString account = accountOf(_sync);
    DeviceList answer = co_await SyncApi::listDevices(sessionToken(_sync), _sync->deviceId);
    if (!self)
        co_return;
    _loading = false;
    if (!answer.devices) {
        // A failed refresh keeps the list on screen.
        if (!silent) {
            _failed = true;
            _error = failureText(*answer.failure);
        }
    } else {
        // Must be stored before the publish below, or takeListed would see a different list and
        // signal once more.
        _entries = std::move(answer.devices);
        if (_sync)
            DeviceRoster::of(*_sync).publish(account, *_entries);
    }
    emit stateChanged();
}

QString DevicesController::failureText(const SyncException& failure) const
{
    // As the sync status tells it: a server that does not answer on a working network is not the
    // network's fault.
    const QString told = _sync ? _sync->_failureText(failure) : failure.message();
    // The general text covers lasting failures and a network that is down. A transient failure
    // with another text, say X, becomes "暂时连不上服务器 · X".
    if (!SyncApi::isTransient(failure) || told == u"网络不可用"_s)
        return loadFailedText;
    return u"暂时连不上服务器 · "_s + told;
}

// The pointer leads into _entries, so a caller may change the entry in place, but it must not be
// kept across a wait: a load can replace the list meanwhile.
QVariantMap* DevicesController::entryOf(const QString& deviceId)
{
    if (!_entries)
        return nullptr;
    for (QVariantMap& entry : *_entries) {
        if (entry.value(u"device"_s).toString() == deviceId)
            return &entry;
    }
    return nullptr;
}

void DevicesController::requestDrop(const QString& deviceId)
{
    const QVariantMap* entry = entryOf(deviceId);
    if (!entry)
        return;
    if (entry->value(u"current"_s).toBool()) {
        showTopToast(u"当前设备不能移除，请先退出登录"_s);
        return;
    }
    emit dropConfirmationNeeded(deviceId, u"移除「"_s + devices::label(*entry) + u"」？"_s);
}

void DevicesController::drop(const QString& deviceId)
{
    const QString token = sessionToken(_sync);
    if (token.isEmpty() || deviceId.isEmpty())
        return;
    (void)sendDrop(token, deviceId);
}

// The arguments are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
QCoro::Task<void> DevicesController::sendDrop(QString token, QString deviceId)
{
    QPointer<DevicesController> self(this);
    const bool dropped = co_await SyncApi::dropDevice(token, deviceId);
    if (!self)
        co_return;
    if (!dropped) {
        showTopToast(u"移除失败，请稍后再试"_s);
        co_return;
    }
    if (_entries) {
        // The row goes at once, without waiting for the silent load that follows. If that load
        // fails, the shortened list simply stays.
        _entries->removeIf([&](const QVariantMap& entry) { return entry.value(u"device"_s).toString() == deviceId; });
        emit stateChanged();
    }
    load(true);
}

void DevicesController::rename(const QString& deviceId, const QString& name)
{
    const QVariantMap* entry = entryOf(deviceId);
    const QString newName = name.trimmed();
    if (_renaming || deviceId.isEmpty() || newName.isEmpty())
        return;
    // A device that is not in the list has no name to compare with, so its rename is sent all the
    // same.
    if (entry && newName == entry->value(u"name"_s).toString().trimmed())
        return;
    const QString token = sessionToken(_sync);
    if (token.isEmpty())
        return;
    (void)sendRename(token, deviceId, newName);
}

QCoro::Task<void> DevicesController::sendRename(QString token, QString deviceId, QString name)
{
    // Set before the first wait, so a second rename() is turned away until the answer has come.
    _renaming = true;
    emit stateChanged();
    QPointer<DevicesController> self(this);
    const bool renamed = co_await SyncApi::renameDevice(token, deviceId, name);
    if (!self)
        co_return;
    _renaming = false;
    if (!renamed)
        showTopToast(u"改名失败，请稍后再试"_s);
    else if (QVariantMap* entry = entryOf(deviceId))
        entry->insert(u"name"_s, name);
    emit stateChanged();
}

DevicesTileController::DevicesTileController(QObject* parent) : QObject(parent) {}

void DevicesTileController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &DevicesTileController::follow))
        return;
    followRoster(this, &DevicesTileController::takeListed, _rosterListed, sync);
    emit syncChanged();
    // The new engine may not signal for a while, so its present state is taken over right away.
    follow();
}

QString DevicesTileController::countText() const
{
    // With a count of 3, a refresh skips this case and still gives "3 台", while a first load gives
    // "…". A failed first load leaves no count but is marked loaded, so it reaches the dash below.
    if ((_loading && !_refreshing) || (!_count && !_loaded))
        return u"…"_s;
    if (_failed)
        return u"—"_s;
    return u"%1 台"_s.arg(_count.value_or(0));
}

void DevicesTileController::follow()
{
    const QString accountId = _sync && _sync->accountId ? *_sync->accountId : QString();
    if (accountId != _accountId) {
        _accountId = accountId;
        _count.reset();
        _loaded = false;
        _failed = false;
    }
    const bool nowSignedIn = signedIn(_sync);
    // Compared apart from the account, because signing in again with the same id leaves accountId
    // unchanged and the old count would otherwise survive.
    if (nowSignedIn != _signedIn) {
        _signedIn = nowSignedIn;
        if (_signedIn) {
            _count.reset();
            _loaded = false;
            _failed = false;
        }
    }
    emit stateChanged();
    if (_signedIn && !_loaded && !_loading) {
        // Several engine signals in a row can each queue a call before the first one runs. The
        // flags are therefore tested again inside, and only the first starts a request. With this
        // object as context, the call is dropped if the row is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (!_loaded && !_loading)
                load();
        });
    }
}

void DevicesTileController::takeListed(const QString& accountId, const QList<QVariantMap>& devices)
{
    // An answer of the row's own ends here, as fetch() sets the count and both flags before it
    // publishes.
    if (!_signedIn || accountId != _accountId || (_loaded && !_failed && _count == devices.size()))
        return;
    _count = int(devices.size());
    _loaded = true;
    _failed = false;
    emit stateChanged();
}

void DevicesTileController::setInView(bool inView)
{
    if (inView == _inView)
        return;
    _inView = inView;
    emit inViewChanged();
    // The first count comes with the sign-in; this one follows what changed while out of view,
    // and the count shown stays until the answer, or when there is none.
    if (_inView && _loaded && !_loading && signedIn(_sync))
        (void)fetch(true);
}

void DevicesTileController::load()
{
    if (!signedIn(_sync))
        return;
    (void)fetch(false);
}

QCoro::Task<void> DevicesTileController::fetch(bool refresh)
{
    _loading = true;
    // Only a row with a count has something to keep. After a failed first load there is none, so
    // coming back into view runs as a plain load and shows "…" again.
    _refreshing = refresh && _count.has_value();
    if (!_refreshing)
        _failed = false;
    emit stateChanged();
    QPointer<DevicesTileController> self(this);
    const QString account = _accountId;
    const DeviceList answer = co_await SyncApi::listDevices(sessionToken(_sync), _sync->deviceId);
    if (!self)
        co_return;
    _loading = false;
    // Set on failure as well, which keeps follow() from asking again at each engine signal. A
    // later try comes from load() or from the row coming into view.
    _loaded = true;
    if (answer.devices) {
        _count = int(answer.devices->size());
        _failed = false;
        if (_sync)
            DeviceRoster::of(*_sync).publish(account, *answer.devices);
    } else if (!_refreshing) {
        _count.reset();
        _failed = true;
    }
    // Cleared last, since the failure branch above still needs it to decide whether the count
    // stays.
    _refreshing = false;
    emit stateChanged();
}

} // namespace veyra

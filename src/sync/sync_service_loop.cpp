// The sync loop of SyncService: when it talks to the server, what one cycle sends, and the
// status the screens show.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "sync/sync_api.h"
#include "platform/prefs_keys.h"
#include "util/clock.h"

#include <QDebug>
#include <QNetworkInformation>
#include <QPointer>

#include <atomic>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

namespace keys = prefsKeys;

constexpr char syncVersionText[] = "5.16.28";

qint64 nowMs() { return Clock::current().nowMs(); }

// Tells the caller of a cycle how its push ended, exactly once, whichever way the cycle ends.
class PushReport {
public:
    explicit PushReport(std::function<void(bool)> callback) : _callback(std::move(callback)) {}
    ~PushReport() { report(false); }
    PushReport(const PushReport&) = delete;
    PushReport& operator=(const PushReport&) = delete;

    void report(bool pushed)
    {
        if (auto callback = std::exchange(_callback, nullptr))
            callback(pushed);
    }

private:
    std::function<void(bool)> _callback;
};

// Stops a timer and lets it go once the event it may be delivering has finished; the owner
// takes it with it should no event loop get to that.
void retire(std::unique_ptr<QTimer>& timer, QObject* owner)
{
    if (!timer)
        return;
    timer->stop();
    QTimer* retired = timer.release();
    retired->setParent(owner);
    retired->deleteLater();
}

std::unique_ptr<QTimer> preciseSingleShot()
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

std::atomic<qint64>& lastBeatMs()
{
    static std::atomic<qint64> last{0};
    return last;
}

} // namespace

std::chrono::milliseconds SyncService::pollInterval(bool boardVisible, int failures, bool foreground)
{
    return SyncIntervals{}.pollInterval(boardVisible, failures, foreground);
}

std::chrono::milliseconds SyncService::nextInterval() const
{
    if (_offline)
        return intervals.pollOffline;
    if (status == CoupleStatus::unbound)
        return intervals.pollUnbound;
    return intervals.pollInterval(_boardVisible, _failures, _foreground);
}

void SyncService::_startLoop()
{
    if (_disposed)
        return;
    _stopLoop();
    _beat();
    _pollTimer = preciseSingleShot();
    connect(_pollTimer.get(), &QTimer::timeout, this, &SyncService::_tickBody);
    _pollTimer->start(nextInterval());
}

void SyncService::_stopLoop()
{
    retire(_pollTimer, this);
    retire(_pushTimer, this);
}

void SyncService::_tickBody()
{
    retire(_pollTimer, this);
    if (_disposed)
        return;
    _beat();
    // While waiting without a code the pairing flow makes one; the loop has nothing to send.
    // A held poll is the loop at work: a push it left pending goes with the next cycle, and one
    // that a change asks for ends the poll itself.
    if (!(status == CoupleStatus::waiting && !myCode && !roomId) && !isPollHeld())
        (void)syncNow(dirty);
    if (!_pollTimer) {
        _pollTimer = preciseSingleShot();
        connect(_pollTimer.get(), &QTimer::timeout, this, &SyncService::_tick);
        _pollTimer->start(nextInterval());
    }
}

void SyncService::_tick()
{
    if (_disposed || !_pollTimer)
        return;
    // The same timer, re-armed for the interval as it is now, then the tick body.
    disconnect(_pollTimer.get(), &QTimer::timeout, this, &SyncService::_tick);
    connect(_pollTimer.get(), &QTimer::timeout, this, &SyncService::_tickBody);
    _pollTimer->start(nextInterval());
}

void SyncService::_beat()
{
    if (backgroundEngine())
        return;
    const qint64 now = nowMs();
    qint64 last = lastBeatMs().load();
    // A clock set back is beaten at once: a beat left in the future would read as alive long after
    // this engine stopped.
    if (last != 0 && now >= last && now - last <= intervals.beatGapMs)
        return;
    lastBeatMs().store(now);
    (void)_prefs.setInteger(QString(keys::mainBeat), now);
}

void SyncService::_onStoreChanged()
{
    if (_disposed || !isLoggedIn() || _restoring)
        return;
    if (std::exchange(_suppressNext, false))
        return;
    dirty = true;
    ++_changeSerial;
    if (!pendingUnlock && !pushHeld)
        schedulePush();
    if (_takingIn)
        return;
    _localChangesUnsent = true;
    const QString step = heldBackStep();
    if (step.isEmpty())
        _heldBackTold = false;
    else if (!std::exchange(_heldBackTold, true))
        emit changeHeldBack(u"这次改动先留在本机，"_s
                            + (status == CoupleStatus::bound ? u"其他设备和 TA "_s : u"其他设备"_s)
                            + u"暂时看不到：到「我的」→ 云端备份里「"_s + step + u"」后才会发出"_s);
}

QString SyncService::heldBackStep() const
{
    if (!isLoggedIn())
        return {};
    if (pendingUnlock)
        return u"解锁备份"_s;
    if (restoreBlocked)
        return u"从云端恢复"_s;
    if (pushHeld)
        return u"立即备份"_s;
    // Codes the account already has give the key back; new ones would replace them.
    if (!_secretsRemembered && recoveryHash.isEmpty())
        return cloudCodesLocked ? u"解锁备份"_s : u"生成恢复码"_s;
    return {};
}

void SyncService::_attachStoreListener()
{
    _detachStoreListener();
    _storeListener = connect(&_store, &AppStore::changed, this, &SyncService::_onStoreChanged);
}

void SyncService::_detachStoreListener() { disconnect(_storeListener); }

void SyncService::_armPushTimer(std::chrono::milliseconds delay, bool manual)
{
    retire(_pushTimer, this);
    _pushTimer = preciseSingleShot();
    connect(_pushTimer.get(), &QTimer::timeout, this, [this, manual] {
        if (!_disposed && isLoggedIn())
            (void)syncNow(true, {.manual = manual});
    });
    _pushTimer->start(delay);
}

void SyncService::holdPushes()
{
    if (_disposed)
        return;
    pushHeld = true;
    (void)_persist();
    notifyListeners();
}

void SyncService::schedulePush()
{
    if (!_disposed)
        _armPushTimer(intervals.pushDebounce, false);
}

void SyncService::setForeground(bool foreground)
{
    if (_disposed || foreground == _foreground)
        return;
    _foreground = foreground;
    if (isLoggedIn())
        _startLoop();
}

void SyncService::setBoardVisible(bool visible)
{
    if (_disposed || visible == _boardVisible)
        return;
    _boardVisible = visible;
    if (isLoggedIn())
        _startLoop();
}

void SyncService::_watchNetwork()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()
        && !QNetworkInformation::loadBackendByName(u"glib"))
        return; // without a source the service never goes offline
    QNetworkInformation* information = QNetworkInformation::instance();
    const QNetworkInformation::Reachability now = information->reachability();
    _networkUp
        = now != QNetworkInformation::Reachability::Unknown && now != QNetworkInformation::Reachability::Disconnected;
    disconnect(_connectivitySub);
    _connectivitySub = connect(information, &QNetworkInformation::reachabilityChanged, this,
                               [this](QNetworkInformation::Reachability reachability) {
                                   const bool none = reachability == QNetworkInformation::Reachability::Disconnected;
                                   _onConnectivity(none ? QStringList{} : QStringList{u"other"_s});
                               });
}

void SyncService::_onConnectivity(const QStringList& kinds)
{
    if (_disposed)
        return;
    const bool offline = std::all_of(kinds.begin(), kinds.end(), [](const QString& kind) { return kind == "none"_L1; });
    _networkUp = !offline;
    if (offline == _offline)
        return;
    _offline = offline;
    if (!offline && isLoggedIn()) {
        _failures = 0;
        _startLoop();
        (void)syncNow(dirty);
    }
    notifyListeners();
}

void SyncService::_setBusy(bool busy)
{
    if (std::exchange(_busy, busy) != busy)
        emit busyChanged();
}

QCoro::Task<void> SyncService::retryNow() { return syncNow(dirty); }

HealthInputs SyncService::_healthInputs() const
{
    return {.loggedIn = isLoggedIn(),
            .busy = _busy,
            .offline = _offline,
            .dirty = dirty,
            .lastError = lastError.value_or(QString()),
            .lastSyncAt = lastSyncAt,
            .heldStep = dirty && _localChangesUnsent ? heldBackStep() : QString()};
}

SyncHealth SyncService::health() const { return healthOf(_healthInputs()); }

QString SyncService::syncStatusLine() const { return veyra::syncStatusLine(_healthInputs()); }

SyncParams SyncService::_syncParams(bool longPoll) const
{
    SyncParams params{
        {u"token"_s, token.value_or(QString())},
        {u"name"_s, name},
        {u"ver"_s, QString::fromLatin1(syncVersionText)},
        {u"device"_s, deviceId},
    };
    _appendOwnKeys(params);
    params.append({u"since"_s, journalKey == _fullStateJournalKey ? _roomRev : 0});
    if (_olderBeforeAt > 0) {
        params.append({u"wantOlder"_s, true});
        params.append({u"olderBeforeAt"_s, _olderBeforeAt});
        params.append({u"olderBeforeId"_s, _olderBeforeId});
    }
    if (longPoll)
        params.append({u"wait"_s, intervals.longPollWaitSeconds});
    if (unreadMessages == 0 && _boardVisible && _foreground && !messages.isEmpty() && messages.last().createdAt > 0)
        params.append({u"readUpTo"_s, messages.last().createdAt});
    return params;
}

QCoro::Task<void> SyncService::syncNow(bool push, SyncOptions options)
{
    PushReport report(std::move(options.onPushResult));
    if (_disposed || !isLoggedIn())
        co_return;
    if (pendingUnlock || restoreBlocked || pushHeld)
        push = false;
    if (push && _pushPausedUntil) {
        if (nowMs() < *_pushPausedUntil)
            push = false;
        else
            _pushPausedUntil.reset();
    }
    if (_busy) {
        if (push) {
            dirty = true;
            // A poll the server holds for nothing new would keep the change here for 20 s.
            if (!_endHeldPoll(true))
                _armPushTimer(intervals.busyRetry, options.manual);
        }
        co_return;
    }
    // A fresh bind code keeps the loop quiet; what a person asked for goes out all the same.
    if (status == CoupleStatus::waiting && _codeGraceUntil && nowMs() < *_codeGraceUntil && !options.manual)
        co_return;

    _setBusy(true);
    const SessionGuard session(*this);
    const std::optional<QString> account0 = accountId;
    // A sign-out, an unbind or another sign-in since the cycle began: its outcome, reply or
    // failure, belongs to a session that is gone.
    const auto outlived = [&] { return session.stale() || _disposed || accountId != account0; };
    bool expiredLogin = false;
    std::shared_ptr<EndableRequest> poll;
    // A poll this device ended to send something else failed as it was meant to.
    const auto endedOnPurpose = [&] { return poll && poll->ended(); };
    try {
        co_await _ensureIdentityKeyPair();
        if (session.gone())
            co_return;
        std::optional<WrittenParam> snapshot;
        const quint64 pushedSerial = _changeSerial;
        if (push) {
            _sharedHeld = false;
            std::optional<QByteArray> sealed = co_await _encryptSnapshot();
            if (session.gone())
                co_return;
            if (sealed && !_secretsRemembered && recoveryHash.isEmpty()) {
                // Without a keyring the journal key is gone at the next start, and with it every
                // copy sealed under it; recovery codes let the key be derived again.
                lastError = cloudCodesLocked
                                ? u"系统密钥环不可用，备份密钥无法保存：先用这个账号的恢复码解锁备份，备份才会上传"_s
                                : u"系统密钥环不可用，备份密钥无法保存：先生成恢复码，备份才会上传"_s;
            } else if (sealed && _sharedHeld) {
                lastError = u"共享密钥未就绪，已暂缓上传"_s;
            } else if (sealed) {
                snapshot = SnapshotCodec::wireParam(std::move(*sealed));
                if (!snapshot)
                    lastError = u"同步内容压缩失败，这次先不上传"_s;
            }
            // Without a snapshot to send (its reason is in lastError) the cycle only pulls.
            push = snapshot.has_value();
        }
        const bool longPoll = !push && _foreground && !hiddenToTray && !options.forceShort;
        std::optional<std::chrono::milliseconds> limit;
        if (longPoll)
            limit = intervals.longPollTimeout;
        // A poll that asks from the start is answered at once, with what the device has to learn
        // before it pushes (a locked cloud copy among it): only one that waits for news may end.
        if (longPoll && _roomRev > 0) {
            poll = std::make_shared<EndableRequest>();
            _heldPoll = poll;
        }
        _roomSettingsSerialAtSend = _roomSettingsSerial;
        QCoro::Task<SyncReply> request = SyncApi::sync(_syncParams(longPoll), limit, std::move(snapshot), poll);
        if (poll)
            emit pollHeldChanged();
        const SyncReply result = co_await std::move(request);
        if (session.gone())
            co_return;
        const bool dropped = outlived();
        if (!dropped && (_failures > 0 || _offline)) {
            _failures = 0;
            _offline = false;
            _startLoop();
        }
        const QJsonObject& reply = result.fields();
        if (dropped) {
            // the login or the room changed meanwhile: the reply belongs to another state
        } else if (reply.value("unchanged"_L1) == QJsonValue(true)) {
            co_await _applyUnchanged(reply);
        } else if (reply.value("woken"_L1) == QJsonValue(true)) {
            lastSyncAt = nowMs();
            lastError.reset();
            // The server ended the poll because something is new: fetched now, not a tick later.
            _rerunAfterRound = true;
            notifyListeners();
        } else if (!result.isObject()) {
            throw SyncException(u"服务返回异常"_s, SyncErrorKind::server);
        } else {
            co_await _applySyncResult(result, push);
            if (session.gone())
                co_return;
            if (_disposed) {
                _setBusy(false);
                co_return;
            }
            if (push) {
                // A change made while the push was under way is not in the cloud yet.
                if (_changeSerial == pushedSerial) {
                    dirty = false;
                    _localChangesUnsent = false;
                }
                _heldBackTold = false; // a later hold is told anew
                co_await _persist();
                if (session.gone())
                    co_return;
            }
            report.report(push);
        }
    } catch (const SyncException& failure) {
        if (!outlived() && !endedOnPurpose()) {
            lastError = _failureText(failure);
            if (SyncApi::isTransient(failure)) {
                ++_failures;
                _startLoop();
            } else if (failure.message().contains(u"内容过大"_s)) {
                _pushPausedUntil = nowMs() + qint64(intervals.pushPause.count());
                lastError = u"同步内容太大，暂停 10 分钟；删掉一些内容后会自动恢复上传"_s;
            }
            if (failure.message().contains(u"登录已失效"_s) && !_sessionExpiredHandled) {
                _sessionExpiredHandled = true;
                expiredLogin = true;
            }
            notifyListeners();
        }
    } catch (const std::exception& failure) {
        if (!outlived() && !endedOnPurpose()) {
            qCDebug(lcSync).noquote() << u"sync error: "_s + QString::fromUtf8(failure.what());
            lastError = u"同步出错了，稍后会自动重试"_s;
            notifyListeners();
        }
    }
    if (session.gone())
        co_return;
    if (expiredLogin) {
        co_await _softLogout();
        if (session.gone())
            co_return;
    }
    _endRound();
}

void SyncService::_endRound()
{
    if (!_rerunAfterRound || !isLoggedIn() || _disposed) {
        _setBusy(false);
        return;
    }
    _rerunAfterRound = false;
    _busy = false; // taken again at once by the rerun, unless it has nothing to do
    (void)syncNow(dirty, {.forceShort = true});
    if (!_busy)
        emit busyChanged();
}

bool SyncService::isPollHeld() const
{
    const std::shared_ptr<EndableRequest> poll = _heldPoll.lock();
    return poll && poll->inFlight() && !poll->ended();
}

bool SyncService::_endHeldPoll(bool rerun)
{
    const std::shared_ptr<EndableRequest> poll = _heldPoll.lock();
    if (!poll || !poll->inFlight())
        return false;
    if (rerun)
        _rerunAfterRound = true;
    poll->end();
    return true;
}

bool SyncService::_endLongPoll()
{
    const std::shared_ptr<EndableRequest> poll = _heldPoll.lock();
    if (!_busy || !poll)
        return false;
    poll->end();
    return true;
}

QCoro::Task<bool> SyncService::_takeTurn()
{
    _endHeldPoll(false);
    return _untilIdle();
}

} // namespace veyra

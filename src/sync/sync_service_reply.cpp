// Applying what the server answers to a sync cycle: the "unchanged" reply and the full state.

#include "sync/sync_service.h"

#include "platform/prefs_store.h"
#include "platform/prefs_keys.h"
#include "util/clock.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

namespace keys = prefsKeys;

qint64 nowMs() { return Clock::current().nowMs(); }

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

std::optional<QString> textOf(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

CoupleEvent roomEndedEvent(bool wasBound, const QString& partnerName)
{
    if (wasBound)
        return {.title = u"绑定已解除"_s, .body = partnerName + u" 解除了情侣绑定，重新输入 TA 的绑定码即可再次配对"_s};
    return {.title = u"绑定码已失效"_s, .body = u"请重新生成绑定码"_s};
}

} // namespace

QCoro::Task<std::optional<CoupleEvent>> SyncService::_endRoom()
{
    if (status == CoupleStatus::unbound)
        co_return std::nullopt;
    const bool wasBound = status == CoupleStatus::bound;
    const QString partnerName0 = partnerName;
    _stopLoop();
    _detachStoreListener();
    _clearCoupleLocally();
    (void)co_await _persist();
    co_return roomEndedEvent(wasBound, partnerName0);
}

void SyncService::_startRoomSync(CoupleEvent greeting, QList<CoupleEvent>& events)
{
    _startLoop();
    _attachStoreListener();
    events.append(std::move(greeting));
    if (const QString code = deviceVerifyCode(); !code.isEmpty())
        events.append({.title = u"设备确认码"_s, .body = code});
    dirty = true;
}

void SyncService::_deliver(const QList<CoupleEvent>& events)
{
    if (!onCoupleEvent)
        return;
    for (const CoupleEvent& event : events)
        onCoupleEvent(event);
}

QCoro::Task<void> SyncService::_applyUnchanged(QJsonObject reply)
{
    QPointer<SyncService> self(this);
    if (const std::optional<qint64> rev = integerOf(reply.value("roomRev"_L1)))
        _roomRev = *rev;
    lastSyncAt = nowMs();
    lastError.reset();
    if (nowMs() - _lastQuietSaveAt > intervals.quietSaveGapMs) {
        _lastQuietSaveAt = nowMs();
        (void)_persist();
    }
    if (reply.value("roomActive"_L1) == QJsonValue(false) && status != CoupleStatus::unbound) {
        const std::optional<CoupleEvent> ended = co_await _endRoom();
        if (!self)
            co_return;
        if (ended)
            _deliver({*ended});
    }
    notifyListeners();
}

QCoro::Task<void> SyncService::_applySyncResult(SyncReply sync, bool push)
{
    const QJsonObject reply = sync.fields();
    QList<CoupleEvent> events;
    SessionGuard session(*this);
    const bool roomActive = reply.value("roomActive"_L1) == QJsonValue(true);
    const bool inGrace = _codeGraceUntil && nowMs() < *_codeGraceUntil;
    const std::optional<QString> partnerId = textOf(reply.value("partnerAccountId"_L1));
    _fullStateJournalKey = journalKey;

    // What the account's other devices sealed with opens here from now on, so devices that share
    // the journal key keep merging each other's snapshots whichever couple key each made.
    if (_learnFromAccountSnapshots(sync)) {
        (void)co_await _persist();
        if (session.stale())
            co_return;
    }

    // A cloud copy that no key here opens must not be overwritten by this device. While it waits
    // for its unlock, the newest copy is the one held: the couple keys the unlock gives are those
    // the account's other devices use by then.
    TapeObject cloud = sync.serverSnapshot().toObject();
    if (cloud.value("data"_L1).isObject())
        cloud = cloud.value("data"_L1).toObject();
    if (const std::optional<QByteArrayView> shared = SnapshotCodec::sharedEnvelope(cloud)) {
        const TapeObject priv = cloud.value("priv"_L1).toObject();
        const QString locked = priv.value("journal"_L1).toObject().value("_encrypted"_L1).toString();
        const auto holdCopy = [&] {
            if (!locked.isEmpty())
                (void)_prefs.setText(QString(keys::lockedJournal), locked);
            _holdCoupleKeyEnvelopes({.coupleKey = priv.value("coupleKeyEnc"_L1).toString(),
                                     .coupleLegacyKey = priv.value("coupleKeyLegacyEnc"_L1).toString()});
        };
        const QString hint = cloud.value("shared_key"_L1).toString();
        if (pendingUnlock && restoreBlocked) {
            if (lockedJournalCipher().value_or(QString()) != locked)
                holdCopy();
        } else if (!pendingUnlock && !SnapshotCodec::opensShared(*shared, _snapshotKeys(), true, hint, _knownShared)) {
            pendingUnlock = true;
            restoreBlocked = true;
            holdCopy();
            lastError = u"云端备份已加密，先用恢复码解锁才能继续备份"_s;
            (void)co_await _persist();
            if (session.stale())
                co_return;
            notifyListeners();
        }
    }

    co_await _mergeDeviceSnapshots(sync);
    if (session.stale())
        co_return;

    if (!roomActive && status == CoupleStatus::waiting && inGrace) {
        lastSyncAt = nowMs();
        notifyListeners();
        co_return;
    }
    if (!roomActive && _leavingRoom) {
        // The room this device's own unbind ended, its answer still to come: the unbind clears it,
        // and nothing tells the person that the partner left.
        lastSyncAt = nowMs();
        notifyListeners();
        co_return;
    }
    if (!roomActive) {
        const bool wasBound = status == CoupleStatus::bound;
        // A locked cloud copy stays locked: it belongs to the account, not to the room, and
        // lifting the lock here would let the next push overwrite a journal nobody has read.
        QCoro::Task<std::optional<CoupleEvent>> ending = _endRoom();
        session.renew(); // ending the room began a session epoch of its own, before its first wait
        if (const std::optional<CoupleEvent> ended = co_await std::move(ending)) {
            if (session.stale())
                co_return;
            events.append(*ended);
        }
        lastSyncAt = nowMs();
        // An unpaired account's every reply takes this branch; its pushes are backups all the same.
        if (push) {
            backupAt = lastSyncAt;
            _lastBackupAt = lastSyncAt;
        }
        (void)co_await _persist();
        if (session.stale())
            co_return;
        notifyListeners();
        _deliver(events);
        if (wasBound) {
            dirty = true;
            (void)syncNow(true, {.manual = true});
        }
        co_return;
    }

    if (partnerId && status == CoupleStatus::bound && coupleKey.isEmpty()) {
        if (!lastBindCode.isEmpty()) {
            co_await _deriveCoupleKey();
            if (session.stale())
                co_return;
        }
        // The account's pair is in its cloud copy: one made here while that copy is locked would
        // not be it.
        if (coupleKey.isEmpty() && !_ownCopyLocked()) {
            co_await _ensureCoupleKeyPair();
            if (session.stale())
                co_return;
        }
    }

    if (partnerId && reply.value("memberInfo"_L1).isObject()) {
        const QJsonObject member = reply.value("memberInfo"_L1).toObject().value(*partnerId).toObject();
        const QString email = member.value("email"_L1).toString();
        if (email != partnerEmail)
            partnerEmail = email;
        const QString avatar = member.value("avatar"_L1).toString();
        if (!avatar.isEmpty() && avatar != partnerAvatarData)
            co_await _cachePartnerAvatar(avatar);
    }
    if (session.stale())
        co_return;

    const QString replyPartnerName = textOf(reply.value("partnerName"_L1)).value_or(u"TA"_s);
    if (status == CoupleStatus::waiting && partnerId) {
        partnerAccountId = partnerId;
        partnerName = replyPartnerName;
        status = CoupleStatus::bound;
        unseen = 0;
        unreadMessages = 0;
        myCode.reset();
        if (coupleKey.isEmpty()) {
            co_await _deriveCoupleKey();
            if (session.stale())
                co_return;
        }
        _startRoomSync({.title = u"绑定成功"_s, .body = u"你和 "_s + partnerName + u" 的内容开始同步了"_s}, events);
        (void)syncNow(true, {.manual = true});
    }
    if (session.stale())
        co_return;

    if (status == CoupleStatus::unbound && partnerId) {
        if (unbindPending) {
            (void)_retryUnbind(); // nothing else of this reply applies
            co_return;
        }
        if (const std::optional<QString> room = textOf(reply.value("roomId"_L1)))
            roomId = room;
        partnerAccountId = partnerId;
        partnerName = replyPartnerName;
        myCode.reset();
        status = CoupleStatus::bound;
        // This reply's snapshots of the account's other devices were read before the room was
        // known, and come again only once changed: the couple keys they carry count from now on.
        (void)_learnFromAccountSnapshots(sync);
        if (coupleKey.isEmpty()) {
            co_await _deriveCoupleKey();
            if (session.stale())
                co_return;
        }
        _startRoomSync({.title = u"已恢复情侣绑定"_s, .body = u"与 "_s + partnerName + u" 的同步已重新连接"_s}, events);
        (void)co_await _persist();
        if (session.stale())
            co_return;
        (void)syncNow(true, {.manual = true});
    }

    // Another device of the account shows a bind code: this one shows the same, since a code of
    // its own would replace the room, and the code already given to the partner would lead nowhere.
    if (status == CoupleStatus::unbound && !partnerId && !unbindPending
        && !textOf(reply.value("myCode"_L1)).value_or(QString()).isEmpty()) {
        status = CoupleStatus::waiting;
        roomId = textOf(reply.value("roomId"_L1));
    }

    if (status == CoupleStatus::bound) {
        co_await _rememberBindKey();
        if (session.stale())
            co_return;
    }
    const bool identityIssue = co_await _checkPartnerKeys(reply);
    if (session.stale())
        co_return;
    // Saved with the rest of the reply below.
    _learnPairConfirmation(sync);

    if (status == CoupleStatus::waiting) {
        if (const std::optional<QString> code = textOf(reply.value("myCode"_L1)); code && code != myCode) {
            myCode = code;
            if (!code->isEmpty() && *code != lastBindCode) {
                lastBindCode = *code;
                (void)_persistSecret(keys::lastBindCode, lastBindCode);
            }
        }
    }
    if (session.stale())
        co_return;

    if (const std::optional<qint64> rev = integerOf(reply.value("roomRev"_L1)))
        _roomRev = *rev;
    if (const std::optional<qint64> readAt = integerOf(reply.value("partnerReadAt"_L1));
        readAt && *readAt > partnerReadAt)
        partnerReadAt = *readAt;
    if (const std::optional<qint64> at = integerOf(reply.value("boundAt"_L1)); at && *at > boundAt)
        boundAt = *at;
    if (_roomSettingsSerialAtSend == _roomSettingsSerial) {
        if (const std::optional<QString> date = textOf(reply.value("anniversary"_L1)))
            anniversary = *date;
        if (const std::optional<QString> book = textOf(reply.value("bookName"_L1)))
            coupleBookName = *book;
    }
    if (const std::optional<qint64> at = integerOf(reply.value("serverUpdatedAt"_L1)); at && *at > serverUpdatedAt)
        serverUpdatedAt = *at;

    const bool firstApply = !_appliedOnce;
    _appliedOnce = true;
    const std::optional<QList<CoupleEvent>> partnerEvents = co_await _applyPartnerPart(reply, partnerId, firstApply);
    if (!partnerEvents || session.stale())
        co_return;
    events.append(*partnerEvents);

    lastSyncAt = nowMs();
    if (push) {
        backupAt = lastSyncAt;
        _lastBackupAt = lastSyncAt;
    }
    if (!identityIssue)
        lastError.reset();
    _beat();
    // A partner message is counted once, by unreadMessages; the badge adds the two counters.
    if (!firstApply)
        unseen += int(std::count_if(events.cbegin(), events.cend(),
                                    [](const CoupleEvent& event) { return !event.isBoardMessage(); }));
    if (_disposed || session.stale())
        co_return;
    (void)co_await _persist();
    if (session.stale() || _disposed)
        co_return;
    notifyListeners();
    _deliver(events);
}

} // namespace veyra

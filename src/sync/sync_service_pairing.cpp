// Pairing of SyncService: bind codes, joining and unbinding, the couple keys and their upgrade,
// the partner's keys in a reply, the codes two people compare, and the two couple settings.
//
// The server relays every key, so it could offer its own: a partner key counts only when the
// partner's pinned identity key signed it, and only such a key ever becomes the current one.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "sync/couple_pairing.h"
#include "platform/prefs_keys.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

namespace keys = prefsKeys;

constexpr qint64 codeGraceMs = 20'000;

std::optional<QString> textOf(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

const QString identityMismatch = u"TA 的公钥验签失败，已暂停更新共享密钥"_s;

} // namespace

QCoro::Task<std::optional<QJsonObject>> SyncService::_postRoomAction(QString action, SyncParams params)
{
    const SessionGuard session(*this);
    co_await _ensureCoupleKeyPair();
    if (session.stale())
        co_return std::nullopt;
    co_await _ensureIdentityKeyPair();
    if (session.stale())
        co_return std::nullopt;
    params.prepend({u"token"_s, *token});
    params.append({u"name"_s, name});
    params.append({u"pubKey"_s, couplePub});
    const QJsonValue reply = co_await SyncApi::post(std::move(action), std::move(params));
    if (session.stale())
        co_return std::nullopt;
    co_return reply.toObject();
}

QCoro::Task<void> SyncService::ensureMyCode()
{
    if (!isLoggedIn() || status == CoupleStatus::bound)
        co_return;
    SessionGuard session(*this);
    // The pull under way may bring in the account's room, as the first pull of a device signing
    // in to a paired account does: a room is made only once it is known that there is none.
    if (_busy && (!co_await _takeTurn() || session.stale() || status == CoupleStatus::bound))
        co_return;
    if (status == CoupleStatus::waiting && myCode) {
        notifyListeners();
        co_return;
    }
    bool roomExists = false;
    try {
        const std::optional<QJsonObject> reply = co_await _postRoomAction(u"createRoom"_s, SyncParams());
        if (!reply)
            co_return;
        if (const std::optional<QString> code = textOf(reply->value("code"_L1)))
            myCode = code;
        if (myCode)
            lastBindCode = *myCode;
        (void)_persistSecret(keys::lastBindCode, lastBindCode); // an input of the bind-code key
        roomId = textOf(reply->value("roomId"_L1));
        status = CoupleStatus::waiting;
        // A cycle that set out before this room existed must not end it with its reply.
        ++_loginEpoch;
        session.renew();
        lastError.reset();
        _codeGraceUntil = Clock::current().nowMs() + codeGraceMs;
        (void)co_await _persist();
        if (session.stale())
            co_return;
    } catch (const SyncException& failure) {
        if (session.stale())
            co_return;
        lastError = _failureText(failure);
        roomExists = failure.message().contains(u"请先解除"_s);
    }
    // The server already has a room for this account; a pull brings it in.
    if (roomExists) {
        co_await syncNow(false);
        if (session.stale())
            co_return;
    }
    _startLoop();
    notifyListeners();
}

QCoro::Task<void> SyncService::join(QString code)
{
    if (!isLoggedIn())
        co_return;
    code = code.trimmed().toUpper();
    if (code.isEmpty())
        co_return;
    SessionGuard session(*this);
    try {
        SyncParams params{{u"code"_s, code}};
        const std::optional<QJsonObject> reply = co_await _postRoomAction(u"joinRoom"_s, std::move(params));
        if (!reply)
            co_return;
        roomId = textOf(reply->value("roomId"_L1));
        partnerAccountId = textOf(reply->value("partnerAccountId"_L1));
        partnerName = textOf(reply->value("partnerName"_L1)).value_or(u"TA"_s);
        if (const std::optional<qint64> at = integerOf(reply->value("boundAt"_L1)))
            boundAt = *at;
        myCode.reset();
        status = CoupleStatus::bound;
        ++_loginEpoch; // the same for the room joined
        session.renew();
        lastError.reset();
        unbindPending = false;
        unseen = 0;
        unreadMessages = 0;
        partner.reset();
        _roomRev = 0;
        lastBindCode = code;
        co_await _persistSecret(keys::lastBindCode, lastBindCode);
        if (session.stale())
            co_return;
        co_await _deriveCoupleKey();
        if (session.stale())
            co_return;
        (void)co_await _persist();
        if (session.stale())
            co_return;
        _attachStoreListener();
        _startLoop();
        if (onCoupleEvent) {
            onCoupleEvent({.title = u"绑定成功"_s, .body = u"你和 "_s + partnerName + u" 的内容开始同步了"_s});
            onCoupleEvent({.title = u"设备确认码"_s, .body = deviceVerifyCode()});
        }
        co_await syncNow(true, {.manual = true});
    } catch (const SyncException& failure) {
        session.reportFailure(failure);
    }
}

QCoro::Task<void> SyncService::unbind()
{
    // A sign-out or another sign-in meanwhile ended this room already; the state now is theirs.
    const SessionGuard session(*this);
    if (roomId) {
        _leavingRoom = true;
        const auto left = qScopeGuard([self = QPointer(this)] {
            if (self)
                self->_leavingRoom = false;
        });
        try {
            SyncParams params{{u"token"_s, token.value_or(QString())}};
            (void)co_await SyncApi::post(u"unbind"_s, std::move(params));
            if (session.stale())
                co_return;
            unbindPending = false;
        } catch (const SyncException&) {
            if (session.stale())
                co_return;
            unbindPending = true; // repeated when a reply still names the partner
        }
    }
    _stopLoop();
    _detachStoreListener();
    _clearCoupleLocally();
    coupleKey.clear();
    lastBindCode.clear();
    dirty = true;
    // A cloud journal that no key here opens stays locked, so the push below cannot replace it.
    (void)co_await _persist();
    if (session.gone())
        co_return;
    notifyListeners();
    // The own snapshot goes out again, without the shared part.
    (void)syncNow(true, {.manual = true});
}

QCoro::Task<void> SyncService::_retryUnbind()
{
    if (!isLoggedIn())
        co_return;
    QPointer<SyncService> self(this);
    try {
        SyncParams params{{u"token"_s, *token}};
        (void)co_await SyncApi::post(u"unbind"_s, std::move(params));
        if (!self)
            co_return;
        unbindPending = false;
        (void)co_await _persist();
        if (self)
            notifyListeners();
    } catch (const SyncException&) {
        // tried again by the next reply that still names the partner
    }
}

QCoro::Task<void> SyncService::_ensureCoupleKeyPair()
{
    if (!couplePriv.isEmpty() && !couplePub.isEmpty())
        co_return;
    CryptoResult<KeyPairText> pair = JournalCrypto::generateCoupleKeyPair();
    if (!pair)
        co_return; // the keys stay empty; the shared part is held back until a key exists
    couplePriv = pair.value().privateKey;
    couplePub = pair.value().publicKey;
    couplePubAt = Clock::current().nowMs();
    (void)co_await _persist();
}

QCoro::Task<QString> SyncService::pbkdf2Base64InIsolate(QString secret, QString salt, int iterations)
{
    // deriveKeyFromSecret runs on a worker and computes on the calling thread when none starts.
    CryptoResult<QByteArray> key
        = co_await JournalCrypto::deriveKeyFromSecret(std::move(secret), std::move(salt), iterations);
    co_return key ? JournalCrypto::keyToBase64(key.value()) : QString();
}

QCoro::Task<QString> SyncService::_bindCodeKey()
{
    const int minimum = CouplePairing::minAccountIdLength;
    if (lastBindCode.isEmpty() || !partnerAccountId || !accountId || partnerAccountId->size() < minimum
        || accountId->size() < minimum)
        co_return QString();
    QPointer<SyncService> self(this);
    const int epoch0 = _loginEpoch;
    const QString key = co_await pbkdf2Base64InIsolate(
        lastBindCode, CouplePairing::legacySalt(*accountId, *partnerAccountId), legacyKeyIterations);
    // A sign-out or unbind during the derivation leaves nothing for this key to belong to.
    if (!self || _loginEpoch != epoch0)
        co_return QString();
    co_return key;
}

QCoro::Task<void> SyncService::_deriveCoupleKey()
{
    const QString key = co_await _bindCodeKey();
    if (key.isEmpty())
        co_return;
    coupleLegacyKey = key;
    bindKeyKid = coupleKid(key);
    if (coupleKeyVer != 2)
        coupleKey = key;
    (void)co_await _persist();
}

QCoro::Task<void> SyncService::_rememberBindKey()
{
    if (!bindKeyKid.isEmpty())
        co_return;
    const QString key = co_await _bindCodeKey();
    if (!key.isEmpty())
        bindKeyKid = coupleKid(key);
}

bool SyncService::_isKnownCoupleKey(const QString& key) const
{
    return key == coupleKey || key == coupleLegacyKey || coupleKeyExtras.contains(key);
}

QCoro::Task<void> SyncService::_upgradeToX25519Key(QString peerPub, bool peerVerified)
{
    // The partner agreed its key with the account's key pair, which a device whose cloud copy is
    // locked to it does not hold yet: a key agreed over a pair of its own opens nothing the
    // partner seals, and the partner could read nothing sealed with it.
    if (!accountId || !partnerAccountId || _ownCopyLocked())
        co_return;
    QPointer<SyncService> self(this);
    if (couplePriv.isEmpty()) {
        co_await _ensureCoupleKeyPair();
        if (!self || couplePriv.isEmpty())
            co_return;
    }
    const CryptoResult<QString> agreed
        = JournalCrypto::deriveCoupleKeyX25519(couplePriv, peerPub, {*accountId, *partnerAccountId});
    if (!agreed)
        co_return;
    const QString derived = agreed.value();
    // Nothing new, unless a key that was only kept for reading has since been vouched for.
    if (coupleKeyVer == 2 && peerPub == couplePeerPub && (!peerVerified || derived == coupleKey))
        co_return;
    if (peerVerified) {
        couplePeerPub = peerPub;
        if (derived == coupleKey) {
            coupleKeyVer = 2;
            (void)co_await _persist();
            co_return;
        }
        const QString old = coupleKey;
        const QString legacy = coupleLegacyKey;
        coupleKey = derived;
        coupleKeyVer = 2;
        for (const QString& earlier : {old, legacy}) {
            if (!earlier.isEmpty() && earlier != derived)
                CouplePairing::moveExtraKeyToEnd(coupleKeyExtras, earlier);
        }
        coupleLegacyKey.clear();
        coupleKeyExtras.removeOne(derived);
        co_await _saveAndPushKeyChange();
        co_return;
    }

    // Not vouched for by an identity key: never the key this device encrypts with. The first
    // such key is pinned and kept for reading; a different one later is a warning only.
    if (!peerPubPinned.isEmpty() && peerPubPinned != peerPub) {
        peerKeyChanged = true;
        (void)co_await _persist();
        if (!self)
            co_return;
        notifyListeners();
        _raisePeerKeyChangedOnce();
        co_return;
    }
    couplePeerPub = peerPub;
    if (peerPubPinned.isEmpty()) {
        peerPubPinned = peerPub;
        (void)co_await _persist();
        if (!self)
            co_return;
    }
    if (coupleLegacyKey == derived)
        co_return;
    if (!coupleLegacyKey.isEmpty() && coupleLegacyKey != coupleKey && !coupleKeyExtras.contains(coupleLegacyKey))
        CouplePairing::addExtraKey(coupleKeyExtras, coupleLegacyKey);
    coupleKeyExtras.removeOne(derived);
    coupleLegacyKey = derived;
    coupleKeyVer = 2;
    co_await _saveAndPushKeyChange();
}

QCoro::Task<void> SyncService::_saveAndPushKeyChange()
{
    QPointer<SyncService> self(this);
    (void)co_await _persist();
    if (!self)
        co_return;
    notifyListeners();
    dirty = true;
    (void)syncNow(true, {.manual = true});
}

QCoro::Task<bool> SyncService::_checkPartnerKeys(QJsonObject reply)
{
    const QString partnerPub = reply.value("partnerPubKey"_L1).toString();
    if (partnerPub.isEmpty() || status != CoupleStatus::bound)
        co_return false;
    QPointer<SyncService> self(this);
    const QString partnerIdentity = reply.value("partnerIdentityPub"_L1).toString();
    const QString signature = reply.value("partnerPubKeySig"_L1).toString();
    // Once an identity key is pinned, a reply without one is no reason to trust less: it fails
    // the check like a wrong signature would.
    const bool verified
        = !partnerIdentity.isEmpty() && !signature.isEmpty()
          && JournalCrypto::verifyIdentity(partnerIdentity, QByteArray::fromBase64(partnerPub.toLatin1()), signature);
    const bool identityExpected = !partnerIdentity.isEmpty() || !peerIdentityPub.isEmpty();
    // Right after pairing the server may know the partner's identity key but not yet its
    // signature over the new couple key: nothing is pinned or used until one arrives.
    if (!partnerIdentity.isEmpty() && signature.isEmpty() && peerIdentityPub.isEmpty())
        co_return false;
    const bool otherIdentity = verified && !peerIdentityPub.isEmpty() && peerIdentityPub != partnerIdentity;
    if (identityExpected && (!verified || otherIdentity)) {
        identityKeyChanged = true;
        (void)co_await _persist();
        if (!self)
            co_return true;
        notifyListeners();
        if (!verified)
            lastError = identityMismatch;
        _raiseIdentityIssueOnce();
        co_return true;
    }
    // A pair made before its time was recorded counts as made now: later than any it replaced.
    if (couplePubAt == 0 && !couplePub.isEmpty())
        couplePubAt = Clock::current().nowMs();
    // The bare signature covers only the key, so the server could replay an older signed key.
    // A change of key counts only when the partner signed it later, or for a partner device that
    // signs no time, when it is not a key that was replaced.
    std::optional<qint64> madeAt;
    if (verified) {
        const QJsonValue at = reply.value("partnerPubKeyAt"_L1);
        const QString atSignature = reply.value("partnerPubKeyAtSig"_L1).toString();
        if (integerOf(at) && !atSignature.isEmpty()
            && JournalCrypto::verifyIdentity(partnerIdentity,
                                             CouplePairing::stampedKeyMessage(partnerPub, *integerOf(at)), atSignature))
            madeAt = integerOf(at);
    }
    if (verified && !couplePeerPub.isEmpty() && partnerPub != couplePeerPub) {
        const bool later = madeAt ? *madeAt > peerPubAt : !replacedPeerPubs.contains(partnerPub);
        if (!later) {
            qCDebug(lcSync) << "partner couple key older than the one in use, refused";
            lastError = identityMismatch;
            _raiseIdentityIssueOnce();
            co_return true;
        }
        replacedPeerPubs.removeAll(partnerPub);
        CouplePairing::addExtraKey(replacedPeerPubs, couplePeerPub);
    }
    if (madeAt && (partnerPub != couplePeerPub || *madeAt > peerPubAt))
        peerPubAt = *madeAt;
    if (verified && peerIdentityPub.isEmpty()) {
        peerIdentityPub = partnerIdentity;
        (void)co_await _persist();
        if (!self)
            co_return false;
    }
    if (peerPubPinned.isEmpty()) {
        peerPubPinned = partnerPub;
        (void)co_await _persist();
        if (!self)
            co_return false;
    }
    co_await _upgradeToX25519Key(partnerPub, verified);
    co_return false;
}

QCoro::Task<void> SyncService::_followPeerKey(QString openingKey)
{
    const QString kid = coupleKid(openingKey);
    if (openingKey.isEmpty() || openingKey == coupleKey || !_isKnownCoupleKey(openingKey)) {
        if (!openingKey.isEmpty())
            peerSharedKid = kid;
        co_return;
    }
    peerSharedKid = kid;
    // The partner seals with another key of the ring. Following is an upgrade only when that key
    // is the agreed key of a partner key that the pinned identity signed; anything else (the
    // bind-code key, a key replayed from an older snapshot) would be a downgrade.
    const bool vouched = !peerIdentityPub.isEmpty() && !identityKeyChanged && !couplePeerPub.isEmpty() && accountId
                         && partnerAccountId;
    if (vouched) {
        const CryptoResult<QString> agreed
            = JournalCrypto::deriveCoupleKeyX25519(couplePriv, couplePeerPub, {*accountId, *partnerAccountId});
        if (agreed && agreed.value() == openingKey && openingKey == coupleLegacyKey) {
            std::swap(coupleKey, coupleLegacyKey);
            co_await _saveAndPushKeyChange();
            co_return;
        }
    }
    (void)co_await _persist();
}

// Straight to the system notifications: the markers are files, so a background entry that saw
// the same key first keeps the main engine from telling it again.
void SyncService::_raisePeerKeyChangedOnce()
{
    (void)notifyCoupleEventOnce({.title = u"TA 的密钥变了"_s,
                                 .body = u"如果不是 TA 换了手机，建议先解绑再重新绑定；现在两边还是各用各的密钥"_s,
                                 .key = u"pairkey:"_s + (peerPubPinned.isEmpty() ? u"none"_s : peerPubPinned)});
}

void SyncService::_raiseIdentityIssueOnce()
{
    (void)notifyCoupleEventOnce({.title = u"配对安全码对不上"_s,
                                 .body = u"TA 的身份密钥和之前不一样。先核对情侣页的安全码，不一致就先解绑重配"_s,
                                 .key = u"idkey:"_s + (peerIdentityPub.isEmpty() ? u"none"_s : peerIdentityPub)});
}

QString SyncService::_signMyPubKey() const
{
    if (couplePub.isEmpty() || identityPriv.isEmpty())
        return {};
    const CryptoResult<QString> signature
        = JournalCrypto::signWithIdentity(identityPriv, QByteArray::fromBase64(couplePub.toLatin1()));
    return signature ? signature.value() : QString();
}

QString SyncService::_signMyPubKeyTime() const
{
    if (couplePub.isEmpty() || identityPriv.isEmpty() || couplePubAt <= 0)
        return {};
    const CryptoResult<QString> signature
        = JournalCrypto::signWithIdentity(identityPriv, CouplePairing::stampedKeyMessage(couplePub, couplePubAt));
    return signature ? signature.value() : QString();
}

bool SyncService::_ownCopyLocked() const { return pendingUnlock || restoreBlocked; }

bool SyncService::_sealKeyReady() const { return !coupleKey.isEmpty() && !(_ownCopyLocked() && _isBindKey(coupleKey)); }

bool SyncService::_sendsOwnKeys() const
{
    // Without a journal key this device has neither made the account's keys (the first push
    // makes one) nor restored them; with a cloud copy it cannot open, they are elsewhere; and
    // before the session's first reply it cannot tell whether that copy opens here.
    return lastSyncAt > 0 && !journalKey.isEmpty() && !_ownCopyLocked();
}

void SyncService::_appendOwnKeys(SyncParams& params) const
{
    // The server hands what a device names on to the partner as the account's keys: keys this
    // device made for itself before it restored would read there as a change of key.
    if (!_sendsOwnKeys())
        return;
    if (!couplePub.isEmpty())
        params.append({u"pubKey"_s, couplePub});
    if (!identityPub.isEmpty())
        params.append({u"identityPub"_s, identityPub});
    if (const QString signature = _signMyPubKey(); !signature.isEmpty())
        params.append({u"pubKeySig"_s, signature});
    if (const QString signature = _signMyPubKeyTime(); !signature.isEmpty()) {
        params.append({u"pubKeyAt"_s, couplePubAt});
        params.append({u"pubKeyAtSig"_s, signature});
    }
}

QString SyncService::pairingFingerprint() const { return CouplePairing::fingerprint(couplePub, peerPubPinned); }

QString SyncService::_pairCheck() const
{
    const QString safety = safetyNumber();
    const QString value = safety.isEmpty() ? pairingFingerprint() : safety;
    if (!roomId || value.isEmpty())
        return {};
    return *roomId + u'|' + value;
}

bool SyncService::pairFpConfirmed() const
{
    return !pairFpConfirmedFor.isEmpty() && pairFpConfirmedFor == _pairCheck();
}

QCoro::Task<void> SyncService::confirmPairFingerprint()
{
    pairFpConfirmedFor = _pairCheck();
    // Out with the next snapshot, so the account's other devices do not ask again.
    co_await _saveAndPushKeyChange();
}

QString SyncService::safetyNumber() const
{
    if (identityPub.isEmpty() || peerIdentityPub.isEmpty())
        return {};
    return JournalCrypto::safetyNumber(identityPub, peerIdentityPub);
}

QString SyncService::deviceVerifyCode() const
{
    if (!accountId || !partnerAccountId)
        return {};
    return CouplePairing::deviceCode(lastBindCode, *accountId, *partnerAccountId);
}

QCoro::Task<void> SyncService::_cachePartnerAvatar(QString dataUrl)
{
    const QByteArray bytes = QByteArray::fromBase64(dataUrl.mid(dataUrl.lastIndexOf(u',') + 1).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    const QString folder = _store.files().documentsDir();
    const QString path = folder + u"/partner_avatar.jpg"_s;
    QSaveFile file(path);
    if (bytes.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(bytes) != bytes.size() || !file.commit())
        co_return;
    partnerAvatar = path;
    partnerAvatarData = dataUrl;
    (void)co_await _persist();
}

QCoro::Task<bool> SyncService::_setCoupleSetting(QString action, QString parameter, QString value, QString* field,
                                                 QLatin1StringView replyKey)
{
    if (status != CoupleStatus::bound)
        co_return false;
    // After an unbind or a sign-out the answer concerns a room that is gone: the field, cleared
    // or left to the next session, is not the one this change was made on.
    const SessionGuard session(*this);
    const QString old = *field;
    *field = value;
    ++_roomSettingsSerial;
    notifyListeners();
    try {
        SyncParams params{{u"token"_s, token.value_or(QString())}, {parameter, value}};
        const QJsonObject reply = (co_await SyncApi::post(action, std::move(params))).toObject();
        if (session.stale())
            co_return false;
        if (const std::optional<QString> confirmed = textOf(reply.value(replyKey)))
            *field = *confirmed;
        co_return co_await _reportSuccess();
    } catch (const SyncException& failure) {
        session.reportFailure(failure, [&] { *field = old; });
        co_return false;
    }
}

QCoro::Task<bool> SyncService::setAnniversary(QString date)
{
    return _setCoupleSetting(u"setAnniversary"_s, u"date"_s, std::move(date), &anniversary, "anniversary"_L1);
}

QCoro::Task<bool> SyncService::setCoupleBookName(QString bookName)
{
    return _setCoupleSetting(u"setBookName"_s, u"name"_s, std::move(bookName), &coupleBookName, "bookName"_L1);
}

QString SyncService::togetherSinceKey() const
{
    if (!anniversary.isEmpty())
        return anniversary;
    if (boundAt >= 1)
        return dateKey(QDateTime::fromMSecsSinceEpoch(boundAt, Clock::current().zone()));
    return {};
}

int SyncService::togetherDays() const
{
    return CouplePairing::togetherDays(togetherSinceKey(), Clock::current().now().date());
}

QList<std::pair<Milestone, bool>> SyncService::mergedMilestones(QDate day) const
{
    QList<std::pair<Milestone, bool>> merged;
    for (const Milestone& milestone : _store.data().milestones)
        merged.append({milestone, false});
    if (partner) {
        for (const Milestone& milestone : partner->data.milestones)
            merged.append({milestone, true});
    }
    sortInBookOrder(merged, day);
    return merged;
}

} // namespace veyra

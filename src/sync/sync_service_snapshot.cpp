// SyncService's side of the snapshot: the keys it seals with, and the merge of the account's
// other devices.

#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "sync/couple_pairing.h"
#include "util/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScopedValueRollback>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The private part of a stored snapshot, which the server may hand on wrapped in "data".
TapeObject privatePartOf(TapeObject snapshot)
{
    if (snapshot.value("data"_L1).isObject())
        snapshot = snapshot.value("data"_L1).toObject();
    return snapshot.value("priv"_L1).toObject();
}

// The snapshots of the own account a reply carries: the cloud copy and the other devices'.
QList<TapeObject> accountSnapshotsOf(const SyncReply& reply)
{
    QList<TapeObject> snapshots{reply.serverSnapshot().toObject()};
    for (const TapeValue entry : reply.deviceSnapshots().toArray())
        snapshots.append(entry.toObject());
    return snapshots;
}

} // namespace

SnapshotKeys SyncService::_snapshotKeys() const
{
    return {.journalKey = journalKey,
            .journalKeyPrev = journalKeyPrev,
            .coupleKey = coupleKey,
            .coupleLegacyKey = coupleLegacyKey,
            .coupleKeyExtras = coupleKeyExtras,
            .coupleKeyVer = coupleKeyVer,
            .identityPriv = identityPriv,
            .identityPub = identityPub,
            .couplePriv = couplePriv,
            .couplePub = couplePub,
            .couplePubAt = couplePubAt,
            .recoveryHash = recoveryHash,
            .pairFpConfirmedFor = pairFpConfirmedFor};
}

QCoro::Task<QString> SyncService::getOrCreateJournalKey()
{
    // A copy each time: QCoro's co_return moves from a named lvalue, and this one is a member.
    if (!journalKey.isEmpty())
        co_return QString(journalKey);
    CryptoResult<QByteArray> bytes = JournalCrypto::randomBytes(32);
    if (!bytes)
        co_return QString();
    journalKey = JournalCrypto::keyToBase64(bytes.value());
    const QString key = journalKey;
    QPointer<SyncService> self(this);
    (void)co_await _persist();
    co_return self ? QString(journalKey) : key;
}

QCoro::Task<void> SyncService::_ensureIdentityKeyPair()
{
    if (!identityPriv.isEmpty() && !identityPub.isEmpty())
        co_return;
    CryptoResult<KeyPairText> pair = JournalCrypto::generateIdentityKeyPair();
    if (!pair)
        co_return; // the cycle goes on without identity keys
    identityPriv = pair.value().privateKey;
    identityPub = pair.value().publicKey;
    (void)co_await _persist();
}

QCoro::Task<std::optional<QByteArray>> SyncService::_encryptSnapshot()
{
    QPointer<SyncService> self(this);
    const QString key = co_await getOrCreateJournalKey();
    if (!self)
        co_return std::nullopt;
    SnapshotKeys keys = _snapshotKeys();
    keys.journalKey = key;
    // Strictly growing, so the partner tells each snapshot from the one before.
    _lastSealedAt = std::max(Clock::current().nowMs(), _lastSealedAt + 1);
    SnapshotCodec::Sealed sealed
        = SnapshotCodec::seal(_store.data(), _store.tombs(), keys, status == CoupleStatus::bound, _lastSealedAt,
                              accountId.value_or(QString()));
    if (!sealed.snapshot) {
        lastError = sealed.error;
        dirty = true;
        co_return std::nullopt;
    }
    _sharedHeld = sealed.sharedHeld;
    if (sealed.shared)
        _knownShared = std::move(sealed.shared);
    co_return std::move(sealed.snapshot);
}

std::optional<QString> SyncService::_tryDecryptShared(const QString& envelope, bool allowOwnKey,
                                                      const QString& hint) const
{
    return SnapshotCodec::tryDecryptShared(envelope, _snapshotKeys(), allowOwnKey, hint);
}

QStringList SyncService::_accountCoupleKeys(TapeObject snapshot) const
{
    const TapeObject priv = privatePartOf(snapshot);
    const auto opened = [&](QLatin1StringView field) {
        const TapeValue envelope = priv.value(field);
        return envelope.isString() ? _tryDecryptJournal(envelope.toString()) : std::nullopt;
    };
    QStringList keys;
    for (QLatin1StringView field : {"coupleKeyEnc"_L1, "coupleKeyLegacyEnc"_L1}) {
        if (const std::optional<QString> key = opened(field))
            keys.append(*key);
    }
    if (const std::optional<QString> extras = opened("coupleKeysExtraEnc"_L1)) {
        for (const QJsonValue& key : QJsonDocument::fromJson(extras->toUtf8()).array())
            keys.append(key.toString());
    }
    return keys;
}

std::optional<int> SyncService::_accountKeyVersion(TapeObject snapshot) const
{
    const TapeValue envelope = privatePartOf(snapshot).value("coupleKeyVerEnc"_L1);
    const std::optional<QString> marker = envelope.isString() ? _tryDecryptJournal(envelope.toString()) : std::nullopt;
    return marker ? SnapshotCodec::versionOfKey(*marker, coupleKey) : std::nullopt;
}

std::optional<QString> SyncService::_accountRecoveryHash(TapeObject snapshot) const
{
    const TapeValue envelope = privatePartOf(snapshot).value("recoveryHashEnc"_L1);
    // Only under the key in use: the codes of an earlier key open nothing sealed now.
    if (!envelope.isString() || journalKey.isEmpty())
        return std::nullopt;
    CryptoResult<QString> hash = JournalCrypto::decryptWithBase64(journalKey, envelope.toString());
    if (!hash || hash.value().isEmpty())
        return std::nullopt;
    return std::move(hash).value();
}

std::optional<bool> SyncService::_cloudNamesOtherCodes(TapeObject cloud) const
{
    if (privatePartOf(cloud).value("recoveryHashEnc"_L1).isString())
        return _accountRecoveryHash(cloud) ? std::nullopt : std::optional(true);
    // Without codes of its own this device seals none either: the copy may well be its own.
    return recoveryHash.isEmpty() ? std::nullopt : std::optional(false);
}

bool SyncService::_learnFromAccountSnapshots(const SyncReply& reply)
{
    const QList<TapeObject> snapshots = accountSnapshotsOf(reply);
    QStringList keys;
    bool learnt = false;
    // Couple keys only for the room this device is in: an unbound device holds none.
    const bool bound = status == CoupleStatus::bound;
    for (const TapeObject& snapshot : snapshots) {
        if (bound)
            keys.append(_accountCoupleKeys(snapshot));
        // A device that took the couple key from another one, without the account's key pair to
        // agree it again, knows its version only from there.
        if (bound && coupleKeyVer != 2 && _accountKeyVersion(snapshot) == 2) {
            coupleKeyVer = 2;
            learnt = true;
        }
        if (recoveryHash.isEmpty()) {
            if (std::optional<QString> hash = _accountRecoveryHash(snapshot)) {
                recoveryHash = std::move(*hash);
                learnt = true;
            }
        }
    }
    const std::optional<bool> codesLocked = _cloudNamesOtherCodes(reply.serverSnapshot().toObject());
    if (codesLocked && *codesLocked != cloudCodesLocked) {
        cloudCodesLocked = *codesLocked;
        learnt = true;
    }
    for (const QString& key : keys) {
        if (JournalCrypto::keyFromBase64(key) && !_isKnownCoupleKey(key)) {
            CouplePairing::addExtraKey(coupleKeyExtras, key);
            learnt = true;
        }
    }
    return learnt;
}

void SyncService::_learnPairConfirmation(const SyncReply& reply)
{
    const QString check = _pairCheck();
    if (check.isEmpty() || pairFpConfirmedFor == check)
        return;
    for (const TapeObject& snapshot : accountSnapshotsOf(reply)) {
        // Sealed with the journal key: only a device of this account wrote it.
        const TapeValue envelope = privatePartOf(snapshot).value("pairFpConfirmedEnc"_L1);
        if (envelope.isString() && _tryDecryptJournal(envelope.toString()) == check) {
            pairFpConfirmedFor = check;
            return;
        }
    }
}

QCoro::Task<void> SyncService::_mergeDeviceSnapshots(SyncReply reply)
{
    // What the other devices sealed is in the cloud already: no change of this device's to hold.
    const bool merged = [this, &reply] {
        const QScopedValueRollback takingIn(_takingIn, true);
        return SnapshotCodec::mergeIntoStore(_store, reply.deviceSnapshots(), _snapshotKeys());
    }();
    if (!merged)
        co_return;
    dirty = true;
    // Meets the running cycle and goes out as its busy retry.
    (void)syncNow(true);
}

} // namespace veyra

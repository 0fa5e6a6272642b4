// SyncService's side of the snapshot: the keys it seals with, and the merge of the account's
// other devices.

#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "util/clock.h"

#include <QDebug>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

SnapshotKeys SyncService::_snapshotKeys() const
{
    return {.journalKey = journalKey,
            .journalKeyPrev = journalKeyPrev,
            .coupleKey = coupleKey,
            .coupleLegacyKey = coupleLegacyKey,
            .coupleKeyExtras = coupleKeyExtras,
            .identityPriv = identityPriv,
            .identityPub = identityPub};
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
    SnapshotCodec::Sealed sealed = SnapshotCodec::seal(_store.data(), _store.tombs(), keys,
                                                       status == CoupleStatus::bound, _lastSealedAt,
                                                       accountId.value_or(QString()));
    if (!sealed.snapshot) {
        lastError = sealed.error;
        dirty = true;
        co_return std::nullopt;
    }
    _sharedHeld = sealed.sharedHeld;
    co_return std::move(sealed.snapshot);
}

std::optional<QString> SyncService::_tryDecryptShared(const QString& envelope, bool allowOwnKey,
                                                      const QString& hint) const
{
    return SnapshotCodec::tryDecryptShared(envelope, _snapshotKeys(), allowOwnKey, hint);
}

QCoro::Task<void> SyncService::_mergeDeviceSnapshots(SyncReply reply)
{
    if (!SnapshotCodec::mergeIntoStore(_store, reply.deviceSnapshots(), _snapshotKeys()))
        co_return;
    dirty = true;
    // Meets the running cycle and goes out as its busy retry.
    (void)syncNow(true);
}

} // namespace veyra

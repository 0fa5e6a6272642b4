// The journal key and what hangs on it: recovery codes, the manual backup, the restore of the own
// cloud copy, unlocking a cloud journal this device cannot read, and starting over.
//
// Each of these guards against one way of losing a journal: a copy that cannot be read here is
// kept (locked) rather than overwritten, and a key that may have sealed the cloud copy is kept.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "platform/secret_store.h"
#include "util/next_emission.h"
#include "platform/prefs_keys.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThreadPool>

#include <algorithm>
#include <utility>

#include <qcoro/qcorofuture.h>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

namespace keys = prefsKeys;

const QString refusedWhileLocked = u"云端备份还没解锁或恢复，处理完再更换恢复码"_s;
const QString refusedEmptyJournal = u"本地日记为空，请先在云端备份页恢复后再生成恢复码"_s;
const QString codesNotChanged = u"这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次"_s;
const QString restoreWhileBusy = u"正在同步中，请稍后再试"_s;
const QString restoreLocked = u"云端备份已加密，需要恢复码解锁"_s;
const QString backupWhileLocked = u"先解锁云端备份或完成一次恢复，再试手动备份"_s;

std::optional<QJsonObject> objectOf(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString nonEmptyText(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }

std::optional<QString> plainUnder(const QString& keyText, const QString& envelope)
{
    if (keyText.isEmpty())
        return std::nullopt;
    CryptoResult<QString> plain = JournalCrypto::decryptWithBase64(keyText, envelope);
    if (!plain)
        return std::nullopt;
    return std::move(plain).value();
}

// The entries of a locked cloud journal, read as the journal of a document; nothing when the key
// does not open it or it does not read.
std::optional<Journal> openedJournal(const QString& key, const QString& envelope)
{
    const std::optional<QString> plain = plainUnder(key, envelope);
    const std::optional<QJsonObject> journal = plain ? objectOf(*plain) : std::nullopt;
    std::optional<AppData> recovered
        = journal ? AppData::fromJson(QJsonObject{{u"journal"_s, *journal}}) : std::nullopt;
    if (!recovered)
        return std::nullopt;
    return std::move(recovered->journal);
}

// A snapshot of the unversioned form, which is a document whose journal is one envelope under
// the journal key. A journal that does not open is handed on as "_lockedJournal".
std::optional<QJsonObject> openUnversioned(QJsonObject document, const QString& journalKey)
{
    const QJsonValue journal = document.value("journal"_L1);
    if (!journal.isObject() || !journal.toObject().contains("_encrypted"_L1))
        return document;
    const QJsonValue envelope = journal.toObject().value("_encrypted"_L1);
    if (envelope.isNull() || envelope == QJsonValue(QString())) {
        document.insert(u"journal"_s, QJsonObject());
        return document;
    }
    if (!envelope.isString())
        return std::nullopt;
    const std::optional<QString> plain = plainUnder(journalKey, envelope.toString());
    const std::optional<QJsonObject> opened = plain ? objectOf(*plain) : std::nullopt;
    if (opened) {
        document.insert(u"journal"_s, *opened);
    } else {
        document.insert(u"_lockedJournal"_s, envelope);
        document.insert(u"journal"_s, QJsonObject());
    }
    return document;
}

// The members of the shared part that make up the restored document besides the journal.
// Pending co-edits come along: they are the user's own unsent changes to partner lists.
constexpr const char* restoredSharedMembers[]
    = {"tasks", "lists", "habits", "milestones", "unfiledTrash", "trash", "coedits", "tombs"};

} // namespace

QString SyncService::_hashCodes(const QString& codes)
{
    const QByteArray digits = JournalCrypto::normalizeRecoveryInput(codes).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(digits, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<std::optional<QString>> SyncService::recoveryKeyBase64InIsolate(QString codes)
{
    CryptoResult<QByteArray> key = CryptoError{QString()};
    if (QThreadPool::globalInstance()->maxThreadCount() > 0)
        key = co_await JournalCrypto::deriveKeyFromRecovery(codes);
    if (!key)
        key = JournalCrypto::deriveKeyFromRecoveryBlocking(codes);
    if (!key)
        co_return std::nullopt;
    co_return JournalCrypto::keyToBase64(key.value());
}

std::optional<QString> SyncService::_tryDecryptJournal(const QString& envelope) const
{
    for (const QString& key : {journalKey, journalKeyPrev}) {
        if (std::optional<QString> plain = plainUnder(key, envelope))
            return plain;
    }
    return std::nullopt;
}

std::optional<QString> SyncService::lockedJournalCipher() const
{
    const PrefsRead<QString> stored = _prefs.text(QString(keys::lockedJournal));
    return stored.hasValue() ? std::optional(stored.value()) : std::nullopt;
}

QCoro::Task<QString> SyncService::lastJournalKey()
{
    co_return (co_await _readSecret(keys::journalKeyLast)).value_or(QString());
}

QCoro::Task<bool> SyncService::_recoverKeyMaterial(QJsonObject priv, QJsonObject* markers)
{
    QPointer<SyncService> self(this);
    bool changedKeys = false;

    const QString identityEnc = nonEmptyText(priv.value("identityPrivEnc"_L1));
    if (!identityEnc.isEmpty()) {
        const std::optional<QString> privateKey = plainUnder(journalKey, identityEnc);
        const CryptoResult<QString> publicKey = privateKey && !privateKey->isEmpty()
                                                    ? JournalCrypto::identityPublicFromPrivate(*privateKey)
                                                    : CryptoResult<QString>(CryptoError{QString()});
        if (publicKey) {
            const QString claimed = nonEmptyText(priv.value("identityPub"_L1));
            if (!claimed.isEmpty() && claimed != publicKey.value()) {
                qCDebug(lcSync).noquote()
                    << u"the restored identity public key does not match its private key; both are made anew"_s;
                identityPriv.clear();
                identityPub.clear();
                co_await _ensureIdentityKeyPair();
                if (!self)
                    co_return false;
            } else {
                identityPriv = *privateKey;
                identityPub = publicKey.value();
                changedKeys = true;
            }
        }
    }

    // The account's couple key pair: this device then speaks to the partner as the account does.
    const QString pairEnc = nonEmptyText(priv.value("coupleKeyPairEnc"_L1));
    if (const std::optional<QString> pair = pairEnc.isEmpty() ? std::nullopt : plainUnder(journalKey, pairEnc)) {
        const QJsonObject keys = objectOf(*pair).value_or(QJsonObject());
        const QString privateKey = nonEmptyText(keys.value("priv"_L1));
        const QString publicKey = nonEmptyText(keys.value("pub"_L1));
        if (!privateKey.isEmpty() && !publicKey.isEmpty()) {
            couplePriv = privateKey;
            couplePub = publicKey;
            couplePubAt = qint64(keys.value("at"_L1).toDouble());
            changedKeys = true;
        }
    }

    const QString coupleEnc = nonEmptyText(priv.value("coupleKeyEnc"_L1));
    if (!coupleEnc.isEmpty()) {
        if (const std::optional<QString> key = plainUnder(journalKey, coupleEnc)) {
            coupleKey = *key;
            changedKeys = true;
        } else {
            markers->insert(u"_coupleKeyEncPending"_s, coupleEnc);
        }
    }

    const QString extrasEnc = nonEmptyText(priv.value("coupleKeysExtraEnc"_L1));
    if (const std::optional<QString> extras = extrasEnc.isEmpty() ? std::nullopt : plainUnder(journalKey, extrasEnc)) {
        const QJsonDocument list = QJsonDocument::fromJson(extras->toUtf8());
        if (list.isArray()) {
            coupleKeyExtras.clear();
            for (const QJsonValue& key : list.array()) {
                if (key.isString())
                    coupleKeyExtras.append(key.toString());
            }
            changedKeys = true;
        }
    }

    const QString legacyEnc = nonEmptyText(priv.value("coupleKeyLegacyEnc"_L1));
    if (!legacyEnc.isEmpty()) {
        if (journalKey.isEmpty()) {
            markers->insert(u"_coupleKeyLegacyEncPending"_s, legacyEnc);
        } else if (const std::optional<QString> key = plainUnder(journalKey, legacyEnc); key && *key != coupleKey) {
            coupleLegacyKey = *key;
            changedKeys = true;
        }
    }

    if (changedKeys)
        (void)co_await _persist();
    co_return bool(self);
}

QCoro::Task<std::optional<QJsonObject>> SyncService::_decryptOwnSnapshot(QJsonObject snapshot)
{
    QPointer<SyncService> self(this);
    if (snapshot.value("data"_L1).isObject())
        snapshot = snapshot.value("data"_L1).toObject();
    if (snapshot.value("v"_L1) != QJsonValue(SnapshotCodec::version))
        co_return openUnversioned(std::move(snapshot), journalKey);

    const QJsonObject priv = snapshot.value("priv"_L1).toObject();
    QJsonObject out{{u"journal"_s, QJsonObject()}};
    const QJsonValue journal = priv.value("journal"_L1);
    if (journal.isObject() && journal.toObject().value("_encrypted"_L1).isString()) {
        const QString envelope = journal.toObject().value("_encrypted"_L1).toString();
        const std::optional<QString> plain = _tryDecryptJournal(envelope);
        if (const std::optional<QJsonObject> opened = plain ? objectOf(*plain) : std::nullopt)
            out.insert(u"journal"_s, *opened);
        else
            out.insert(u"_lockedJournal"_s, envelope);
    }

    const bool keysTaken = co_await _recoverKeyMaterial(priv, &out);
    if (!keysTaken || !self)
        co_return std::nullopt;

    std::optional<QJsonObject> shared;
    if (snapshot.value("shared_enc"_L1) == QJsonValue(true) && snapshot.value("shared"_L1).isString()) {
        const std::optional<QString> plain = _tryDecryptShared(snapshot.value("shared"_L1).toString(), true,
                                                               nonEmptyText(snapshot.value("shared_key"_L1)));
        if (plain)
            shared = objectOf(*plain);
    }
    if (!shared) {
        out.insert(u"_sharedLocked"_s, true);
        co_return out;
    }

    const QJsonValue sharedJournal = shared->take("sharedJournal"_L1);
    if (sharedJournal.isObject() && !sharedJournal.toObject().isEmpty()) {
        QJsonObject entries = out.value("journal"_L1).toObject();
        const QJsonObject sharedEntries = sharedJournal.toObject();
        for (auto entry = sharedEntries.begin(); entry != sharedEntries.end(); ++entry)
            entries.insert(entry.key(), entry.value());
        out.insert(u"journal"_s, entries);
    }
    for (const char* member : restoredSharedMembers) {
        const QJsonValue value = shared->value(QLatin1StringView(member));
        if (!value.isUndefined() && !value.isNull())
            out.insert(QString::fromLatin1(member), value);
    }
    co_return out;
}

QCoro::Task<void> SyncService::_keepOrRemovePref(QLatin1StringView key, QString value)
{
    const QFuture<PrefsWriteResult> write
        = value.isEmpty() ? _prefs.remove(QString(key)) : _prefs.setText(QString(key), value);
    (void)co_await qCoro(write).waitForFinished();
}

QCoro::Task<std::optional<SyncReply>> SyncService::_fetchOwnState()
{
    // A wait for the turn may have seen the session end.
    if (!isLoggedIn())
        co_return std::nullopt;
    const SessionGuard session(*this);
    // No cursor and no snapshot: the server answers with the whole own state at once.
    const SyncParams params{{u"token"_s, *token}, {u"name"_s, name}, {u"device"_s, deviceId}};
    _roomSettingsSerialAtSend = _roomSettingsSerial;
    SyncReply reply = co_await SyncApi::sync(params);
    if (!reply.isObject() || session.stale())
        co_return std::nullopt;
    co_return reply;
}

QCoro::Task<RestoreOutcome> SyncService::restoreFromCloud()
{
    if (!isLoggedIn())
        co_return RestoreOutcome{};
    QPointer<SyncService> self(this);
    if (isPollHeld() && !co_await _takeTurn())
        co_return RestoreOutcome{};
    if (_busy) {
        lastError = restoreWhileBusy;
        notifyListeners();
        co_return RestoreOutcome{};
    }
    _setBusy(true);
    const auto release = qScopeGuard([self] {
        if (self)
            self->_setBusy(false);
    });
    const SessionGuard session(*this);
    try {
        const std::optional<SyncReply> fetched = co_await _fetchOwnState();
        if (!self || !fetched)
            co_return RestoreOutcome{};
        const SyncReply& reply = *fetched;
        const TapeValue cloud = reply.serverSnapshot();
        if (cloud.isUndefined() || cloud.isNull()) {
            // Nothing in the cloud is left to keep from this device's changes.
            if (std::exchange(pushHeld, false))
                (void)co_await _persist();
            co_return RestoreOutcome{.kind = RestoreOutcome::Kind::noCloudCopy};
        }
        std::optional<QJsonObject> decrypted;
        if (cloud.isObject())
            decrypted = co_await _decryptOwnSnapshot(cloud.toJsonValue().toObject());
        if (!decrypted || session.stale())
            co_return RestoreOutcome{};

        const QString lockedJournal = nonEmptyText(decrypted->value("_lockedJournal"_L1));
        const std::optional<QString> lockedResult
            = lockedJournal.isEmpty() ? std::nullopt : std::optional(lockedJournal);
        if (decrypted->value("_sharedLocked"_L1) == QJsonValue(true)) {
            if (!lockedJournal.isEmpty())
                co_await _keepOrRemovePref(keys::lockedJournal, lockedJournal);
            if (session.stale())
                co_return RestoreOutcome{};
            pendingUnlock = true;
            restoreBlocked = true;
            (void)co_await _persist();
            if (session.stale())
                co_return RestoreOutcome{};
            lastError = restoreLocked;
            notifyListeners();
            co_return RestoreOutcome{.kind = RestoreOutcome::Kind::restored,
                                     .result = {.lockedJournal = lockedResult, .sharedLocked = true}};
        }

        // The document is read before any state changes, so a copy that cannot be read leaves
        // the lock and the local document as they were.
        std::optional<AppData> restored = AppData::fromJson(*decrypted);
        if (!restored)
            co_return RestoreOutcome{};
        // The cloud copy never holds the journal trash, and a journal it cannot show here is
        // no reason to drop the local one: both stay until an unlock merges the cloud entries.
        restored->journalTrash = _store.data().journalTrash;
        if (lockedResult)
            _keepLocalJournal(*restored);
        // The deletions come from the cloud copy as well: a local tombstone (of a reset of this
        // device, say) would otherwise delete what was restored at the next merge. The journal's
        // stay while the local journal is kept.
        TombstoneMap restoredTombs = SnapshotCodec::remoteTombs(decrypted->value("tombs"_L1));
        if (lockedResult) {
            for (auto tomb = _store.tombs().cbegin(); tomb != _store.tombs().cend(); ++tomb) {
                if (tomb.key().startsWith(u"j:"_s))
                    restoredTombs[tomb.key()] = std::max(restoredTombs.value(tomb.key()), tomb.value());
            }
        }

        // Edits not pushed yet are in no cloud copy: they stay, each judged on its stamp against the
        // restored copy. A reset device (its pushes held) has nothing of its own to keep.
        if (dirty && !pushHeld) {
            auto [merged, mergedTombs]
                = AppStore::mergeAppData(_store.data(), _store.tombs(), restoredTombs, *restored);
            restored = std::move(merged);
            restoredTombs = std::move(mergedTombs);
        }

        for (auto [key, value] : {std::pair{keys::pendingCoupleKeyEnc, u"_coupleKeyEncPending"_s},
                                  std::pair{keys::pendingCoupleLegacyEnc, u"_coupleKeyLegacyEncPending"_s},
                                  std::pair{keys::lockedJournal, u"_lockedJournal"_s}}) {
            co_await _keepOrRemovePref(key, nonEmptyText(decrypted->value(value)));
            if (session.stale())
                co_return RestoreOutcome{};
        }
        pendingUnlock = lockedResult.has_value();
        restoreBlocked = false;
        pushHeld = false;
        (void)co_await _persist();
        if (session.stale())
            co_return RestoreOutcome{};

        _restoring = true;
        try {
            _store.setTombs(std::move(restoredTombs));
            _store.replaceData(std::move(*restored));
            _restoring = false;
            co_await _applySyncResult(reply, false);
        } catch (const std::exception& failure) {
            if (self) {
                _restoring = false;
                qCDebug(lcSync).noquote() << u"restore failed: "_s + QString::fromUtf8(failure.what());
            }
            co_return RestoreOutcome{};
        }
        if (!self)
            co_return RestoreOutcome{};
        co_return RestoreOutcome{.kind = RestoreOutcome::Kind::restored, .result = {.lockedJournal = lockedResult}};
    } catch (const std::exception&) {
        co_return RestoreOutcome{}; // lastError stays as it was
    }
}

void SyncService::_keepLocalJournal(AppData& restored) const
{
    Journal journal = _store.data().journal;
    for (const auto& [key, cloudEntry] : restored.journal) {
        const JournalEntry* local = journal.find(key);
        if (!local || cloudEntry.updatedAt > local->updatedAt)
            journal.insert(key, cloudEntry);
    }
    restored.journal = std::move(journal);
}

QCoro::Task<std::optional<QString>> SyncService::_unlockKeyOf(QString input)
{
    if (JournalCrypto::looksLikeRecoveryCodes(input))
        co_return co_await recoveryKeyBase64InIsolate(input);
    input.remove(QRegularExpression(u"\\s"_s));
    co_return input;
}

QCoro::Task<bool> SyncService::unlockJournalWithKey(QString input, QString lockedEnvelope)
{
    QPointer<SyncService> self(this);
    const std::optional<QString> key = co_await _unlockKeyOf(input);
    if (!self || !key)
        co_return false;
    const QString codes = JournalCrypto::looksLikeRecoveryCodes(input) ? input : QString();
    co_return co_await _unlockWithKey(*key, codes, lockedEnvelope);
}

QCoro::Task<UnlockOutcome> SyncService::unlockCloudJournal(QString input, QString heldEnvelope)
{
    QPointer<SyncService> self(this);
    const std::optional<QString> key = co_await _unlockKeyOf(input);
    if (!self || !key)
        co_return UnlockOutcome::wrongKey;
    const QString codes = JournalCrypto::looksLikeRecoveryCodes(input) ? input : QString();
    const std::optional<CloudEnvelopes> current = co_await _fetchCloudEnvelopes();
    if (!self)
        co_return UnlockOutcome::wrongKey;
    if (!current) {
        // Out of reach, the held journal is all there is to try the key on.
        if (co_await _unlockWithKey(*key, codes, heldEnvelope))
            co_return UnlockOutcome::unlockedHeldCopy;
        co_return UnlockOutcome::cloudNotReachable;
    }
    // Without a journal in the cloud, the held one is the newest there is.
    const bool cloudJournal = !current->journal.isEmpty();
    std::optional<Journal> recovered = openedJournal(*key, cloudJournal ? current->journal : heldEnvelope);
    if (!recovered)
        co_return plainUnder(*key, heldEnvelope) ? UnlockOutcome::codesReplaced : UnlockOutcome::wrongKey;
    // The couple keys that the unlock opens are those of the copy it opens.
    if (cloudJournal)
        _holdCoupleKeyEnvelopes(*current);
    co_return co_await _takeUnlockedJournal(*key, codes, std::move(*recovered)) ? UnlockOutcome::unlocked
                                                                                : UnlockOutcome::wrongKey;
}

QCoro::Task<bool> SyncService::_unlockWithKey(QString key, QString codes, QString lockedEnvelope)
{
    std::optional<Journal> recovered = openedJournal(key, lockedEnvelope);
    if (!recovered)
        co_return false;
    co_return co_await _takeUnlockedJournal(std::move(key), std::move(codes), std::move(*recovered));
}

QCoro::Task<bool> SyncService::_takeUnlockedJournal(QString key, QString codes, Journal recovered)
{
    QPointer<SyncService> self(this);
    // The key in use until now may still be what other copies are sealed with.
    if (!journalKey.isEmpty() && journalKey != key)
        journalKeyPrev = journalKey;
    journalKey = key;
    if (!codes.isEmpty())
        recoveryHash = _hashCodes(codes);
    pendingUnlock = false;
    // The key of a cloud copy of the account seals its codes too; the next full reply tells
    // when a newer copy names others.
    cloudCodesLocked = false;
    _restoring = false;
    co_await _keepOrRemovePref(keys::lockedJournal, {});
    if (!self)
        co_return false;
    for (auto [pref, field] : {std::pair{keys::pendingCoupleKeyEnc, &coupleKey},
                               std::pair{keys::pendingCoupleLegacyEnc, &coupleLegacyKey}}) {
        const QString envelope = _prefs.text(QString(pref)).valueOr(QString());
        if (envelope.isEmpty())
            continue;
        const std::optional<QString> opened = plainUnder(key, envelope);
        if (!opened)
            break;
        *field = *opened;
        co_await _keepOrRemovePref(pref, {});
        if (!self)
            co_return false;
    }
    (void)co_await _persist();
    if (!self)
        co_return false;

    _mergeRecoveredJournal(recovered);
    (void)co_await _persist();
    if (!self)
        co_return false;
    notifyListeners();
    co_return true;
}

void SyncService::_mergeRecoveredJournal(const Journal& recovered)
{
    // What the cloud copy brings is no change of this device's to hold back.
    const QScopedValueRollback takingIn(_takingIn, true);
    // An entry edited or deleted here after the cloud copy was made is the newer one and stays.
    const TombstoneMap& tombs = _store.tombs();
    AppData& data = _store.mutableData();
    for (const auto& [key, entry] : recovered) {
        const JournalEntry* local = data.journal.find(key);
        if (local && local->updatedAt >= entry.updatedAt)
            continue;
        if (const auto deleted = tombs.constFind(u"j:"_s + key); deleted != tombs.cend() && *deleted >= entry.updatedAt)
            continue;
        data.journal.insert(key, entry);
        _store._touchJournal(key);
    }
    _store._changed();
}

void SyncService::_holdCoupleKeyEnvelopes(const CloudEnvelopes& copy)
{
    for (auto [pref, envelope] : {std::pair{keys::pendingCoupleKeyEnc, &copy.coupleKey},
                                  std::pair{keys::pendingCoupleLegacyEnc, &copy.coupleLegacyKey}})
        (void)(envelope->isEmpty() ? _prefs.remove(QString(pref)) : _prefs.setText(QString(pref), *envelope));
}

QCoro::Task<std::optional<SyncService::CloudEnvelopes>> SyncService::_fetchCloudEnvelopes()
{
    QPointer<SyncService> self(this);
    if (!co_await _takeTurn() || !isLoggedIn())
        co_return std::nullopt;
    _setBusy(true);
    const auto release = qScopeGuard([self] {
        if (self)
            self->_setBusy(false);
    });
    try {
        const std::optional<SyncReply> reply = co_await _fetchOwnState();
        if (!self || !reply)
            co_return std::nullopt;
        const TapeValue cloud = reply->serverSnapshot();
        if (!cloud.isObject())
            co_return CloudEnvelopes{};
        QJsonObject snapshot = cloud.toJsonValue().toObject();
        if (snapshot.value("data"_L1).isObject())
            snapshot = snapshot.value("data"_L1).toObject();
        const QJsonObject holder = snapshot.value("v"_L1) == QJsonValue(SnapshotCodec::version)
                                       ? snapshot.value("priv"_L1).toObject()
                                       : snapshot;
        co_return CloudEnvelopes{.journal = nonEmptyText(holder.value("journal"_L1).toObject().value("_encrypted"_L1)),
                                 .coupleKey = nonEmptyText(holder.value("coupleKeyEnc"_L1)),
                                 .coupleLegacyKey = nonEmptyText(holder.value("coupleKeyLegacyEnc"_L1))};
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<bool>> SyncService::_cloudHoldsJournal()
{
    QPointer<SyncService> self(this);
    const std::optional<CloudEnvelopes> copy = co_await _fetchCloudEnvelopes();
    if (!self || !copy)
        co_return std::nullopt;
    if (copy->journal.isEmpty())
        co_return false;
    // A journal no key here opens holds entries this device has never seen.
    const std::optional<QString> plain = _tryDecryptJournal(copy->journal);
    const std::optional<QJsonObject> entries = plain ? objectOf(*plain) : std::nullopt;
    co_return !entries || !entries->isEmpty();
}

QCoro::Task<bool> SyncService::_pushCycle()
{
    QPointer<SyncService> self(this);
    if (!co_await _takeTurn())
        co_return false;
    bool pushed = false;
    co_await syncNow(true, {.manual = true, .onPushResult = [&pushed](bool result) { pushed = result; }});
    co_return self&& pushed;
}

QCoro::Task<bool> SyncService::_untilIdle()
{
    QPointer<SyncService> self(this);
    while (self && _busy)
        co_await nextEmission(this, &SyncService::busyChanged);
    co_return bool(self);
}

QCoro::Task<QStringList> SyncService::generateRecoveryCodes()
{
    QPointer<SyncService> self(this);
    // Codes the account has elsewhere would stop opening the cloud copy without a word.
    if (pendingUnlock || restoreBlocked || cloudCodesLocked)
        throw SyncException(refusedWhileLocked, SyncErrorKind::other);
    QStringList codes;
    for (int i = 0; i < recoveryCodeCount; ++i) {
        CryptoResult<QString> code = JournalCrypto::randomDigits(recoveryCodeDigits);
        if (!code)
            throw SyncException(codesNotChanged, SyncErrorKind::other);
        codes.append(code.value());
    }
    // Codes made over an empty journal push it over the cloud copy, which may hold the entries a
    // restore would bring back: only a cloud copy without a journal lets them go ahead.
    if (_store.data().journal.isEmpty()) {
        const std::optional<bool> cloudJournal = co_await _cloudHoldsJournal();
        if (!self || !cloudJournal)
            throw SyncException(codesNotChanged, SyncErrorKind::other);
        if (*cloudJournal)
            throw SyncException(refusedEmptyJournal, SyncErrorKind::other);
    }
    const QString digits = codes.join(QString());
    const std::optional<QString> newKey = co_await recoveryKeyBase64InIsolate(digits);
    if (!self || !newKey)
        throw SyncException(codesNotChanged, SyncErrorKind::other);

    const QString key0 = journalKey;
    const QString prev0 = journalKeyPrev;
    const QString hash0 = recoveryHash;
    if (!journalKey.isEmpty() && journalKey != *newKey)
        journalKeyPrev = journalKey;
    journalKey = *newKey;
    recoveryHash = _hashCodes(digits);
    dirty = true;
    (void)co_await _persist();
    if (!self)
        throw SyncException(codesNotChanged, SyncErrorKind::other);

    bool pushed = co_await _pushCycle();
    if (self && !pushed && !lastError)
        pushed = co_await _pushCycle();
    if (!self)
        throw SyncException(codesNotChanged, SyncErrorKind::other);
    // A push that was applied put the cloud copy under the new key, whatever else the reply said.
    if (pushed) {
        notifyListeners();
        co_return codes;
    }
    // The push may still have reached the server with its answer lost; the new key then stays
    // among the keys tried, so that a cloud copy sealed with it remains readable here.
    journalKey = key0;
    journalKeyPrev = key0 == *newKey ? prev0 : *newKey;
    recoveryHash = hash0;
    dirty = true;
    (void)co_await _persist();
    if (self)
        notifyListeners();
    throw SyncException(codesNotChanged, SyncErrorKind::other);
}

QCoro::Task<bool> SyncService::backupNow()
{
    if (pendingUnlock || restoreBlocked) {
        lastError = backupWhileLocked;
        notifyListeners();
        co_return false;
    }
    // The person chose: from now on the cloud copy follows this device.
    if (std::exchange(pushHeld, false)) {
        QPointer<SyncService> self(this);
        (void)co_await _persist();
        if (!self)
            co_return false;
    }
    co_return co_await _pushCycle();
}

QCoro::Task<bool> SyncService::rebuildCloudFromLocal()
{
    if (!isLoggedIn())
        co_return false;
    QPointer<SyncService> self(this);
    pendingUnlock = false;
    restoreBlocked = false;
    pushHeld = false;
    _sharedHeld = false;
    co_await _removeLockedState();
    if (!self)
        co_return false;
    journalKey.clear();
    journalKeyPrev.clear();
    // The old codes open only the copy that is being replaced: keeping their hash would tell the
    // user they still have a way back in. The copy pushed next replaces the one that named codes
    // of another device's key.
    recoveryHash.clear();
    cloudCodesLocked = false;
    (void)co_await getOrCreateJournalKey();
    if (!self)
        co_return false;
    lastError.reset();
    dirty = true;
    (void)co_await _persist();
    if (!self)
        co_return false;
    notifyListeners();
    co_return co_await _pushCycle();
}

} // namespace veyra

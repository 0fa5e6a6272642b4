/*
 * Turns the state of the sync service into the card's status line and warning rows, and runs its
 * manual actions as coroutines. An action awaits the service, tells the result as a toast and
 * emits actionFinished(), or asks for the unlock dialog through askUnlock(); the dialog's answer
 * comes back through unlock() or unlockWithLastKey(), which both end in runUnlock(). The
 * controller and the service can each go away during a wait, so guarded pointers are checked after
 * it before either is used again.
 */
#include "profile/backup_card_controller.h"

#include "components/top_toast.h"
#include "crypto/journal_crypto.h"
#include "profile/ago_text.h"
#include "recovery/sync_recovery_codes.h"
#include "sync/sync_service.h"
#include "util/clock.h"
#include "util/next_emission.h"
#include "util/rewire.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// What the card tells of an unlock that ended so; empty when it says nothing. `typedCodes`: the
// input was recovery codes, not a key.
QString unlockToast(UnlockOutcome outcome, bool typedCodes)
{
    // Success is silent, except when only the held copy was opened: that is an unlock too, but the
    // person still has something to do. `typedCodes` changes the wording of codesReplaced alone.
    switch (outcome) {
    case UnlockOutcome::unlocked: return {};
    case UnlockOutcome::unlockedHeldCopy:
        return u"连不上服务器，先用本机存着的备份解锁了：联网后再「从云端恢复」一次，核对恢复码是不是最新的"_s;
    case UnlockOutcome::wrongKey: return u"密钥不对，解锁失败"_s;
    case UnlockOutcome::codesReplaced:
        return typedCodes ? u"这套恢复码已被新生成的换掉，打不开云端现在的备份：请用最新的恢复码解锁"_s
                          : u"这把密钥已被新生成的恢复码换掉，打不开云端现在的备份：请用最新的恢复码解锁"_s;
    case UnlockOutcome::cloudNotReachable: return u"连不上服务器，没能用云端最新的备份核对这把密钥：联网后再试一次"_s;
    }
    return {};
}

} // namespace

BackupCardController::BackupCardController(QObject* parent) : QObject(parent) {}

// Defined here because the unique_ptr needs the complete SyncRecoveryCodes to destroy it, and the
// header only declares that class.
BackupCardController::~BackupCardController() = default;

SyncService* BackupCardController::sync() const { return _sync; }

void BackupCardController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &BackupCardController::changed))
        return;
    // The code source is bound to one service, so it is replaced along with it. A pointer handed
    // out by recoveryCodes() ends here; changed() below makes bindings fetch the new one.
    _codes = sync ? std::make_unique<SyncRecoveryCodes>(*sync) : nullptr;
    if (sync) {
        // These two states have signals of their own, and each refreshes all of the card's values.
        connect(sync, &SyncService::busyChanged, this, &BackupCardController::changed);
        connect(sync, &SyncService::pollHeldChanged, this, &BackupCardController::changed);
    }
    emit changed();
}

bool BackupCardController::signedIn() const { return _sync && _sync->isLoggedIn(); }

QString BackupCardController::agoText(qint64 ms, qint64 nowMs) { return veyra::agoText(ms, nowMs, u"尚未备份"_s); }

// The first case that applies wins: signed out, then waiting for the unlock, then for the restore,
// then the service's health, and only then the time of the last backup. A paused backup is
// therefore named even while the device is offline.
QString BackupCardController::statusLine() const
{
    if (!signedIn())
        return u"登录后自动备份"_s;
    if (_sync->pendingUnlock)
        return u"备份未解锁 · 自动备份暂停中"_s;
    if (_sync->restoreBlocked)
        return u"等待从云端恢复 · 自动备份暂停中"_s;
    const QString error = _sync->lastError.value_or(QString());
    // Only ok and syncing leave the switch and reach the backup time below; the other states
    // return their own line.
    switch (_sync->health()) {
    case SyncHealth::offline:
        return _sync->dirty ? u"离线中 · 改动已保存，联网后自动备份"_s : u"离线中 · 联网后自动备份"_s;
    case SyncHealth::serverDown: return u"暂时连不上服务器 · "_s + (error.isEmpty() ? u"未知原因"_s : error);
    case SyncHealth::authFailed: return u"登录已过期"_s;
    case SyncHealth::error: return u"备份未完成："_s + error;
    case SyncHealth::ok:
    case SyncHealth::syncing: break;
    }
    // Zero stands for no backup yet.
    if (_sync->backupAt != 0)
        return u"上次备份 "_s + agoText(_sync->backupAt, Clock::current().nowMs());
    return u"还没有备份记录"_s;
}

// Unknown while the cloud copy is not read here, and new codes could not be made then; said
// more pressingly while no keyring keeps the key.
bool BackupCardController::noRecoveryCodes() const { return codesToMake() && _sync->secretsRemembered(); }
bool BackupCardController::keyNotKept() const { return codesToMake() && !_sync->secretsRemembered(); }
// noRecoveryCodes() and keyNotKept() split this by whether secrets are remembered, so at most one
// of them is true. codesElsewhere() needs cloudCodesLocked, which is ruled out here, so it never
// joins them.
bool BackupCardController::codesToMake() const
{
    // signedIn() has to come first: it also establishes that the service exists before the rest
    // reads it.
    return signedIn() && !_sync->hasRecoveryCodes() && !_sync->pendingUnlock && !_sync->restoreBlocked
           && !_sync->cloudCodesLocked;
}
bool BackupCardController::codesElsewhere() const
{
    return signedIn() && _sync->cloudCodesLocked && !_sync->pendingUnlock && !_sync->restoreBlocked;
}
bool BackupCardController::restoreBlocked() const { return signedIn() && _sync->restoreBlocked; }
bool BackupCardController::pendingUnlock() const { return signedIn() && _sync->pendingUnlock; }
bool BackupCardController::restoreAwaited() const { return restoreBlocked() && !_sync->pendingUnlock; }
bool BackupCardController::pushHeld() const { return signedIn() && _sync->pushHeld; }
bool BackupCardController::actionsEnabled() const { return signedIn() && _sync->acceptsActions(); }
RecoveryCodeSource* BackupCardController::recoveryCodes() const { return _codes.get(); }
bool BackupCardController::mayStartRestore() const { return _sync && _sync->acceptsActions(); }

// The tasks start when called and run on without being awaited; callers learn of the end by signal
// or toast.
void BackupCardController::backupNow() { (void)runBackup(); }
void BackupCardController::restoreFromCloud() { (void)runRestore(); }
void BackupCardController::rebuildFromLocal() { (void)runRebuild(); }

void BackupCardController::unlockFromStored()
{
    if (!_sync)
        return;
    // No value and an empty text both mean that no locked journal is held here.
    const std::optional<QString> locked = _sync->lockedJournalCipher();
    // Nothing held here, yet the cloud copy is sealed under the account's codes: the unlock
    // fetches it.
    if (_sync->cloudCodesLocked && (!locked || locked->isEmpty())) {
        (void)askUnlock(QString(), false);
        return;
    }
    if (!locked || locked->isEmpty()) {
        showTopToast(u"没有待解锁的备份，先用「从云端恢复」"_s);
        emit actionFinished();
        return;
    }
    (void)askUnlock(*locked, false);
}

void BackupCardController::unlock(const QString& input, const QString& lockedText, bool completeRestore)
{
    // Blank input never reaches the service, but the action still counts as ended for whoever
    // waits for it.
    if (input.trimmed().isEmpty()) {
        emit actionFinished();
        return;
    }
    (void)runUnlock(input, lockedText, completeRestore);
}

void BackupCardController::unlockWithLastKey(const QString& lockedText, bool completeRestore)
{
    (void)runUnlockWithLastKey(lockedText, completeRestore);
}

QCoro::Task<void> BackupCardController::runBackup()
{
    // A pointer of its own, as setSync() may change `_sync` during the wait; the action stays with
    // the service it began on.
    QPointer<SyncService> sync = _sync;
    if (!sync || !sync->acceptsActions())
        co_return;
    const QPointer<BackupCardController> self(this);
    const bool ok = co_await sync->backupNow();
    // The service is checked as well as the card, because its lastError is read below.
    if (!self || !sync)
        co_return;
    if (!ok)
        showTopToast(u"备份未完成："_s + sync->lastError.value_or(u"这次没有上传"_s));
    emit actionFinished();
}

QCoro::Task<void> BackupCardController::runRestore()
{
    QPointer<SyncService> sync = _sync;
    if (!sync || !sync->acceptsActions())
        co_return;
    const QPointer<BackupCardController> self(this);
    const RestoreOutcome outcome = co_await sync->restoreFromCloud();
    if (!self)
        co_return;
    // Refers into `outcome`, which lives in the coroutine's frame and so outlasts the wait for
    // askUnlock() below.
    const RestoreResult& result = outcome.result;
    if (outcome.kind == RestoreOutcome::Kind::noCloudCopy)
        showTopToast(u"云端还没有备份"_s);
    else if (outcome.kind == RestoreOutcome::Kind::failed)
        showTopToast(u"恢复未完成，请稍后再试"_s);
    else if (result.sharedLocked && !result.lockedJournal)
        showTopToast(u"云端备份已加密，需要恢复码才能恢复"_s);
    else if (result.lockedJournal) {
        // With the shared part locked too, the whole restore runs again once the key is back.
        co_await askUnlock(*result.lockedJournal, result.sharedLocked);
        // No actionFinished() here: the action goes on in the dialog, and unlock() or runUnlock()
        // reports its end.
        co_return;
    }
    emit actionFinished();
}

QCoro::Task<void> BackupCardController::runRebuild()
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    const QPointer<BackupCardController> self(this);
    const bool ok = co_await sync->rebuildCloudFromLocal();
    if (!self)
        co_return;
    if (!ok)
        showTopToast(u"重建没有成功，稍后再试"_s);
    emit actionFinished();
}

// The text is taken by value, since the coroutine may still need it after the caller's string is
// gone.
QCoro::Task<void> BackupCardController::askUnlock(QString lockedText, bool completeRestore)
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    const QPointer<BackupCardController> self(this);
    // Only whether a key was kept goes out with the signal; runUnlockWithLastKey() reads the key
    // itself again if the person chooses it.
    const bool lastKeyKept = !(co_await sync->lastJournalKey()).isEmpty();
    if (self)
        emit unlockRequested(lockedText, lastKeyKept, completeRestore);
}

QCoro::Task<void> BackupCardController::runUnlockWithLastKey(QString lockedText, bool completeRestore)
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    const QPointer<BackupCardController> self(this);
    const QString lastKey = co_await sync->lastJournalKey();
    if (!self)
        co_return;
    co_await runUnlock(lastKey, lockedText, completeRestore);
}

QCoro::Task<void> BackupCardController::runUnlock(QString input, QString lockedText, bool completeRestore)
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    const QPointer<BackupCardController> self(this);
    const UnlockOutcome outcome = co_await sync->unlockCloudJournal(input, lockedText);
    if (!self || !sync)
        co_return;
    // Opening the held copy counts as unlocked, so with `completeRestore` its toast is shown and
    // the restore still follows.
    const bool unlocked = outcome == UnlockOutcome::unlocked || outcome == UnlockOutcome::unlockedHeldCopy;
    if (const QString told = unlockToast(outcome, JournalCrypto::looksLikeRecoveryCodes(input)); !told.isEmpty())
        showTopToast(told);
    if (unlocked && completeRestore) {
        // The key is known now: the restore goes through, or ends as the card shows. A round the
        // unlock set off would make it refuse, so it waits for that round to end.
        while (sync && sync->isBusy())
            co_await nextEmission(sync.data(), &SyncService::busyChanged);
        // The wait also ends when the service is destroyed, so both pointers are checked again
        // before the restore.
        if (!self || !sync)
            co_return;
        (void)co_await sync->restoreFromCloud();
        // The result of the restore is not told in a toast; the check only guards the signal
        // below.
        if (!self)
            co_return;
    }
    emit actionFinished();
}

} // namespace veyra

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace veyra {

class RecoveryCodeSource;
class SyncService;
class SyncRecoveryCodes;

// The backup card of "我的": one line on how the encrypted cloud backup stands, the warnings that
// keep it from working and its manual actions. Every outcome is a toast or a request to open the
// unlock dialog; results that arrive after the card has gone are dropped.
class BackupCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_MOC_INCLUDE("recovery/recovery_codes.h")
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    // The warning rows, each shown only while signed in.
    Q_PROPERTY(bool noRecoveryCodes READ noRecoveryCodes NOTIFY changed)
    Q_PROPERTY(bool restoreBlocked READ restoreBlocked NOTIFY changed)
    Q_PROPERTY(bool pendingUnlock READ pendingUnlock NOTIFY changed)
    // The backup waits for the restore alone: while it also waits for the unlock, that comes first
    // and is the one step the card asks for.
    Q_PROPERTY(bool restoreAwaited READ restoreAwaited NOTIFY changed)
    // After a reset of the local data: nothing is pushed until the person backs up or restores.
    Q_PROPERTY(bool pushHeld READ pushHeld NOTIFY changed)
    // No keyring keeps the backup's key past this run: nothing is backed up until codes exist.
    Q_PROPERTY(bool keyNotKept READ keyNotKept NOTIFY changed)
    // The account has recovery codes that this device has not unlocked with, and no other row
    // offers the unlock or the restore: "解锁备份" is offered, never new codes, which would
    // replace them.
    Q_PROPERTY(bool codesElsewhere READ codesElsewhere NOTIFY changed)
    // "立即备份" and "从云端恢复".
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    // What the recovery-code flow makes its codes with.
    Q_PROPERTY(veyra::RecoveryCodeSource* recoveryCodes READ recoveryCodes NOTIFY changed)

public:
    explicit BackupCardController(QObject* parent = nullptr);
    ~BackupCardController() override;

    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] bool noRecoveryCodes() const;
    [[nodiscard]] bool restoreBlocked() const;
    [[nodiscard]] bool pendingUnlock() const;
    [[nodiscard]] bool restoreAwaited() const;
    [[nodiscard]] bool pushHeld() const;
    [[nodiscard]] bool keyNotKept() const;
    [[nodiscard]] bool codesElsewhere() const;
    [[nodiscard]] bool actionsEnabled() const;
    [[nodiscard]] RecoveryCodeSource* recoveryCodes() const;

    // A time in ms since the epoch as "刚刚", "5 分钟前", …; "尚未备份" below 1.
    [[nodiscard]] static QString agoText(qint64 ms, qint64 nowMs);

    // While a round runs, the restore does nothing; ask before calling it.
    [[nodiscard]] Q_INVOKABLE bool mayStartRestore() const;

    Q_INVOKABLE void backupNow();
    // After "恢复" in the confirmation.
    Q_INVOKABLE void restoreFromCloud();
    // After "确认重建" in the confirmation.
    Q_INVOKABLE void rebuildFromLocal();
    Q_INVOKABLE void unlockFromStored();
    // The unlock dialog closed with the typed text; blank does nothing.
    Q_INVOKABLE void unlock(const QString& input, const QString& lockedText, bool completeRestore);
    // The unlock dialog closed with the choice of the key this machine kept from its last sign-in.
    Q_INVOKABLE void unlockWithLastKey(const QString& lockedText, bool completeRestore);

signals:
    void changed();
    // Open the unlock dialog for this locked journal, with an empty field; `lastKeyKept` offers the
    // key this machine kept from its last sign-in as a choice of its own. The key stays here.
    void unlockRequested(const QString& lockedText, bool lastKeyKept, bool completeRestore);
    // An action has ended (for the tests and the pictures, which wait for it).
    void actionFinished();

private:
    // No codes are known for the account, anywhere: making them is what the card offers.
    [[nodiscard]] bool codesToMake() const;

    QCoro::Task<void> runBackup();
    QCoro::Task<void> runRestore();
    QCoro::Task<void> runRebuild();
    QCoro::Task<void> askUnlock(QString lockedText, bool completeRestore);
    QCoro::Task<void> runUnlock(QString input, QString lockedText, bool completeRestore);
    QCoro::Task<void> runUnlockWithLastKey(QString lockedText, bool completeRestore);

    QPointer<SyncService> _sync;
    std::unique_ptr<SyncRecoveryCodes> _codes;
};

} // namespace veyra

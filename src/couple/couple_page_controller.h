#pragma once

#include "couple/account_form_controller.h"
#include "couple/unbound_view_controller.h"
#include "sync/sync_service.h"
#include "util/delay_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace veyra {

// The rules of the couple page: which view the session calls for, the own bind code asked for
// without a tap, the one prompt to compare the pairing fingerprint after a pairing, and unbinding.
// An embedded page only renders: it asks the server nothing and prompts for nothing.
class CouplePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // "account", "unbound" or "bound".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    // The unbound view's rules, kept by the page so a typed code outlives that view.
    Q_PROPERTY(veyra::UnboundViewController* unbound READ unbound CONSTANT)
    // The sign-in card's rules, kept by the page: the sign-up's end, which opens the recovery-code
    // set-up, comes after the card has given way to the next view.
    Q_PROPERTY(veyra::AccountFormController* account READ account CONSTANT)
    // What the fingerprint guide asks to compare: the same label and value as the overview's line.
    Q_PROPERTY(veyra::PairFingerprintController* verification READ verification CONSTANT)

public:
    explicit CouplePageController(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool embedded() const { return _embedded; }
    void setEmbedded(bool embedded);
    [[nodiscard]] QString view() const;
    [[nodiscard]] UnboundViewController* unbound() { return &_unbound; }
    [[nodiscard]] AccountFormController* account() { return &_account; }
    [[nodiscard]] PairFingerprintController* verification() { return &_verification; }

    // The page's first frame is on screen: from now on it asks for the own code.
    Q_INVOKABLE void start();
    // The guide's "一致，继续".
    Q_INVOKABLE void confirmFingerprint();
    // The unbind dialog's "解绑".
    Q_INVOKABLE void unbind();

    // The fingerprint the guide was last opened for in this run, by any page.
    [[nodiscard]] static QString lastPromptedFingerprint();
    static void resetLastPromptedFingerprint();

signals:
    void syncChanged();
    void embeddedChanged();
    void viewChanged();
    // Open the guide: this pairing fingerprint is new in the run. The guide shows `verification`.
    void fingerprintPromptWanted(const QString& fingerprint);
    // A new account holds no recovery codes: their set-up opens on the page's navigation.
    void recoverySetupWanted();

private:
    void onSyncChanged();
    void maybePromptFingerprint();

    QPointer<SyncService> _sync;
    UnboundViewController _unbound;
    AccountFormController _account;
    PairFingerprintController _verification;
    std::unique_ptr<DelayTimer> _promptTimer;
    bool _embedded = false;
    bool _started = false;
    QString _view;
};

} // namespace veyra

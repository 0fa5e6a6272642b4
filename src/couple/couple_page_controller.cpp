/*
 * Decides what the couple page shows and asks for as the engine's state changes. Each change
 * recomputes the view name, may schedule the fingerprint guide and, once start() has run, asks for
 * the own bind code again. The embedded flag has to be set before start(), which does nothing on
 * an embedded page. The three child controllers work on the same engine as the page.
 */
#include "couple/couple_page_controller.h"

#include "couple/account_keys.h"
#include "util/rewire.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// One value for the whole process and kept in memory only: a second page does not prompt again,
// but a restart may.
QString& lastPrompted()
{
    static QString value;
    return value;
}

} // namespace

CouplePageController::CouplePageController(DelayTimers& timers, QObject* parent)
    : QObject(parent), _account(timers), _promptTimer(timers.create())
{
    connect(&_account, &AccountFormController::recoverySetupWanted, this, &CouplePageController::recoverySetupWanted);
}

QString CouplePageController::lastPromptedFingerprint() { return lastPrompted(); }

void CouplePageController::resetLastPromptedFingerprint() { lastPrompted().clear(); }

void CouplePageController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &CouplePageController::onSyncChanged))
        return;
    // The children get the engine before syncChanged, so a handler that reads them finds the new
    // one.
    _unbound.setSync(sync);
    _account.setSync(sync);
    _verification.setSync(sync);
    emit syncChanged();
    onSyncChanged();
}

void CouplePageController::setEmbedded(bool embedded)
{
    if (_embedded == embedded)
        return;
    _embedded = embedded;
    emit embeddedChanged();
}

QString CouplePageController::view() const
{
    if (!_sync || !_sync->isLoggedIn())
        return u"account"_s;
    return _sync->status == CoupleStatus::bound ? u"bound"_s : u"unbound"_s;
}

void CouplePageController::start()
{
    if (_embedded || _started)
        return;
    _started = true;
    _unbound.ensureCode();
}

void CouplePageController::onSyncChanged()
{
    const QString now = view();
    // The stored name is the last one announced. It starts empty, which view() never returns, so
    // the first run announces the view.
    if (now != _view) {
        _view = now;
        emit viewChanged();
    }
    maybePromptFingerprint();
    // The engine's changes are the page's dependencies: the unbound view asks again, at most once
    // per quiet period.
    if (_started)
        _unbound.ensureCode();
}

void CouplePageController::maybePromptFingerprint()
{
    if (_embedded || !_sync || !_sync->isLoggedIn() || _sync->status != CoupleStatus::bound || _sync->pairFpConfirmed()
        || awaitsAccountKeys(*_sync))
        return;
    const QString fingerprint = _sync->pairingFingerprint();
    if (fingerprint.isEmpty() || fingerprint == lastPrompted() || _promptTimer->isActive())
        return;
    // After the frame, so the bound view is built under the dialog.
    _promptTimer->start(std::chrono::milliseconds(0), [this, fingerprint] {
        // Recorded as the guide opens, not when scheduled, so a prompt that never ran does not
        // count. Writing it before the signal keeps an engine change during the handler from
        // scheduling the same prompt again.
        lastPrompted() = fingerprint;
        emit fingerprintPromptWanted(fingerprint);
    });
}

void CouplePageController::confirmFingerprint()
{
    if (_sync)
        (void)_sync->confirmPairFingerprint();
}

void CouplePageController::unbind()
{
    if (_sync)
        (void)_sync->unbind();
}

} // namespace veyra

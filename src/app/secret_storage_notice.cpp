#include "app/secret_storage_notice.h"

#include "sync/sync_service.h"

namespace veyra {

SecretStorageNotice::SecretStorageNotice(SyncService& sync, Show show, QObject* parent)
    : QObject(parent), _sync(sync), _show(std::move(show))
{
    connect(&_sync, &SyncService::changed, this, &SecretStorageNotice::showWhenDue);
}

void SecretStorageNotice::windowShown()
{
    _windowShown = true;
    showWhenDue();
}

void SecretStorageNotice::showWhenDue()
{
    // Without a session nothing of the person's waits for the keyring: a person signed out hears
    // of it when a sign-in cannot be kept.
    if (_said || !_windowShown || _sync.secretsRemembered() || !_sync.isLoggedIn())
        return;
    _said = true;
    _show(_sync.secretStorageNotice());
}

} // namespace veyra

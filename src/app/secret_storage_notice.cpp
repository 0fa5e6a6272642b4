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
    if (_said || !_windowShown || _sync.secretsRemembered())
        return;
    _said = true;
    _show(_sync.secretStorageNotice());
}

} // namespace veyra

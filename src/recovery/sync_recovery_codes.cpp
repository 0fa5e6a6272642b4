/*
 * Adapts the sync service to the source the recovery flow expects; both calls allow for a service
 * that is absent or already destroyed.
 */
#include "recovery/sync_recovery_codes.h"

#include "sync/sync_exception.h"
#include "sync/sync_service.h"

using namespace Qt::StringLiterals;

namespace veyra {

SyncRecoveryCodes::SyncRecoveryCodes(SyncService& sync, QObject* parent) : RecoveryCodeSource(parent), _sync(&sync) {}

// Codes the account has elsewhere count: new ones would replace them.
bool SyncRecoveryCodes::hasRecoveryCodes() const
{
    return _sync && (_sync->hasRecoveryCodes() || _sync->cloudCodesLocked);
}

QCoro::Task<QStringList> SyncRecoveryCodes::generateRecoveryCodes()
{
    const QPointer<SyncService> sync = _sync;
    if (!sync)
        throw SyncException(u"同步服务不可用"_s, SyncErrorKind::other);
    // A SyncException from the service passes through the co_await to the caller.
    co_return co_await sync->generateRecoveryCodes();
}

} // namespace veyra

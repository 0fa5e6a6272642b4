/*
 * Adapts the sync engine to the two interfaces that the views use, one for comments and one for
 * recovery codes. Both adapters hold the engine through a QPointer without owning it, so each call
 * first tests whether it still exists. Without it, reads give empty results, adding a comment
 * returns an error text and generating codes throws.
 */
#include "sync_view_sources.h"

#include "sync/sync_exception.h"
#include "sync/sync_service.h"

using namespace Qt::StringLiterals;

namespace veyra {

namespace {

const QString unavailable = u"同步服务不可用"_s;

} // namespace

SyncPartnerComments::SyncPartnerComments(SyncService& sync, QObject* parent)
    : PartnerComments(parent),
      _sync(&sync)
{
    // Signal to signal: views connected to this object hear of engine changes without knowing the
    // engine.
    connect(&sync, &SyncService::changed, this, &PartnerComments::changed);
}

QList<CoupleComment> SyncPartnerComments::myCommentsFor(const QString& targetId, const QString& targetKind) const
{
    return _sync ? _sync->myCommentsFor(targetId, targetKind) : QList<CoupleComment>();
}

QCoro::Task<QString> SyncPartnerComments::addComment(QString displayTitle, QString targetId, QString targetKind,
                                                     std::optional<QString> emoji, QString text)
{
    // A local copy, tested again after the wait: the engine may be destroyed meanwhile, and the
    // member is not read after resuming.
    const QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return unavailable;
    co_await sync->addComment(std::move(displayTitle), std::move(targetId), std::move(targetKind), std::move(emoji),
                              std::move(text));
    // The engine reports the outcome of its last operation in lastError.
    co_return sync ? sync->lastError.value_or(QString()) : QString();
}

SyncRecoveryCodes::SyncRecoveryCodes(SyncService& sync, QObject* parent)
    : RecoveryCodeSource(parent),
      _sync(&sync)
{
}

bool SyncRecoveryCodes::hasRecoveryCodes() const
{
    return _sync && _sync->hasRecoveryCodes();
}

QCoro::Task<QStringList> SyncRecoveryCodes::generateRecoveryCodes()
{
    const QPointer<SyncService> sync = _sync;
    if (!sync)
        throw SyncException(unavailable, SyncErrorKind::other);
    co_return co_await sync->generateRecoveryCodes();
}

} // namespace veyra

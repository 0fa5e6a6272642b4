#include "partner/sync_partner_comments.h"

#include "sync/sync_service.h"
#include "theme/app_services.h"

using namespace Qt::StringLiterals;

namespace veyra {

SyncPartnerComments::SyncPartnerComments(SyncService& sync, QObject* parent)
    : PartnerComments(parent),
      _sync(&sync)
{
    connect(&sync, &SyncService::changed, this, &PartnerComments::changed);
}

SyncPartnerComments* SyncPartnerComments::create(QQmlEngine* qmlEngine, QJSEngine*)
{
    return new SyncPartnerComments(*AppServices::create(qmlEngine, nullptr)->sync());
}

QList<CoupleComment> SyncPartnerComments::myCommentsFor(const QString& targetId, const QString& targetKind) const
{
    return _sync ? _sync->myCommentsFor(targetId, targetKind) : QList<CoupleComment>();
}

bool SyncPartnerComments::partnerUnverified() const { return _sync && _sync->partner && !_sync->partner->verified; }

QCoro::Task<QString> SyncPartnerComments::addComment(QString displayTitle, QString targetId, QString targetKind,
                                                     std::optional<QString> emoji, QString text)
{
    const QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return partnerCommentsUnavailable();
    co_await sync->addComment(std::move(displayTitle), std::move(targetId), std::move(targetKind), std::move(emoji),
                              std::move(text));
    // The engine reports the outcome of its last operation in lastError.
    co_return sync ? sync->lastError.value_or(QString()) : QString();
}

} // namespace veyra

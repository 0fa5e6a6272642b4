#include "partner/sync_partner_comments.h"

#include "sync/sync_service.h"
#include "theme/app_services.h"

using namespace Qt::StringLiterals;

namespace veyra {

SyncPartnerComments::SyncPartnerComments(SyncService& sync, QObject* parent) : PartnerComments(parent), _sync(&sync)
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

bool SyncPartnerComments::partnerUnverified() const { return _sync && _sync->partnerUnverified(); }

QCoro::Task<QString> SyncPartnerComments::addComment(QString displayTitle, QString targetId, QString targetKind,
                                                     std::optional<QString> emoji, QString text)
{
    const QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return partnerCommentsUnavailable();
    // A comment that came back stored went through (the engine puts it first), whatever a sync
    // cycle run meanwhile wrote into lastError; otherwise the error the engine holds afterwards is
    // this call's, not one left from before, and a call ended without a word still failed.
    sync->lastError.reset();
    const QString firstBefore = sync->comments.isEmpty() ? QString() : sync->comments.first().id;
    co_await sync->addComment(std::move(displayTitle), std::move(targetId), std::move(targetKind), std::move(emoji),
                              std::move(text));
    if (!sync)
        co_return partnerCommentsUnavailable();
    if (!sync->comments.isEmpty() && sync->comments.first().id != firstBefore)
        co_return QString();
    if (sync->lastError && !sync->lastError->isEmpty())
        co_return *sync->lastError;
    co_return u"请稍后再试"_s;
}

} // namespace veyra

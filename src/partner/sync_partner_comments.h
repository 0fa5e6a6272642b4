#pragma once

#include "partner/partner_comments.h"

#include <QPointer>

class QQmlEngine;
class QJSEngine;

namespace veyra {

class SyncService;

// The partner-item views' comments, served by the live sync engine; QML reads the engine's one
// as the singleton `CommentSource`.
class SyncPartnerComments final : public veyra::PartnerComments {
    Q_OBJECT
    QML_NAMED_ELEMENT(CommentSource)
    QML_SINGLETON

public:
    explicit SyncPartnerComments(SyncService& sync, QObject* parent = nullptr);
    // Over the sync engine of the services attached to the engine.
    static SyncPartnerComments* create(QQmlEngine* qmlEngine, QJSEngine*);

    [[nodiscard]] QList<CoupleComment> myCommentsFor(const QString& targetId, const QString& targetKind) const override;
    [[nodiscard]] bool partnerUnverified() const override;
    QCoro::Task<QString> addComment(QString displayTitle, QString targetId, QString targetKind,
                                    std::optional<QString> emoji, QString text) override;

private:
    QPointer<SyncService> _sync;
};

} // namespace veyra

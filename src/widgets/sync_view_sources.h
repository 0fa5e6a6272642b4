#pragma once

#include "partner_comments.h"
#include "recovery_codes.h"

#include <QPointer>

namespace veyra {

class SyncService;

// The partner-item views' comments, served by the live sync engine.
class SyncPartnerComments final : public PartnerComments {
    Q_OBJECT

public:
    explicit SyncPartnerComments(SyncService& sync, QObject* parent = nullptr);

    [[nodiscard]] QList<CoupleComment> myCommentsFor(const QString& targetId, const QString& targetKind) const override;
    QCoro::Task<QString> addComment(QString displayTitle, QString targetId, QString targetKind,
                                    std::optional<QString> emoji, QString text) override;

private:
    QPointer<SyncService> _sync;
};

// The recovery-code flow's codes, made by the live sync engine.
class SyncRecoveryCodes final : public RecoveryCodeSource {
    Q_OBJECT

public:
    explicit SyncRecoveryCodes(SyncService& sync, QObject* parent = nullptr);

    [[nodiscard]] bool hasRecoveryCodes() const override;
    QCoro::Task<QStringList> generateRecoveryCodes() override;

private:
    QPointer<SyncService> _sync;
};

} // namespace veyra

#pragma once

#include "recovery/recovery_codes.h"

#include <QPointer>

namespace veyra {

class SyncService;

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

#pragma once

#include "recovery/recovery_codes.h"

#include "sync/sync_service.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The recovery-code flow's codes, made by the live sync engine; a screen makes one over
// Services.sync to hand to RecoveryFlow.
class SyncRecoveryCodes : public veyra::RecoveryCodeSource {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)

public:
    explicit SyncRecoveryCodes(QObject* parent = nullptr) : RecoveryCodeSource(parent) {}
    explicit SyncRecoveryCodes(SyncService& sync, QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync)
    {
        if (_sync == sync)
            return;
        _sync = sync;
        emit syncChanged();
    }

    [[nodiscard]] bool hasRecoveryCodes() const override;
    QCoro::Task<QStringList> generateRecoveryCodes() override;

signals:
    void syncChanged();

private:
    QPointer<SyncService> _sync;
};

} // namespace veyra

#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class SyncService;

// The couple card of "我的": the pairing with the partner and when the last sync ran.
class CoupleCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    Q_PROPERTY(bool bound READ bound NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // The partner's picture while bound and its file exists; empty otherwise.
    Q_PROPERTY(QString partnerPicture READ partnerPicture NOTIFY changed)

public:
    explicit CoupleCardController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool bound() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString partnerPicture() const;

    // The last sync at `ms` seen at `nowMs`: "尚未同步" before the first one.
    [[nodiscard]] static QString lastSyncText(qint64 ms, qint64 nowMs);

signals:
    void changed();

private:
    QPointer<SyncService> _sync;
};

} // namespace veyra

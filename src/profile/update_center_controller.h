#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class SyncService;

// The update centre sheet: the current version, the switch of the silent check at start and the
// manual check. A found version is handed to the new-version dialog through `updateFound`; the
// check counts as running until that flow has ended.
class UpdateCenterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("sync/sync_service.h")
    // Whose preferences hold the switch.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY changed)
    // The version as the settings card shows it, without the build number.
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY changed)
    // The switch's stored value has been read.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)

public:
    // A build without a sync server has nowhere to ask.
    static inline const QString noServerText = QStringLiteral("未配置更新服务器，无法检查更新");

    explicit UpdateCenterController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const;
    void setSync(SyncService* sync);
    [[nodiscard]] static QString version();
    [[nodiscard]] bool autoUpdate() const { return _autoUpdate; }
    // Shows the new value at once and stores it; a failed write keeps the shown value.
    void setAutoUpdate(bool on);
    [[nodiscard]] bool loaded() const { return _loaded; }
    [[nodiscard]] bool checking() const { return _checking; }

    // One manual check; ignored while one runs.
    Q_INVOKABLE void check();
    // The new-version flow that `updateFound` opened has ended.
    Q_INVOKABLE void flowEnded();

signals:
    void changed();
    void updateFound(const QVariantMap& reply);

private:
    QCoro::Task<void> runCheck();
    void setChecking(bool checking);

    QPointer<SyncService> _sync;
    bool _autoUpdate = true;
    bool _loaded = false;
    bool _checking = false;
};

} // namespace veyra

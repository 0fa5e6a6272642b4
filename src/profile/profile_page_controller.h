#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace veyra {

class AppServices;

// What the profile page does itself: the build information, clearing the cache and going back
// to the initial data.
class ProfilePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("theme/app_services.h")
    Q_PROPERTY(veyra::AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // The application's version, "…" while it is not known.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // "v1.2.3 (136)", "…" while the version is not known.
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)

public:
    // The application as the platform reports it; empty texts where it reports nothing.
    struct AppInfo {
        QString packageName;
        QString version;
        QString buildNumber;
    };
    // The machine as the operating system reports it; empty texts where it reports nothing.
    struct SystemInfo {
        QString productName;
        QString kernel;
        QString cpuArchitecture;
        QString buildArchitecture;
        QString hostName;
    };

    explicit ProfilePageController(QObject* parent = nullptr);

    [[nodiscard]] AppServices* services() const;
    void setServices(AppServices* services);

    [[nodiscard]] static AppInfo appInfo();
    [[nodiscard]] static SystemInfo systemInfo();
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString versionLine() const;

    // The build information, each {label, value}, in the dialog's order. Lines whose source
    // reported nothing are left out.
    [[nodiscard]] static QVariantList buildLines(const AppInfo& app, const QString& storage, const SystemInfo& system,
                                                 bool dark, std::optional<QString> signedInAs);
    [[nodiscard]] Q_INVOKABLE QVariantList buildLines() const;

    // Empties the couple board's kept comments and messages and the unread counts.
    Q_INVOKABLE void clearCaches();
    // Empties the document after both confirmations. Everything it held gets a tombstone, so no
    // merge brings it back, and pushing is held: the cloud copy stays as it was until the
    // person backs up or restores from the cloud.
    Q_INVOKABLE void restoreInitialData();

signals:
    void servicesChanged();

private:
    QPointer<AppServices> _services;
};

} // namespace veyra

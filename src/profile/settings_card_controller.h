#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

class AppServices;
class WindowsShell;

// The switches and summaries of the settings card on "我的". Each switch shows the value its
// owner stored, read once when the services are given, and a change writes through that owner:
// dark mode through the ThemeStore, the location setting through the weather service, start with
// login, glass and tray through the desktop shell. The card itself stores nothing.
class SettingsCardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("theme/app_services.h")
    Q_PROPERTY(veyra::AppServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // "自定义背景"'s line, after the background preferences.
    Q_PROPERTY(QString backgroundSubtitle READ backgroundSubtitle NOTIFY appearanceChanged)
    // Follows the ThemeStore, which notifies once the choice is stored.
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY appearanceChanged)
    // 0 "清晰", 1 "标准", 2 "通透", whether the glass is on or off.
    Q_PROPERTY(int glassStrength READ glassStrength NOTIFY appearanceChanged)
    Q_PROPERTY(bool preciseWeather READ preciseWeather NOTIFY switchesChanged)
    // The three desktop switches can be used only once their stored values are read, which
    // needs the desktop shell.
    Q_PROPERTY(bool desktopLoaded READ desktopLoaded NOTIFY switchesChanged)
    Q_PROPERTY(bool launchAtStartup READ launchAtStartup NOTIFY switchesChanged)
    Q_PROPERTY(bool glass READ glass NOTIFY switchesChanged)
    // Says so when the desktop cannot show glass, which then has no effect; follows the desktop.
    Q_PROPERTY(QString glassSubtitle READ glassSubtitle NOTIFY switchesChanged)
    Q_PROPERTY(bool minimizeToTray READ minimizeToTray NOTIFY switchesChanged)
    // The desktop shows a tray to hide into; without one, closing the window quits.
    Q_PROPERTY(bool trayAvailable READ trayAvailable NOTIFY switchesChanged)
    Q_PROPERTY(QString minimizeToTraySubtitle READ minimizeToTraySubtitle NOTIFY switchesChanged)
    // "AI 助手"'s line, after the AI settings last read.
    Q_PROPERTY(QString aiSubtitle READ aiSubtitle NOTIFY aiChanged)

public:
    explicit SettingsCardController(QObject* parent = nullptr);

    [[nodiscard]] AppServices* services() const;
    void setServices(AppServices* services);

    [[nodiscard]] QString backgroundSubtitle() const;
    [[nodiscard]] bool darkMode() const;
    [[nodiscard]] int glassStrength() const;
    [[nodiscard]] bool preciseWeather() const { return _preciseWeather; }
    [[nodiscard]] bool desktopLoaded() const { return _desktopLoaded; }
    [[nodiscard]] bool launchAtStartup() const { return _launchAtStartup; }
    [[nodiscard]] bool glass() const { return _glass; }
    [[nodiscard]] QString glassSubtitle() const;
    [[nodiscard]] bool minimizeToTray() const { return _minimizeToTray; }
    [[nodiscard]] bool trayAvailable() const { return _trayAvailable; }
    [[nodiscard]] QString minimizeToTraySubtitle() const;
    [[nodiscard]] QString aiSubtitle() const { return _aiSubtitle; }

    // The line of "自定义背景": the picture's share of the blend while one is shown.
    [[nodiscard]] static QString backgroundText(bool enabled, const QString& path, double opacity);
    [[nodiscard]] static QString aiText(bool enabled, bool configured, const QString& model);

    Q_INVOKABLE void setDarkMode(bool dark);
    Q_INVOKABLE void setGlassStrength(int strength);
    // The tick of a choice, for entries that open something.
    Q_INVOKABLE static void selectionFeedback();
    Q_INVOKABLE void setPreciseWeather(bool precise);
    Q_INVOKABLE void setLaunchAtStartup(bool launch);
    Q_INVOKABLE void setGlass(bool glass);
    Q_INVOKABLE void setMinimizeToTray(bool minimize);
    // Reads the AI settings again (after their sheet closed).
    Q_INVOKABLE void refreshAi();

signals:
    void servicesChanged();
    void appearanceChanged();
    void switchesChanged();
    void aiChanged();

private:
    void readDesktop();
    // Shows the new value of a desktop switch; the shell to write it through, or null (and
    // nothing shown) while the stored values are not read.
    WindowsShell* showDesktopChange(bool& shown, bool value);
    QCoro::Task<void> writePrecise(bool precise);
    QCoro::Task<void> loadAi();

    QPointer<AppServices> _services;
    QList<QMetaObject::Connection> _listeners;
    QMetaObject::Connection _glassListener;
    // The owners' defaults until their stored values are read.
    bool _preciseWeather = true;
    bool _desktopLoaded = false;
    bool _launchAtStartup = false;
    bool _glass = true;
    bool _glassAvailable = true;
    bool _minimizeToTray = true;
    bool _trayAvailable = true;
    QString _aiSubtitle;
};

} // namespace veyra

#pragma once

#include "platform/tray_icon.h"
#include "platform/window_effects.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace veyra {

class AutoStart;
class PrefsStore;

// The desktop side of the application window: the tray icon with its tooltip and menu, the glass
// background with its setting, start with login, the minimise-to-tray setting and the one-time hint
// of the first hide to the tray. The start-up wiring keeps one for the process.
class WindowsShell : public QObject {
    Q_OBJECT
    // True only while a see-through background is really applied to the window.
    Q_PROPERTY(bool glassEnabled READ glassEnabled NOTIFY glassEnabledChanged)
    // Whether the desktop can show glass now; without it the switch has no effect.
    Q_PROPERTY(bool glassAvailable READ glassAvailable NOTIFY glassAvailableChanged)
public:
    struct Facilities {
        TrayIcon& tray;
        WindowEffects& effects;
        AutoStart& autoStart;
        std::function<bool()> systemIsDark; // the desktop's own light or dark appearance
        QString trayIconPath;
        QString applicationName; // the platform's name of the application; "Veyra" when empty
        QString executablePath;  // resolved path of the running program
    };

    WindowsShell(PrefsStore& prefs, Facilities facilities);

    [[nodiscard]] bool glassEnabled() const { return _glassEnabled; }
    [[nodiscard]] bool glassAvailable() const { return _facilities.effects.isAvailable(); }
    [[nodiscard]] bool setupDone() const { return _setupDone; }

    // Once per process: keeps the callbacks, applies the stored glass setting and shows the tray.
    QCoro::Task<void> setup(std::function<void()> onQuit, std::function<void()> onShow, std::function<void()> onSync);

    // Applies the given value, else the stored one, else on; stores it. Applied again whenever the
    // desktop starts or stops being able to show it.
    void applyGlassFromPrefs(std::optional<bool> enabled = std::nullopt);
    void setGlassEnabled(bool value) { applyGlassFromPrefs(value); }
    [[nodiscard]] bool isGlassEnabled() const;

    // Stores the choice and tells the window; the window hides on close only when a tray exists.
    QCoro::Task<bool> setMinimizeToTray(bool value);
    [[nodiscard]] bool isMinimizeToTray() const;
    // At start: tells the window the stored choice (never more than the tray allows).
    QCoro::Task<void> applyMinimizeToTray();

    // Whether the desktop shows a tray, without which closing the window quits.
    [[nodiscard]] bool isTrayAvailable() const { return _facilities.tray.isAvailable(); }
    // Whether "立即同步" has anything to do: signed out, the tray menu leaves it out.
    void setSyncAvailable(bool available);

    bool setAutoStart(bool value);
    [[nodiscard]] bool isAutoStartEnabled() const;

    void hideToTray();
    void showFromTray();
    // True the first time only.
    bool takeTrayHintOnce();
    void quitNow();
    void onTrayMenuItemClick(const TrayMenuEntry& item);

    [[nodiscard]] static QList<TrayMenuEntry> trayMenu(bool withSync = true);

signals:
    void glassEnabledChanged();
    void glassAvailableChanged();

private:
    void menuEntryChosen(const QString& key);
    void setGlass(bool applied);

    PrefsStore& _prefs;
    Facilities _facilities;
    std::function<void()> _onQuit;
    std::function<void()> _onShow;
    std::function<void()> _onSync;
    QList<TrayMenuEntry> _menu;
    bool _glassEnabled = false;
    bool _setupDone = false;
    bool _syncAvailable = true;
};

} // namespace veyra

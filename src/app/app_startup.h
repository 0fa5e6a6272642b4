#pragma once

#include "app/first_frame_probe.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace veyra {

class AiQuickEntry;
class AiService;
class AppServices;
class AppStore;
class AppWiring;
class AutoStart;
class BackgroundIncubation;
class ClockChangeWatcher;
class ColorSchemePortal;
class DesktopCompositing;
class DeviceLocation;
class GraphicsDriverWarmUp;
class LauncherEntryProgress;
class MainWindowFrame;
class PostFrameSteps;
class PrefsStore;
class QuitGuard;
class ReminderScheduler;
class SaveBannerController;
class Reminders;
class SecretStore;
class SecretStorageNotice;
class SingleInstance;
class SleepWatcher;
class StartupUpdateCheck;
class BackgroundUpdate;
class SyncService;
class SystemTrayIcon;
class Theme;
class ThemeStore;
class TodaySource;
class TodayWeather;
class UiPrefs;
class UnsavedChanges;
class WeatherService;
class WidgetDialogLook;
class WindowEffects;
class WindowHost;
class WindowsShell;
class YesterdayOfferDesk;

// The start-up sequence of the application: loads the document and the display preferences,
// shows the root view with the shared services, and once its first frame is drawn prepares the
// rest in a fixed order (notifications, the sync engine, reminders, the listeners and callbacks
// between them, the desktop shell). It owns the services for the life of the process; on quit it
// stops the sync engine and makes the document durable before anything is destroyed, and a quit
// that would lose changes asks the person first.
class AppStartup : public QObject {
    Q_OBJECT

public:
    // `startedAtNs`: when the process started, on the steady clock, for the first-frame log.
    explicit AppStartup(std::int64_t startedAtNs, QObject* parent = nullptr);
    ~AppStartup() override;

    // Runs every step inside the event loop; ends the loop with exit code 1 when the root view
    // could not be loaded.
    QCoro::Task<void> run();
    // Later starts of the program bring the window forward with their arguments once the window
    // host is up; until then they wait.
    void forwardLaterStarts(SingleInstance& instance) { _instance = &instance; }
    // A kill or the end of the desktop session: nobody may be there to answer, so the quit goes
    // on at once, within its bound, with the changes saved or copied where they can be.
    void quitWithoutAsking();

    // Where the preferences store lives, in the application-data folder.
    [[nodiscard]] static QString prefsPath();

    // What the sequence has built, null before its step; `started` is emitted after the last step.
    [[nodiscard]] AppServices* services() const { return _services.get(); }
    [[nodiscard]] WindowsShell* shell() const { return _shell.get(); }
    [[nodiscard]] QQmlApplicationEngine* engine() const { return _engine.get(); }
    // The root view's Theme singleton.
    [[nodiscard]] Theme* theme() const;

signals:
    void started();

private:
    void prepareToolkit();
    void openPrefs();
    // The one "today" of the screens, installed before any of them is made, and what makes it
    // look at the clock again.
    void followTheDay();
    void loadServices();
    [[nodiscard]] QQuickWindow* showRootView();
    // The window channel's host end, before the first frame: minimise, maximise, close and the
    // native caption's colours.
    void attachWindowHost(QQuickWindow& window);
    void startNotifications();
    QCoro::Task<void> startSync();
    void startReminders();
    void wireServices();
    QCoro::Task<void> setUpDesktopShell(QQuickWindow& window);
    void shutDown();

    std::int64_t _startedAtNs;
    StartupPhases _phases;
    SingleInstance* _instance = nullptr;
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<SecretStore> _secrets;
    std::unique_ptr<AppStore> _store;
    // What the store could not save at the last quit comes back at start, and goes aside at quit.
    std::unique_ptr<UnsavedChanges> _unsaved;
    // Asks before a quit that would lose them.
    std::unique_ptr<QuitGuard> _quitGuard;
    std::unique_ptr<SaveBannerController> _saveBanner;
    std::unique_ptr<SyncService> _sync;
    std::unique_ptr<SecretStorageNotice> _secretNotice;
    std::unique_ptr<ThemeStore> _themeStore;
    std::unique_ptr<UiPrefs> _uiPrefs;
    std::unique_ptr<ReminderScheduler> _scheduler;
    std::unique_ptr<Reminders> _reminders;
    std::unique_ptr<TodaySource> _today;
    std::unique_ptr<SleepWatcher> _sleepWatcher;
    std::unique_ptr<ClockChangeWatcher> _clockChanges;
    std::unique_ptr<AppWiring> _wiring;
    // AI quick entry over the saved AI settings; outlives the services that hand it to the screens.
    std::unique_ptr<AiService> _ai;
    std::unique_ptr<AiQuickEntry> _aiQuickEntry;
    std::unique_ptr<DeviceLocation> _location;
    std::unique_ptr<WeatherService> _weather;
    std::unique_ptr<TodayWeather> _todayWeather;
    std::unique_ptr<AppServices> _services;
    std::unique_ptr<BackgroundUpdate> _backgroundUpdate;
    std::unique_ptr<StartupUpdateCheck> _updateCheck;
    std::unique_ptr<YesterdayOfferDesk> _yesterdayOffer;
    std::unique_ptr<PostFrameSteps> _postFrame;
    // The desktop shell and what it drives.
    std::unique_ptr<SystemTrayIcon> _tray;
    std::unique_ptr<DesktopCompositing> _compositing;
    std::unique_ptr<WindowEffects> _windowEffects;
    std::unique_ptr<AutoStart> _autoStart;
    std::unique_ptr<WindowsShell> _shell;
    std::unique_ptr<WindowHost> _windowHost;
    std::unique_ptr<LauncherEntryProgress> _progress;
    std::unique_ptr<ColorSchemePortal> _colorScheme;
    std::unique_ptr<WidgetDialogLook> _dialogLook;
    std::unique_ptr<MainWindowFrame> _windowFrame;
    // From the toolkit's preparation to the root view: loads the graphics driver beside the document.
    std::unique_ptr<GraphicsDriverWarmUp> _driverWarmUp;
    // Outlives the engine that uses it.
    std::unique_ptr<BackgroundIncubation> _incubation;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    std::unique_ptr<FirstFrameProbe> _firstFrame;
};

} // namespace veyra

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QQmlApplicationEngine;

namespace veyra {

class AppServices;
class AppStore;
class FirstFrameProbe;
class PrefsStore;
class ReminderDebounce;
class ThemeStore;
class UiPrefs;

// The start-up sequence of the application: prepares the services in a fixed order, wires the
// listeners and callbacks between them, and shows the root view with the shared services. It
// owns the services for the life of the process.
class AppStartup : public QObject {
    Q_OBJECT

public:
    // `startedAtNs`: when the process started, on the steady clock, for the first-frame log.
    explicit AppStartup(std::int64_t startedAtNs, QObject* parent = nullptr);
    ~AppStartup() override;

    // Runs every step; false when the root view could not be loaded.
    bool run();

    // Where the preferences store lives, in the application-data folder.
    [[nodiscard]] static QString prefsPath();

private:
    void prepareToolkit();
    void openPrefs();
    void loadServices();
    void wireListeners();
    bool showRootView();

    std::int64_t _startedAtNs;
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<AppStore> _store;
    std::unique_ptr<ThemeStore> _themeStore;
    std::unique_ptr<UiPrefs> _uiPrefs;
    std::unique_ptr<AppServices> _services;
    std::unique_ptr<ReminderDebounce> _reminderDebounce;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    std::unique_ptr<FirstFrameProbe> _firstFrame;
};

} // namespace veyra

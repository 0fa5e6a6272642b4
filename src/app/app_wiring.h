#pragma once

#include "reminders/reminder_debounce.h"
#include "sync/couple_event.h"
#include "util/delay_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace veyra {

class AppStore;
class Reminders;
class SyncService;
class WindowsShell;

// The listeners and callbacks that tie the shared services together for the life of the process:
// store and partner changes reach the reminder reschedule, partner events become a toast, a
// banner or a system notification, tray and window events reach the sync engine and the window,
// and the quit hook leaves the document durable.
class AppWiring : public QObject {
    Q_OBJECT

public:
    // What the wiring reaches outside the services.
    struct Hooks {
        // Hands a route to the live home shell; drops it while there is none.
        std::function<void(const QString& route)> routeHome;
        // Shows the event as a system notification, at most once per event.
        std::function<void(const CoupleEvent& event)> notifyOnce;
    };

    AppWiring(AppStore& store, SyncService& sync, Reminders& reminders, Hooks hooks,
              DelayTimers& timers = DelayTimers::system(), QObject* parent = nullptr);

    // Reschedules every reminder now: tasks, milestones and habits, with the partner's milestones.
    void rescheduleReminders(bool force);
    // Installs the couple-event callback, then the reminder debounce behind the sync engine's own
    // store listener and on the sync engine's notifications.
    void connectListeners();

    // How a partner event reaches the user, from the event and where the window stands.
    void presentCoupleEvent(const CoupleEvent& event);

    // The tray and the window host reach the shell through these; without a shell the tooltip
    // steps are skipped.
    void setShell(WindowsShell* shell) { _shell = shell; }
    void showFromTray();
    QCoro::Task<void> syncFromTray();
    void quitFromTray();
    // The window host hid the window instead of closing it.
    QCoro::Task<void> closeRequested();

    // The home shell: the application came to the front (the engine syncs at once) or was hidden.
    void applicationShown(bool shown);

    // The quit hook, before any service is destroyed: stops the sync engine, then waits until the
    // document is durable. False, with a log line, when the last changes could not be saved.
    bool shutDown();

    [[nodiscard]] bool reschedulePending() const { return _debounce.isPending(); }

    // The route handed to the home shell on the first hide to the tray: the settings hub, where
    // the tray setting that hid the window can be changed.
    static const QString firstHideRoute;

private:
    AppStore& _store;
    SyncService& _sync;
    Reminders& _reminders;
    Hooks _hooks;
    ReminderDebounce _debounce;
    WindowsShell* _shell = nullptr;
    bool _shutDown = false;
};

} // namespace veyra

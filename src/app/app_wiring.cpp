/*
 * Connects the store, the sync engine, the reminders and the desktop shell, which do not call each
 * other here. Store and partner changes pass through a debounce that ends in one full reminder
 * reschedule, while a partner event is matched against the window's state to choose how it is
 * shown. The sync engine's hiddenToTray flag is the shared state: closing the window sets it,
 * showing the window from the tray clears it, and event presentation and notification taps read
 * it. The shell and the hooks may be absent, so their steps are guarded.
 */
#include "app/app_wiring.h"

#include "app/app_logging.h"
#include "app/couple_event_presentation.h"
#include "data/app_store.h"
#include "desktop/window_bridge.h"
#include "desktop/windows_shell.h"
#include "reminders/reminders.h"
#include "sync/sync_service.h"
#include "components/in_app_banner_model.h"
#include "components/top_toast.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

const QString AppWiring::firstHideRoute = u"/settings"_s;

AppWiring::AppWiring(AppStore& store, SyncService& sync, Reminders& reminders, Hooks hooks, DelayTimers& timers,
                     QObject* parent)
    : QObject(parent), _store(store), _sync(sync), _reminders(reminders), _hooks(std::move(hooks)), _debounce(timers)
{
    connect(&_debounce, &ReminderDebounce::rescheduleDue, this, [this] { rescheduleReminders(false); });
}

void AppWiring::rescheduleReminders(bool force)
{
    // Without a partner the list is empty, so the reschedule covers the person's own entries
    // alone.
    const QList<Milestone> partnerMilestones = _sync.partner ? _sync.partner->data.milestones : QList<Milestone>();
    _reminders.rescheduleAll(_store, true, true, true, partnerMilestones, force);
}

void AppWiring::connectListeners()
{
    _sync.onCoupleEvent = [this](const CoupleEvent& event) { presentCoupleEvent(event); };
    // Connected after the sync engine's own listener, so a change is marked for pushing first.
    connect(&_store, &AppStore::changed, &_debounce, &ReminderDebounce::storeChanged);
    // The debounce gets the partner's update stamp with each notification, or 0 while there is no
    // partner.
    connect(&_sync, &SyncService::changed, this,
            [this] { _debounce.syncNotified(_sync.partner ? _sync.partner->updatedAt : 0); });
    connect(&_sync, &SyncService::changeHeldBack, this, [](const QString& notice) { showTopToast(notice); });
}

void AppWiring::presentCoupleEvent(const CoupleEvent& event)
{
    const CoupleEventContext context{
        .foreground = _sync.isForeground(), .hiddenToTray = _sync.hiddenToTray, .boardVisible = _sync.isBoardVisible()};
    switch (presentationOf(event.title, event.isMessage, context)) {
    case CoupleEventPresentation::toast: showTopToast(deviceCodeToast(event.body)); break;
    case CoupleEventPresentation::banner:
        // The tap handler holds its own copy of the hook, so it does not depend on this object
        // still existing.
        showInAppBanner(
            _sync.partnerAvatar, event.body,
            [routeHome = _hooks.routeHome] {
                if (routeHome)
                    routeHome(u"couple_board"_s);
            },
            event.title);
        break;
    case CoupleEventPresentation::systemNotification:
        if (_hooks.notifyOnce)
            _hooks.notifyOnce(event);
        break;
    case CoupleEventPresentation::nothing: break;
    }
}

void AppWiring::setShell(WindowsShell* shell)
{
    // Drops the old shell's connection; without this, setting the same shell twice would call the
    // hook twice per change.
    if (_shell)
        disconnect(_shell, nullptr, this, nullptr);
    _shell = shell;
    if (!shell || !_hooks.glassChanged)
        return;
    connect(shell, &WindowsShell::glassEnabledChanged, this,
            [this, shell] { _hooks.glassChanged(shell->glassEnabled()); });
    // The signal reports later changes only, so the current value is handed over once here.
    _hooks.glassChanged(shell->glassEnabled());
}

void AppWiring::showFromTray()
{
    _sync.hiddenToTray = false;
    (void)WindowBridge::showFromTray();
    if (_shell)
        _shell->showFromTray();
}

void AppWiring::notificationTapped(const QString& payload)
{
    // The window comes back before the route is handed over, and this also clears hiddenToTray.
    if (_sync.hiddenToTray)
        showFromTray();
    if (_hooks.routeHome)
        _hooks.routeHome(payload);
}

QCoro::Task<void> AppWiring::syncFromTray() { co_await _sync.syncNow(true, {.manual = true}); }

void AppWiring::quitFromTray() { (void)WindowBridge::quitApp(); }

QCoro::Task<void> AppWiring::closeRequested()
{
    // From now on partner events become system notifications and the engine holds no long polls.
    _sync.hiddenToTray = true;
    if (!_shell)
        co_return;
    _shell->hideToTray();
    if (_shell->takeTrayHintOnce() && _hooks.routeHome)
        _hooks.routeHome(firstHideRoute);
}

void AppWiring::applicationShown(bool shown)
{
    _sync.setForeground(shown);
    // The task is not awaited: the sync runs on after this returns.
    if (shown)
        (void)_sync.syncNow(true);
}

bool AppWiring::shutDown()
{
    // A repeated call returns true without saving again, so only the first result tells whether
    // the save succeeded.
    if (std::exchange(_shutDown, true))
        return true;
    // No cycle may start, and no reply be merged, once the last save has been taken.
    _sync.dispose();
    // The finishSaving hook, when set, replaces the store's own wait.
    if (_hooks.finishSaving ? _hooks.finishSaving() : _store.waitForSaves())
        return true;
    qCCritical(lcApp, "the last changes could not be saved: %s", qPrintable(_store.saveErrorText()));
    return false;
}

} // namespace veyra

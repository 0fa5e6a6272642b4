/*
 * Tells the sync service which of two tabs is on screen, marks shown news as seen and syncs at
 * intervals; a second controller runs a sync button. Changes of tab, window state or service all
 * lead to scheduleMarkSeen(), which decides whether a deferred marking is due. An embedded view
 * keeps its tab but leaves the service's visibility and seen state alone.
 */
#include "couple/bound_view_controller.h"

#include "components/top_toast.h"
#include "platform/haptics.h"
#include "util/next_emission.h"
#include "util/rewire.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

BoundViewController::BoundViewController(DelayTimers& timers, QObject* parent)
    : QObject(parent), _markTimer(timers.create()), _periodic(timers.create())
{
}

BoundViewController::~BoundViewController()
{
    if (_sync && _started && !_embedded)
        _sync->setBoardVisible(false);
}

void BoundViewController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &BoundViewController::onSyncChanged))
        return;
    emit syncChanged();
    emit stateChanged();
}

// Set this before start(), which reads the flag once to decide whether periodic syncing is armed.
void BoundViewController::setEmbedded(bool embedded)
{
    if (_embedded == embedded)
        return;
    _embedded = embedded;
    emit embeddedChanged();
}

bool BoundViewController::boardDot() const { return _sync && _sync->unseen + _sync->unreadMessages >= 1; }

void BoundViewController::start(int initialTab)
{
    if (_started)
        return;
    _started = true;
    // Any value but 1 means tab 0, here and in selectTab().
    _tab = initialTab == 1 ? 1 : 0;
    emit tabChanged();
    if (_embedded)
        return;
    if (_sync && _tab == 1)
        _sync->setBoardVisible(true);
    armPeriodicSync();
    scheduleMarkSeen();
}

void BoundViewController::selectTab(int tab)
{
    tab = tab == 1 ? 1 : 0;
    if (tab == _tab)
        return;
    Haptics::current().selectionClick();
    if (_sync && !_embedded) {
        _sync->setBoardVisible(tab == 1);
        // Opening the board marks at once; news arriving later goes through the timer.
        if (tab == 1)
            _sync->markSeen();
    }
    _tab = tab;
    emit tabChanged();
    scheduleMarkSeen();
}

void BoundViewController::setResumed(bool resumed)
{
    if (resumed == _resumed)
        return;
    // Stored before the early return, so a start() that comes later still knows the window state.
    _resumed = resumed;
    if (_embedded || !_started || !_sync)
        return;
    _sync->setBoardVisible(resumed && _tab == 1);
    if (resumed)
        scheduleMarkSeen();
}

void BoundViewController::onSyncChanged()
{
    emit stateChanged();
    scheduleMarkSeen();
}

void BoundViewController::scheduleMarkSeen()
{
    // A pending timer covers further changes, so a burst of signals causes one marking.
    if (_embedded || !_started || !_resumed || !_sync || _markTimer->isActive())
        return;
    // With no unseen events and 2 unread messages, the board tab schedules a marking and the
    // events tab does not.
    const bool boardUnseen = _tab == 1 && _sync->unseen + _sync->unreadMessages >= 1;
    const bool eventsUnseen = _tab == 0 && _sync->unseen > 0;
    if (boardUnseen || eventsUnseen)
        _markTimer->start(std::chrono::milliseconds(0), [this] { markShownSeen(); });
}

void BoundViewController::markShownSeen()
{
    // The frame may have come after the window went to the background.
    if (!_sync || !_resumed || !_sync->isForeground())
        return;
    if (_tab == 1)
        _sync->markSeen();
    else
        _sync->markEventsSeen();
}

void BoundViewController::armPeriodicSync()
{
    _periodic->start(syncPeriod, [this] {
        // A round is skipped in the background, but the timer is armed again regardless, so
        // syncing picks up after a resume.
        if (_sync && _resumed)
            (void)_sync->syncNow(true);
        armPeriodicSync();
    });
}

SyncButtonController::SyncButtonController(QObject* parent) : QObject(parent) {}

void SyncButtonController::setSync(SyncService* sync)
{
    if (_sync == sync)
        return;
    _sync = sync;
    emit syncChanged();
}

void SyncButtonController::setSpinning(bool spinning)
{
    if (_spinning == spinning)
        return;
    _spinning = spinning;
    emit spinningChanged();
}

// Spinning doubles as the guard against a second press. It lasts until the service is idle, and
// only a failure is put into words.
QCoro::Task<void> SyncButtonController::pressNow()
{
    QPointer<SyncService> sync = _sync;
    if (_spinning || !sync)
        co_return;
    Haptics::current().selectionClick();
    setSpinning(true);
    QPointer<SyncButtonController> self(this);
    co_await sync->syncNow(true);
    // A round that was already running made syncNow return at once: its outcome is the one to show.
    while (self && sync && sync->isBusy())
        co_await nextEmission(sync.data(), &SyncService::busyChanged);
    if (!self)
        co_return;
    setSpinning(false);
    if (sync && sync->lastError && !sync->lastError->isEmpty())
        showTopToast(u"同步失败："_s + *sync->lastError);
}

} // namespace veyra

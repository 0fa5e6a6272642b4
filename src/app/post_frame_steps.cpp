/*
 * Holds back work until the first frame is drawn, and makes the silent update check.
 * PostFrameSteps calls its two immediate steps in turn, then sets one timer for the check.
 * StartupUpdateCheck awaits the server's reply at most once per object and passes on a reply that
 * announces an update.
 */
#include "app/post_frame_steps.h"

#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "sync/updater.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

StartupUpdateCheck::StartupUpdateCheck(PrefsStore& prefs, bool serverConfigured, QString version, OnUpdate onUpdate,
                                       Check check)
    : _prefs(prefs), _serverConfigured(serverConfigured), _version(std::move(version)), _onUpdate(std::move(onUpdate)),
      _check(check ? std::move(check) : Check(&Updater::check))
{
}

QCoro::Task<void> StartupUpdateCheck::runOnce()
{
    // Counted as done first, so a check that is switched off also ends this run's checks.
    if (std::exchange(_done, true))
        co_return;
    if (!_prefs.flag(prefsKeys::autoUpdate).valueOr(true) || !_serverConfigured)
        co_return;
    std::optional<QVariantMap> reply;
    try {
        reply = co_await _check(_version);
    } catch (...) {
        co_return; // no toast and no retry in this run
    }
    // No reply, or one whose update value is absent or false, ends the check silently.
    if (reply && reply->value(u"update"_s).toBool() && _onUpdate)
        _onUpdate(*reply);
}

PostFrameSteps::PostFrameSteps(Steps steps, DelayTimers& timers, QObject* parent)
    : QObject(parent), _steps(std::move(steps)), _updateTimer(timers.create())
{
}

void PostFrameSteps::firstFrameShown()
{
    if (std::exchange(_started, true))
        return;
    if (_steps.routePendingLaunch)
        _steps.routePendingLaunch();
    if (_steps.offerYesterday)
        _steps.offerYesterday();
    _updateTimer->start(updateCheckDelay, [this] {
        // Asked when the timer fires, since the shell may go away during the delay; without a
        // shellMounted callback the check goes ahead.
        if (_steps.checkForUpdate && (!_steps.shellMounted || _steps.shellMounted()))
            _steps.checkForUpdate();
    });
}

} // namespace veyra

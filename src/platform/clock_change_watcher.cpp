/*
 * Turns two sources into one changed() signal: a kernel timer that is cancelled when the clock is
 * set, and a watch on the zone folder. The timer must be armed again after each cancellation to
 * hear the next one. If it cannot be made or armed, the folder watch works alone.
 */
#include "platform/clock_change_watcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace veyra {

namespace {

// An expiry no running program reaches (the year 2255): the timer exists only to be cancelled.
constexpr time_t farFutureSeconds = 9'000'000'000;

} // namespace

ClockChangeWatcher::ClockChangeWatcher(const QString& zoneFolder, QObject* parent) : QObject(parent)
{
    _clockTimer = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (_clockTimer >= 0 && armClockTimer()) {
        _clockNotifier = new QSocketNotifier(_clockTimer, QSocketNotifier::Read, this);
        connect(_clockNotifier, &QSocketNotifier::activated, this, &ClockChangeWatcher::onClockTimer);
    } else if (_clockTimer >= 0) {
        ::close(std::exchange(_clockTimer, -1));
    }
    _zoneFolder.addPath(zoneFolder);
    connect(&_zoneFolder, &QFileSystemWatcher::directoryChanged, this, &ClockChangeWatcher::changed);
}

ClockChangeWatcher::~ClockChangeWatcher()
{
    if (_clockTimer >= 0)
        ::close(_clockTimer);
}

bool ClockChangeWatcher::armClockTimer()
{
    itimerspec spec{};
    spec.it_value.tv_sec = farFutureSeconds;
    // The kernel honours cancel-on-set only for an absolute timer on the real-time clock, so both
    // flags are needed.
    return ::timerfd_settime(_clockTimer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void ClockChangeWatcher::onClockTimer()
{
    std::uint64_t expirations = 0;
    const ssize_t read = ::read(_clockTimer, &expirations, sizeof expirations);
    // A cancelled timer stays cancelled until it is set again.
    if (read < 0 && errno == ECANCELED) {
        // Armed before the signal goes out, so a clock set again while receivers run is noticed
        // too.
        if (!armClockTimer())
            _clockNotifier->setEnabled(false);
        emit changed();
    }
}

} // namespace veyra

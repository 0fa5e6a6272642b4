/*
 * Resolves the process-wide clock at each call: the installed one if set, otherwise a system clock
 * built on first use.
 */
#include "util/clock.h"

#include <chrono>

namespace veyra {

namespace {
const Clock* installedClock = nullptr;
} // namespace

const Clock& Clock::current()
{
    static const SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

// Only the pointer is kept, so the clock must outlive its installation.
void Clock::setCurrent(const Clock* clock) { installedClock = clock; }

qint64 SystemClock::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QTimeZone SystemClock::zone() const { return QTimeZone::systemTimeZone(); }

} // namespace veyra

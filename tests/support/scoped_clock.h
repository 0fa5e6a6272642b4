#pragma once

#include "util/clock.h"

namespace veyra::test {

// Pins Clock::current() to a manual clock for the life of the object.
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& at) : _clock(at) { Clock::setCurrent(&_clock); }
    ~ScopedClock() { Clock::setCurrent(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    ManualClock& clock() { return _clock; }

private:
    ManualClock _clock;
};

// A local time in a fixed zone, so no test depends on the machine's zone.
inline QDateTime shanghaiTime(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Asia/Shanghai"));
}

} // namespace veyra::test

#pragma once

#include "support/manual_timers.h"
#include "util/clock.h"
#include "util/today_source.h"

#include <functional>
#include <vector>

namespace veyra::test {

// Installs a today source on manual timers over a manual clock for the life of the object, and
// moves that clock the three ways a day turns under a running program. Make it before the
// screens under test: they follow the source that is current when they are made.
class ScopedToday {
public:
    explicit ScopedToday(ManualClock& clock) : _clock(clock), _source(&_timers) { TodaySource::setCurrent(&_source); }
    ~ScopedToday() { TodaySource::setCurrent(nullptr); }
    ScopedToday(const ScopedToday&) = delete;
    ScopedToday& operator=(const ScopedToday&) = delete;

    [[nodiscard]] TodaySource& source() { return _source; }

    // The clock stands at `at`, in its zone; the source looks at once (a screen that showed today
    // follows there).
    void startAt(const QDateTime& at)
    {
        _clock.setNow(at);
        _clock.setZone(at.timeZone());
        _source.recheck();
    }
    // The program runs until `at`: the midnight timer fires when it falls due.
    void runUntil(const QDateTime& at)
    {
        const qint64 stepMs = at.toMSecsSinceEpoch() - _clock.nowMs();
        _clock.setNow(at);
        _timers.advance(std::chrono::milliseconds(stepMs));
    }
    // The machine slept until `at` (its timers stood still) and woke.
    void wakeAt(const QDateTime& at)
    {
        _clock.setNow(at);
        _source.recheck();
    }
    // The person set the clock to `at` while the program ran. The timers count on as they did
    // (they measure elapsed time, not the clock's), so only the watcher of clock changes makes
    // the source look again: to them it is the same as a wake.
    void setClockTo(const QDateTime& at) { wakeAt(at); }
    // The machine's time zone was set to `zone`.
    void moveToZone(const QTimeZone& zone)
    {
        _clock.setZone(zone);
        _source.recheck();
    }

private:
    ManualClock& _clock;
    ManualTimers _timers;
    TodaySource _source;
};

inline QDateTime berlinTime(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone("Europe/Berlin"));
}

// One of the ways the day turns under a running program: the clock stands at `before`, `turn`
// happens, and the local day is `after`.
struct DayTurn {
    const char* name;
    QDateTime before;
    std::function<void(ScopedToday&)> turn;
    QDate after;
};

// The three turns from the evening of `day` in Berlin: its midnight passes, the machine sleeps
// through two nights, the zone is set to Shanghai (already the next morning there).
inline std::vector<DayTurn> dayTurnsFrom(QDate day)
{
    const auto evening = [day](int h, int min) { return QDateTime(day, QTime(h, min), QTimeZone("Europe/Berlin")); };
    const QDateTime midnight(day.addDays(1), QTime(0, 0, 1), QTimeZone("Europe/Berlin"));
    const QDateTime twoDaysOn(day.addDays(2), QTime(8, 0), QTimeZone("Europe/Berlin"));
    return {
        {"midnight", evening(23, 59), [midnight](ScopedToday& t) { t.runUntil(midnight); }, day.addDays(1)},
        {"wake after two days", evening(22, 0), [twoDaysOn](ScopedToday& t) { t.wakeAt(twoDaysOn); }, day.addDays(2)},
        {"time zone set", evening(23, 30), [](ScopedToday& t) { t.moveToZone(QTimeZone("Asia/Shanghai")); },
         day.addDays(1)},
    };
}

// The clock set by hand from `day` in Berlin, either way across a midnight: from its evening to
// the next morning, and from just after its midnight back to the evening before.
inline std::vector<DayTurn> clockSetsFrom(QDate day)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime nextMorning(day.addDays(1), QTime(9, 0), berlin);
    const QDateTime eveningBefore(day.addDays(-1), QTime(23, 0), berlin);
    return {
        {"clock set forward", QDateTime(day, QTime(21, 0), berlin),
         [nextMorning](ScopedToday& t) { t.setClockTo(nextMorning); }, day.addDays(1)},
        {"clock set back", QDateTime(day, QTime(0, 30), berlin),
         [eveningBefore](ScopedToday& t) { t.setClockTo(eveningBefore); }, day.addDays(-1)},
    };
}

} // namespace veyra::test

#include "util/today_source.h"

#include "util/clock.h"
#include "util/dates.h"

#include <algorithm>

namespace veyra {

namespace {

TodaySource* installedSource = nullptr;

// A timer that fires a little early looks again and waits for the rest; one that fires late
// (a loaded machine) is late by as much and no more.
constexpr qint64 shortestWaitMs = 1;
// A day is at most 25 hours, even across a change of daylight saving.
constexpr qint64 longestWaitMs = 25LL * 60 * 60 * 1000;

} // namespace

TodaySource::TodaySource(DelayTimers* timers, QObject* parent)
    : QObject(parent), _midnight(timers ? timers->create() : nullptr), _date(today()), _zone(Clock::current().zone())
{
    armMidnight();
}

TodaySource::~TodaySource()
{
    if (installedSource == this)
        installedSource = nullptr;
}

void TodaySource::recheck()
{
    const QDateTime now = Clock::current().now();
    armMidnight();
    const bool zoneSet = std::exchange(_zone, now.timeZone()) != now.timeZone();
    const QDate previous = std::exchange(_date, now.date());
    if (previous != _date)
        emit dayChanged(_date, previous);
    if (previous != _date || zoneSet)
        emit localTimesChanged();
}

void TodaySource::armMidnight()
{
    if (!_midnight)
        return;
    const QDateTime now = Clock::current().now();
    // The next day's first moment in the zone's own calendar: a day of 23 or 25 hours ends where
    // it should, and a midnight that the clocks skip is the end of that gap.
    const QDateTime next = wallClockMoment(now.date().addDays(1), QTime(0, 0), now.timeZone());
    const qint64 waitMs = std::clamp(now.msecsTo(next), shortestWaitMs, longestWaitMs);
    _midnight->start(std::chrono::milliseconds(waitMs), [this] { recheck(); });
}

QDate TodaySource::followedDay(QDate shown, QDate previous, QDate today) { return shown == previous ? today : shown; }

QDate TodaySource::followedWeekDay(QDate shown, QDate previous, QDate today)
{
    return weekStartOf(shown) == weekStartOf(previous) ? today : shown;
}

TodaySource& TodaySource::current()
{
    static TodaySource passive;
    return installedSource ? *installedSource : passive;
}

void TodaySource::setCurrent(TodaySource* source) { installedSource = source; }

} // namespace veyra

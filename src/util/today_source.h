#pragma once

#include "util/delay_timer.h"

#include <QDate>
#include <QObject>
#include <QTimeZone>

#include <memory>

namespace veyra {

// The one "today" of the program. It reads the local day from Clock::current() and announces a
// new one when the clock's day is no longer the one it last saw: at local midnight (one timer to
// the next day's start, armed again after each look), and whenever the wiring asks it to look
// again (a wake from sleep, the clock or the time zone set, the application back in the front).
// Screens follow it: one showing today moves to the new today, one showing another day stays
// there and recomputes its "今天"/"昨天" and countdowns. A zone set on the same calendar day is no
// new day, but stored moments then read differently in local time: that is told apart.
class TodaySource : public QObject {
    Q_OBJECT

public:
    // Without timers it looks only when asked.
    explicit TodaySource(DelayTimers* timers = nullptr, QObject* parent = nullptr);
    ~TodaySource() override;

    [[nodiscard]] QDate date() const { return _date; }

    // Looks at the clock again: announces the new day when the date moved (either way: a clock
    // set back moves it back) and arms the timer for the next midnight, in the zone of now.
    void recheck();

    // The day a screen shows once the day turned: the new today when it showed the day that was
    // today, else the day it showed.
    [[nodiscard]] static QDate followedDay(QDate shown, QDate previous, QDate today);
    // The same for a screen that shows a week: this week follows to the new today's.
    [[nodiscard]] static QDate followedWeekDay(QDate shown, QDate previous, QDate today);

    // The source of the running program; a passive one (never armed) until one is installed.
    [[nodiscard]] static TodaySource& current();
    // nullptr restores the passive one. Screens connect when they are made, so the program
    // installs its source before it builds any.
    static void setCurrent(TodaySource* source);

    // Connects `slot` of `receiver` to the current source's announcements.
    template <typename Receiver, typename Slot>
    static QMetaObject::Connection follow(Receiver* receiver, Slot slot)
    {
        return connect(&current(), &TodaySource::dayChanged, receiver, slot);
    }
    // The same for labels of stored moments (a message's "昨天 23:10", an archive's dates).
    template <typename Receiver, typename Slot>
    static QMetaObject::Connection followLocalTimes(Receiver* receiver, Slot slot)
    {
        return connect(&current(), &TodaySource::localTimesChanged, receiver, slot);
    }

signals:
    // The days between `previous` and `today` (a wake after two days) were never announced.
    void dayChanged(QDate today, QDate previous);
    // Stored moments read differently in local time: the day turned (they are "今天" or "昨天"
    // from another day) or the zone was set (their clock times, and maybe their days, moved).
    // Once per look, after dayChanged when both happened.
    void localTimesChanged();

private:
    void armMidnight();

    std::unique_ptr<DelayTimer> _midnight;
    QDate _date;
    QTimeZone _zone;
};

} // namespace veyra

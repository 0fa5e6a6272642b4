/*
 * Holds back the reschedule signal until changes pause: a store change, or a partner time
 * different from the last one, restarts the delay on a timer made by the given DelayTimers.
 */
#include "reminders/reminder_debounce.h"

namespace veyra {

ReminderDebounce::ReminderDebounce(DelayTimers& timers, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), _timer(timers.create()), _delay(delay)
{
}

void ReminderDebounce::storeChanged() { restart(); }

void ReminderDebounce::syncNotified(qint64 partnerUpdatedAt)
{
    if (partnerUpdatedAt == _lastPartnerUpdatedAt)
        return;
    _lastPartnerUpdatedAt = partnerUpdatedAt;
    restart();
}

void ReminderDebounce::restart()
{
    _timer->start(_delay, [this] { emit rescheduleDue(); });
}

} // namespace veyra

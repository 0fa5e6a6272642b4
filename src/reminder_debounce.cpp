/*
 * Gathers bursts of store changes and new partner change times into one rescheduleDue signal: each
 * restarts a single-shot timer, which fires after a full quiet delay.
 */
#include "reminder_debounce.h"

namespace veyra {

ReminderDebounce::ReminderDebounce(std::chrono::milliseconds delay, QObject* parent) : QObject(parent)
{
    _timer.setSingleShot(true);
    _timer.setInterval(delay);
    connect(&_timer, &QTimer::timeout, this, &ReminderDebounce::rescheduleDue);
}

void ReminderDebounce::storeChanged()
{
    _timer.start();
}

void ReminderDebounce::syncNotified(qint64 partnerUpdatedAt)
{
    if (partnerUpdatedAt == _lastPartnerUpdatedAt)
        return;
    _lastPartnerUpdatedAt = partnerUpdatedAt;
    _timer.start();
}

} // namespace veyra

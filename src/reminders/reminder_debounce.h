#pragma once

#include "util/delay_timer.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace veyra {

// One timer for the reminder reschedule: every store change, and every sync notification that
// brings partner data with a new change time, restarts it; it fires once after the last of them.
class ReminderDebounce : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{3000};

    explicit ReminderDebounce(DelayTimers& timers = DelayTimers::system(),
                              std::chrono::milliseconds delay = defaultDelay, QObject* parent = nullptr);

    // The store changed.
    void storeChanged();
    // The sync engine notified; `partnerUpdatedAt` is the partner data's change time, 0 without
    // partner data. Restarts the timer only when it differs from the one seen last (0 at start).
    void syncNotified(qint64 partnerUpdatedAt);

    [[nodiscard]] bool isPending() const { return _timer->isActive(); }

signals:
    // Time to reschedule every reminder (not forced).
    void rescheduleDue();

private:
    void restart();

    std::unique_ptr<DelayTimer> _timer;
    std::chrono::milliseconds _delay;
    qint64 _lastPartnerUpdatedAt = 0;
};

} // namespace veyra

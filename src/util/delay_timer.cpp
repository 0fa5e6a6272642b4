/*
 * Runs callbacks once after a delay on the Qt event loop. A timer holds its callback beside a
 * single-shot QTimer and gives it up before calling it. Controllers get timers from the installed
 * factory, or from the system one when none is set.
 */
#include "util/delay_timer.h"

#include <QTimer>

namespace veyra {

namespace {

class QtDelayTimer final : public DelayTimer {
public:
    QtDelayTimer()
    {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            // The callback may start this timer again or destroy its owner: run a copy.
            const std::function<void()> fire = std::exchange(_fire, nullptr);
            if (fire)
                fire();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        // A running QTimer restarts its full delay here, so the replaced callback never runs.
        _fire = std::move(fire);
        _timer.start(delay);
    }
    void stop() override
    {
        _timer.stop();
        // Also releases whatever the callback captured.
        _fire = nullptr;
    }
    [[nodiscard]] bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
    std::function<void()> _fire;
};

class QtDelayTimers final : public DelayTimers {
public:
    [[nodiscard]] std::unique_ptr<DelayTimer> create() override { return std::make_unique<QtDelayTimer>(); }
};

// Not owned; it must stay alive while installed.
DelayTimers* installedTimers = nullptr;

} // namespace

DelayTimers& DelayTimers::system()
{
    static QtDelayTimers timers;
    return timers;
}

DelayTimers& DelayTimers::current() { return installedTimers ? *installedTimers : system(); }

void DelayTimers::setCurrent(DelayTimers* timers) { installedTimers = timers; }

} // namespace veyra

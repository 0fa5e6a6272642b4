#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace veyra {

// A one-shot delay of a view controller. Controllers take their delays from a DelayTimers so that
// tests fire them by hand instead of waiting for them.
class DelayTimer {
public:
    virtual ~DelayTimer() = default;

    // Runs `fire` once after `delay`; starting again replaces the pending run.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

class DelayTimers {
public:
    virtual ~DelayTimers() = default;
    [[nodiscard]] virtual std::unique_ptr<DelayTimer> create() = 0;

    // The event loop's timers.
    [[nodiscard]] static DelayTimers& system();
    // The timers that controllers made by the view engine use: the system ones unless a test
    // installed others (nullptr restores them).
    [[nodiscard]] static DelayTimers& current();
    static void setCurrent(DelayTimers* timers);
};

} // namespace veyra

/*
 * Replaces real waiting with a counter of milliseconds that moves only in advance(). Timers enlist
 * themselves with their owner on creation and leave on destruction, so the owner must outlive
 * them.
 */
#pragma once

#include "util/delay_timer.h"

#include <algorithm>
#include <vector>

namespace veyra::test {

// Delay timers on a virtual clock: advance() fires every delay that falls due, in order of its due
// time, so a test walks through seconds of view timing without waiting.
class ManualTimers final : public DelayTimers {
public:
    [[nodiscard]] std::unique_ptr<DelayTimer> create() override { return std::make_unique<Timer>(*this); }

    void advance(std::chrono::milliseconds step)
    {
        const qint64 until = _nowMs + step.count();
        // The search starts afresh after each callback, since callbacks may start, stop or destroy
        // timers. With a timer due at 100 that restarts itself for 100, advance(250) from 0 fires
        // it at 100 and 200 and ends at 250. A callback that keeps restarting with zero delay
        // would never let this loop end.
        while (Timer* next = nextDue(until)) {
            _nowMs = next->_dueMs;
            next->fire();
        }
        _nowMs = until;
    }

    [[nodiscard]] qint64 nowMs() const { return _nowMs; }
    [[nodiscard]] int activeCount() const
    {
        return int(std::count_if(_timers.begin(), _timers.end(), [](const Timer* t) { return t->isActive(); }));
    }

private:
    class Timer final : public DelayTimer {
    public:
        explicit Timer(ManualTimers& owner) : _owner(owner) { _owner._timers.push_back(this); }
        ~Timer() override { std::erase(_owner._timers, this); }

        void start(std::chrono::milliseconds delay, std::function<void()> fire) override
        {
            _fire = std::move(fire);
            _dueMs = _owner._nowMs + delay.count();
            // Renewed on every start, so timers due at the same moment fire in the order they were
            // last started.
            _order = ++_owner._started;
        }
        // An empty callback is what marks a timer as inactive.
        void stop() override { _fire = nullptr; }
        [[nodiscard]] bool isActive() const override { return bool(_fire); }

        void fire()
        {
            // The callback may restart or destroy this timer.
            const std::function<void()> fire = std::exchange(_fire, nullptr);
            fire();
        }

        ManualTimers& _owner;
        std::function<void()> _fire;
        qint64 _dueMs = 0;
        quint64 _order = 0;
    };

    Timer* nextDue(qint64 until) const
    {
        Timer* next = nullptr;
        for (Timer* t : _timers) {
            if (!t->isActive() || t->_dueMs > until)
                continue;
            if (!next || t->_dueMs < next->_dueMs || (t->_dueMs == next->_dueMs && t->_order < next->_order))
                next = t;
        }
        return next;
    }

    std::vector<Timer*> _timers;
    qint64 _nowMs = 0;
    quint64 _started = 0;
};

} // namespace veyra::test

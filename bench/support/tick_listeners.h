#pragma once

#include "data/app_store.h"
#include "util/dates.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

#include <benchmark/benchmark.h>

namespace veyra::bench {

// What the listeners of the store's change cost when one of today's tasks is ticked. Made before
// the listeners under test connect and told once they have, its two stamps enclose them.
// Counter "listeners_us": the time between the first and the last listener per tick, and
// "listeners_cpu_us" the UI thread's CPU time in it, which a busy machine does not stretch;
// "vs_goal": that time against what a tick may cost (2 ms at 20k entities, 5 ms at 100k).
class TickListeners {
public:
    explicit TickListeners(AppStore& store) : _store(store)
    {
        QObject::connect(&store, &AppStore::changed, [this] {
            _firstListener = SteadyClock::now();
            _firstListenerCpu = threadCpuUs();
        });
    }

    void listenersConnected()
    {
        QObject::connect(&_store, &AppStore::changed, [this] {
            _listeners += SteadyClock::now() - _firstListener;
            const double cpuUs = threadCpuUs() - _firstListenerCpu;
            _listenersCpuUs += cpuUs;
            _longestListenersCpuUs = std::max(_longestListenersCpuUs, cpuUs);
        });
    }

    // Ticks and unticks one of today's tasks, one step per iteration; `afterTick` (a frame drawn)
    // and the save run untimed. `entities` chooses the goal.
    void run(benchmark::State& state, int entities, const std::function<void()>& afterTick = {})
    {
        const QString id = _store.tasksOn(dateKey(today())).first().id;
        bool done = false;
        for (auto _ : state) {
            done = !done;
            _store.setTaskDoneOn(id, today(), done);
            state.PauseTiming();
            if (afterTick)
                afterTick();
            _store.waitForSaves();
            state.ResumeTiming();
        }
        const double listenersUs
            = std::chrono::duration<double, std::micro>(_listeners).count() / double(state.iterations());
        state.counters["listeners_us"] = listenersUs;
        state.counters["listeners_cpu_us"] = _listenersCpuUs / double(state.iterations());
        state.counters["longest_listeners_cpu_us"] = _longestListenersCpuUs;
        state.counters["vs_goal"] = listenersUs / (entities <= 20'000 ? 2'000.0 : 5'000.0);
    }

private:
    using SteadyClock = std::chrono::steady_clock;

    static double threadCpuUs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
    }

    AppStore& _store;
    SteadyClock::time_point _firstListener = SteadyClock::now();
    SteadyClock::duration _listeners{};
    double _firstListenerCpu = 0;
    double _listenersCpuUs = 0;
    double _longestListenersCpuUs = 0;
};

} // namespace veyra::bench

#pragma once

#include "data/app_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace veyra::bench {

// The best of three full-document encodes, in seconds.
inline double secondsToEncode(const AppData& data)
{
    using Seconds = std::chrono::duration<double>;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(data.encode());
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs the body once per iteration and reports its mean time as a multiple of one encode of the
// document (counter "vs_encode": 1.0 means as slow as encoding the whole document once), and in
// microseconds ("us"). `between` runs after each body, untimed.
template <typename Body, typename Between>
void measureAgainstEncode(benchmark::State& state, const AppData& data, Body&& body, Between&& between)
{
    using Seconds = std::chrono::duration<double>;
    const double encode = secondsToEncode(data);
    Seconds total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        between();
        state.ResumeTiming();
    }
    const double mean = total.count() / double(state.iterations());
    state.counters["vs_encode"] = mean / encode;
    state.counters["us"] = mean * 1e6;
    state.counters["entities"] = double(state.range(0));
}

template <typename Body>
void measureAgainstEncode(benchmark::State& state, const AppData& data, Body&& body)
{
    measureAgainstEncode(state, data, std::forward<Body>(body), [] {});
}

} // namespace veyra::bench

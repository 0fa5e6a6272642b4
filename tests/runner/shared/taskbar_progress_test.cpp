/*
 * Checks the rounding of progress to whole percent, with out-of-range values clamped and NaN taken
 * as 0, and the throttle that decides which updates go out.
 */
#include "runner/win32/taskbar_progress.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veyra::runner;
using namespace std::chrono_literals;

TEST(TaskbarProgress, ValuesRoundToWholePercent)
{
    struct Case {
        double value;
        unsigned expected;
    } const cases[] = {
        {0.5, 50}, {0.004, 0}, {0.005, 1}, {0.0, 0}, {1.0, 100}, {0.999, 100}, {-0.2, 0}, {1.7, 100}, {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressPercent(c.value), c.expected) << c.value;
}

TEST(TaskbarProgress, UpdatesGoOutPerPercentOrQuarterSecond)
{
    ProgressThrottle throttle;
    const auto start = ProgressThrottle::Clock::time_point{} + 10s;
    // The steps share one throttle, so their order matters: each is judged against the last value
    // sent, not the last one offered. The step at 270 ms goes out because 250 ms have passed since
    // the one sent at 20 ms, while an unchanged value stays unsent however long it waits.
    struct Step {
        const char* name;
        std::optional<double> value;
        std::chrono::milliseconds at;
        bool sent;
    } const steps[] = {
        {"the first value", 0.10, 0ms, true},
        {"less than a point, soon after", 0.105, 10ms, false},
        {"a full point since the last sent", 0.11, 20ms, true},
        {"a small step, still soon", 0.112, 100ms, false},
        {"a small step after 250 ms", 0.113, 270ms, true},
        {"the same value later", 0.113, 900ms, false},
        {"cleared at once", std::nullopt, 905ms, true},
        {"cleared again", std::nullopt, 1500ms, false},
        {"on again at once", 0.5, 1501ms, true},
    };
    for (const Step& step : steps)
        EXPECT_EQ(throttle.shouldSend(step.value, start + step.at), step.sent) << step.name;
}

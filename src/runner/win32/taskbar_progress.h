#pragma once

#include <chrono>
#include <optional>

// The taskbar button's progress: its rounding to whole percent, and how often a changing value is
// worth telling the desktop. Pure, shared by every build of the runner.
namespace veyra::runner {

// value × 100 + 0.5, cut to a whole number of the 100; a value outside 0..1 is clamped first.
[[nodiscard]] unsigned progressPercent(double value);

// Lets a progress update through when it moved by at least one percent point, when 250 ms passed
// since the last one that went out, or when the bar turns on or off; the rest are dropped.
class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kMinimumInterval{250};

    // `value` from 0 to 1, or nothing when the bar is cleared.
    [[nodiscard]] bool shouldSend(std::optional<double> value, Clock::time_point now);

private:
    bool _sentOnce = false;
    std::optional<double> _lastValue;
    Clock::time_point _lastSent{};
};

} // namespace veyra::runner

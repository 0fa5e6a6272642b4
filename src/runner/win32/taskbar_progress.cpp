#include "taskbar_progress.h"

#include <cmath>

namespace veyra::runner {

namespace {
// One percent point, less a little so that 0.11 after 0.10 counts despite binary fractions.
constexpr double kOnePoint = 0.01 - 1e-9;
} // namespace

unsigned progressPercent(double value)
{
    // NaN fails both comparisons and counts as 0.
    const double clamped = value >= 1 ? 1.0 : value > 0 ? value : 0.0;
    return unsigned(clamped * 100 + 0.5);
}

bool ProgressThrottle::shouldSend(std::optional<double> value, Clock::time_point now)
{
    bool send = !_sentOnce || value.has_value() != _lastValue.has_value() || now - _lastSent >= kMinimumInterval;
    if (!send && value && _lastValue)
        send = std::abs(*value - *_lastValue) >= kOnePoint;
    if (!send || (_sentOnce && value == _lastValue))
        return false;
    _sentOnce = true;
    _lastValue = value;
    _lastSent = now;
    return true;
}

} // namespace veyra::runner

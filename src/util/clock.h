#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace veyra {

// The one source of "now" and of the local time zone. Everything that asks for the time goes
// through Clock::current(), so tests can pin both.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 nowUs() const = 0; // microseconds since the epoch
    [[nodiscard]] virtual QTimeZone zone() const = 0;

    [[nodiscard]] qint64 nowMs() const { return nowUs() / 1000; }
    [[nodiscard]] QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), zone()); }

    [[nodiscard]] static const Clock& current();
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void setCurrent(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] qint64 nowUs() const override;
    [[nodiscard]] QTimeZone zone() const override;
};

// A clock that stands still until it is moved; for tests and for replaying fixed moments.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime at) : _us(at.toMSecsSinceEpoch() * 1000), _zone(at.timeZone()) {}

    [[nodiscard]] qint64 nowUs() const override { return _us; }
    [[nodiscard]] QTimeZone zone() const override { return _zone; }

    void setNow(const QDateTime& at) { _us = at.toMSecsSinceEpoch() * 1000; }
    // The machine's zone was set: the same moment, another local time.
    void setZone(const QTimeZone& zone) { _zone = zone; }
    void advanceMs(qint64 ms) { _us += ms * 1000; }
    void advanceUs(qint64 us) { _us += us; }

private:
    qint64 _us;
    QTimeZone _zone;
};

} // namespace veyra

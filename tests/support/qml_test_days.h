#pragma once

#include "support/scoped_today.h"
#include "util/clock.h"

#include <QObject>
#include <QTimeZone>

#include <memory>

namespace veyra::test {

// The QML tests' test clock behind "today" for the screens made after begin(), until end(); the
// day turns the ways it does under a running program. Times are local ("2024-03-10T23:59:00") in
// the zone the clock stands in.
class QmlTestDays : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void begin(const QString& localTime, const QString& zone)
    {
        const QDateTime at = localIn(localTime, QTimeZone(zone.toUtf8()));
        _clock = std::make_unique<ManualClock>(at);
        Clock::setCurrent(_clock.get());
        _days = std::make_unique<ScopedToday>(*_clock);
        _days->startAt(at);
    }
    // The program runs until `localTime`; the midnight timer fires when it falls due.
    Q_INVOKABLE void runUntil(const QString& localTime) { _days->runUntil(localIn(localTime, _clock->zone())); }
    // The person sets the clock to `localTime`.
    Q_INVOKABLE void setClockTo(const QString& localTime) { _days->setClockTo(localIn(localTime, _clock->zone())); }
    // The machine's time zone is set to `zone`.
    Q_INVOKABLE void moveToZone(const QString& zone) { _days->moveToZone(QTimeZone(zone.toUtf8())); }
    Q_INVOKABLE void end()
    {
        _days.reset();
        Clock::setCurrent(nullptr);
        _clock.reset();
    }

private:
    static QDateTime localIn(const QString& localTime, const QTimeZone& zone)
    {
        QDateTime at = QDateTime::fromString(localTime, Qt::ISODate);
        at.setTimeZone(zone);
        return at;
    }

    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<ScopedToday> _days;
};

} // namespace veyra::test

/*
 * Holds an hour and a minute, each clamped to its range before it is compared and stored, and
 * emits changed() only when the stored value differs.
 */
#include "components/time_of_day_picker.h"

#include "util/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veyra {

TimeOfDayPicker::TimeOfDayPicker(QObject* parent) : QObject(parent) {}

void TimeOfDayPicker::setHour(int hour)
{
    hour = std::clamp(hour, 0, 23);
    if (hour == _hour)
        return;
    _hour = hour;
    emit changed();
}

void TimeOfDayPicker::setMinute(int minute)
{
    minute = std::clamp(minute, 0, 59);
    if (minute == _minute)
        return;
    _minute = minute;
    emit changed();
}

QString TimeOfDayPicker::text() const
{
    // Both numbers are padded to two digits: 7 and 5 give "07:05".
    return u"%1:%2"_s.arg(_hour, 2, 10, QChar(u'0')).arg(_minute, 2, 10, QChar(u'0'));
}

void TimeOfDayPicker::startAtNow()
{
    const QTime now = Clock::current().now().time();
    // Each setter signals for itself: going from 00:00 to 09:30 emits changed() twice, with 09:00
    // in between.
    setHour(now.hour());
    setMinute(now.minute());
}

} // namespace veyra

/*
 * Holds a lunar month and day being chosen against the months of one lunar year. open() sets the
 * year and the starting values, pickMonth() and pickDay() then change one value each, and the
 * labels and the notice are computed from those fields on request. The sign of a month carries the
 * leap flag through all of it, so the number alone is taken with std::abs where a name or a length
 * is looked up.
 */
#include "milestones/lunar_picker.h"

#include "data/milestone.h"
#include "platform/haptics.h"
#include "util/lunar.h"

#include <QVariantMap>

#include <cstdlib>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

LunarPicker::LunarPicker(QObject* parent) : QObject(parent) {}

void LunarPicker::open(int year, int month, int day)
{
    _year = year;
    // This has to be set before hasMonth() is called below, which compares a negative month with
    // it.
    _leapMonth = Lunar::leapMonth(year);
    _month = month >= -12 && month <= 12 ? month : 0;
    _day = day >= 1 && day <= 30 ? day : 0;
    _moved.clear();
    if (_month < 0 && !hasMonth(_month)) {
        _moved = u"%1 年没有%2，已改为%3"_s.arg(year).arg(monthLabel(_month), monthLabel(-_month));
        // Opening with month -6 in a year without a leap sixth month gives 6. The message is built
        // first because it needs the old sign.
        _month = -_month;
    }
    emit yearChanged();
    emit changed();
}

void LunarPicker::pickMonth(int month)
{
    if (month == 0 || !hasMonth(month))
        return;
    Haptics::current().selectionClick();
    _month = month;
    // The message about the moved month concerns the date passed to open(), so the first accepted
    // pick drops it.
    _moved.clear();
    emit changed();
}

void LunarPicker::pickDay(int day)
{
    if (day < 1 || day > 30)
        return;
    Haptics::current().selectionClick();
    _day = day;
    _moved.clear();
    emit changed();
}

QString LunarPicker::notice() const
{
    QStringList parts;
    if (!_moved.isEmpty())
        parts << _moved;
    // With day 30 in a month of 29 days, 30 > 29 adds the sentence naming the 29th, while _day
    // stays 30.
    if (_month != 0 && _day > dayCountOf(_month)) {
        const int days = dayCountOf(_month);
        parts << u"%1 年的%2只有 %3 天，这一年在%4显示"_s.arg(_year)
                     .arg(monthLabel(_month))
                     .arg(days)
                     .arg(lunarDayName(days));
    }
    return parts.join(u"；"_s);
}

QString LunarPicker::title() const { return u"选择农历日期（%1 年）"_s.arg(_year); }

bool LunarPicker::hasMonth(int month) const
{
    if (month < 0)
        return -month == _leapMonth && _leapMonth > 0;
    return month >= 1 && month <= 12;
}

int LunarPicker::dayCountOf(int month) const
{
    if (month == 0)
        return 30;
    // The fallback of 30 keeps notice() quiet for an unknown month, as _day never exceeds 30.
    return Lunar::monthDays(_year, std::abs(month), month < 0).value_or(30);
}

QString LunarPicker::monthLabel(int month)
{
    return (month < 0 ? u"闰"_s : QString()) + lunarMonthName(std::abs(month));
}

QVariantList LunarPicker::months() const
{
    QVariantList chips;
    for (int month = 1; month <= 12; ++month)
        chips.append(QVariantMap{{u"label"_s, monthLabel(month)}, {u"month"_s, month}});
    if (_leapMonth > 0)
        chips.append(QVariantMap{{u"label"_s, monthLabel(-_leapMonth)}, {u"month"_s, -_leapMonth}});
    return chips;
}

QStringList LunarPicker::dayNames()
{
    QStringList names;
    for (int day = 1; day <= 30; ++day)
        names.append(lunarDayName(day));
    return names;
}

QString LunarPicker::confirmLabel() const
{
    return canConfirm() ? u"选定 "_s + monthLabel(_month) + lunarDayName(_day) : u"先选月和日"_s;
}

} // namespace veyra

/*
 * Holds the wheel's selected offset, clamped to the allowed range.
 */
#include "milestones/remind_wheel.h"

#include "milestones/milestone_choices.h"
#include "platform/haptics.h"

namespace veyra {

void RemindWheel::open(int days)
{
    _days = clampRemindDays(days);
    emit daysChanged();
}

void RemindWheel::setDays(int days)
{
    days = clampRemindDays(days);
    // Clamping comes first, so asking for 20 while on 14 changes nothing.
    if (days == _days)
        return;
    Haptics::current().selectionClick();
    _days = days;
    emit daysChanged();
}

QStringList RemindWheel::entries()
{
    QStringList entries;
    // Index equals offset: entry 3 means 3 days.
    for (int days = 0; days <= maxRemindDays; ++days)
        entries.append(remindWheelLabel(days));
    return entries;
}

} // namespace veyra

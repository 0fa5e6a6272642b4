#pragma once

#include "data/plan_task.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QDate>

namespace veyra {

// An undated one-off task belongs to one week: the current one while it is open, the one it was
// done in (the day of its last change) once done, so done ones do not pile up in every week.
[[nodiscard]] inline bool belongsToWeek(const PlanTask& task, QDate weekStart)
{
    const QDate day
        = task.done ? QDateTime::fromMSecsSinceEpoch(task.updatedAt, Clock::current().zone()).date() : today();
    return weekStartOf(day) == weekStart;
}

} // namespace veyra

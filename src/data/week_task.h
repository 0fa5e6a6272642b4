#pragma once

#include "data/plan_task.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QDate>

namespace veyra {

// An undated one-off task belongs to one week: the current one while it is open, the one it was
// done in once done, so done ones do not pile up in every week. A task done by a version that
// kept no time of it counts as done at its last change.
[[nodiscard]] inline bool belongsToWeek(const PlanTask& task, QDate weekStart)
{
    const qint64 doneAt = task.doneAt != 0 ? task.doneAt : task.updatedAt;
    const QDate day = task.done ? QDateTime::fromMSecsSinceEpoch(doneAt, Clock::current().zone()).date() : today();
    return weekStartOf(day) == weekStart;
}

} // namespace veyra

#pragma once

#include "data/habit.h"
#include "data/plan_task.h"

#include <optional>

namespace veyra {

// Done dates of a repeating task, and their stamps, are kept this long (in days).
inline constexpr int doneDatesKeptDays = 400;
// The date key of the oldest day whose done state a task keeps: today minus 400 days.
[[nodiscard]] QString oldestKeptDoneDay();

// For the change step: stamps `now` on each day whose state differs between the copy before the
// change and the record after it, and gives each day the record holds unstamped the stamp of the
// copy before (nothing set it later). Days older than those kept are left out for a task. A task
// done or undone by the change also takes the time it was done, and one done before, whose time
// is not known, the stamp of the copy before.
void stampChangedDays(const PlanTask& before, PlanTask& after, qint64 now);
void stampChangedDays(const Habit& before, Habit& after, qint64 now);

// The days of the winning copy of a merge with the later act on each day from either copy, or
// nothing when the winner's days stand as they are. At equal stamps the winner's state counts,
// unless only the other copy sets the day: copies without stamps unite their days. A task that
// does not repeat keeps its own.
[[nodiscard]] std::optional<PlanTask> withLaterDays(const PlanTask& winner, const PlanTask& other);
[[nodiscard]] std::optional<Habit> withLaterDays(const Habit& winner, const Habit& other);

} // namespace veyra

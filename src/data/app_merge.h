#pragma once

#include "data/app_store.h"

#include <utility>

namespace veyra {

// How mergeDocuments goes about it: `shortcut` takes a collection that the merge would give as
// the local one is (the common case: the other copy holds nothing newer) as it stands, shared,
// without building it; `full` builds every collection, to check the shortcut against.
enum class MergePath { shortcut, full };

// Merges two copies of the user document, each with its tombstone map, into a new document and
// a new tombstone map. Last writer wins per entity by the change stamp "u":
// - a tombstone removes every copy whose stamp is not newer than it;
// - an item-trash entry removes the live copy of an item that is not newer than its trashing;
// - between two live copies the newer stamp wins and the local copy wins ties;
// - task done dates and habit day records are united rather than replaced.
// Every copy of an entity is judged on its own stamp; a surviving list takes the surviving items
// of both its copies. A copy that still holds the old "inbox" list is migrated first. Local-only records follow those taken from
// the remote copy; journal entries keep the local keys first. Neither input changes; the result
// may share records with them. The item trash is purged and the tombstones pruned as of
// Clock::current().
[[nodiscard]] std::pair<AppData, TombstoneMap> mergeDocuments(const AppData& local, const TombstoneMap& localTombs,
                                                              const TombstoneMap& remoteTombs, const AppData& remote,
                                                              MergePath path = MergePath::shortcut);

// The newer task (the local one on a tie); a repeating winner carries the done dates of both
// copies from the last 400 days, ascending.
[[nodiscard]] PlanTask mergeTaskDoneDates(const PlanTask& local, const PlanTask& remote);

// The newer habit (the local one on a tie) with the day records of both; on a day both hold, the
// winner's status counts.
[[nodiscard]] Habit mergeHabitRecords(const Habit& local, const Habit& remote);

} // namespace veyra

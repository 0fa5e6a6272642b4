#pragma once

#include "data/plan_task.h"

namespace veyra {

class AppStore;
class SyncService;

// A fresh undone one-off copy of the task on today, with its title, times, reminder and note; the
// copy is pushed at once (when a sync engine is given) so that it reaches the other devices soon.
void copyTaskToToday(AppStore& store, SyncService* sync, const PlanTask& task);

} // namespace veyra

#pragma once

#include "data/app_data.h"

namespace veyra::bench {

// A document of about `entities` entities in the proportions of a long-used planner: mostly
// tasks, then list items, journal entries, milestones and habits. Equal counts give equal
// documents.
[[nodiscard]] AppData generatedDocument(int entities);

} // namespace veyra::bench

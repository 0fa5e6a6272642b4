#pragma once

#include "data/app_store.h"

#include <optional>

namespace veyra {

// The item as the document holds it now, or nothing when its list or the item is gone.
[[nodiscard]] std::optional<ListItem> listItemOf(const AppStore& store, const QString& listId, const QString& itemId);

} // namespace veyra

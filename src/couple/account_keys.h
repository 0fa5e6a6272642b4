#pragma once

#include "sync/sync_service.h"

namespace veyra {

// This device has not yet opened the account's cloud copy, so its couple keys are its own and not
// yet the account's: a fingerprint made from them is not the one the partner and the account's
// other devices see.
[[nodiscard]] inline bool awaitsAccountKeys(const SyncService& sync)
{
    return sync.pendingUnlock || sync.restoreBlocked;
}

} // namespace veyra

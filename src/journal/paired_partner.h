#pragma once

namespace veyra {

struct AppData;
class SyncService;

// The shared part of the partner's document while the couple is paired and it has arrived;
// nullptr otherwise. Valid until the sync engine next changes.
[[nodiscard]] const AppData* pairedPartnerData(const SyncService* sync);

} // namespace veyra

#pragma once

namespace veyra {

class SyncService;

// Couple states for the gallery's couple page, set on an engine that never syncs: the board of
// a pairing with a week of messages, or a signed-in account without a partner.
namespace couple_demo {

void seedBoard(SyncService& sync);
void seedUnbound(SyncService& sync);

} // namespace couple_demo

} // namespace veyra

/*
 * Checks the pairing as well as the arrival, then returns a pointer into the service's data, not a
 * copy.
 */
#include "journal/paired_partner.h"

#include "sync/sync_service.h"

namespace veyra {

const AppData* pairedPartnerData(const SyncService* sync)
{
    if (!sync || sync->status != CoupleStatus::bound || !sync->partner)
        return nullptr;
    return &sync->partner->data;
}

} // namespace veyra

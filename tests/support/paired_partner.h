#pragma once

#include "data/app_data.h"
#include "sync/sync_service.h"

#include <QString>

namespace veyra::test {

// The engine as the sync loop leaves it once bound, without a server: a partner called `name`
// whose shared document is `shared`. Its listeners are told unless `notify` is false.
inline void pairWith(SyncService& sync, AppData shared = {}, const QString& name = QStringLiteral("小雨"),
                     bool notify = true)
{
    sync.status = CoupleStatus::bound;
    sync.partnerName = name;
    PartnerData partner;
    partner.data = std::move(shared);
    sync.partner = std::move(partner);
    if (notify)
        sync.notifyListeners();
}

// Whether the partner's snapshot is proven, and whether the partner's items then carry the
// "未验证" mark: only while nothing proves it.
struct PartnerProof {
    bool verified;
    bool marked;
};
inline constexpr PartnerProof partnerProofs[] = {{false, true}, {true, false}};

// Leaves the partner's snapshot proven or not, as the engine judged it; its listeners are told.
inline void provePartner(SyncService& sync, bool verified)
{
    sync.partner->verified = verified;
    sync.notifyListeners();
}

} // namespace veyra::test

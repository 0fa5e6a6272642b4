/*
 * Reduces the sync engine's state to one health value, words it as a status line and computes the
 * pause between polls. healthOf() decides by the first rule that matches, and syncStatusLine()
 * builds on its answer, so reordering the rules changes what the user reads.
 */
#include "sync/sync_health.h"

#include "sync/sync_api.h"
#include "util/dates.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

// The names are indexed by the enum's value and must keep its order.
QString syncHealthName(SyncHealth health)
{
    static const char* const names[] = {"ok", "syncing", "offline", "serverDown", "authFailed", "error"};
    return u"SyncHealth."_s + QLatin1String(names[int(health)]);
}

SyncHealth healthOf(const HealthInputs& inputs)
{
    // Being logged out outranks everything else, even a running cycle or a lost network.
    if (!inputs.loggedIn)
        return SyncHealth::authFailed;
    // A retry under way does not hide that the server failed the cycle before it.
    if (inputs.busy && !SyncApi::isTransientMessage(inputs.lastError))
        return SyncHealth::syncing;
    // Checked before the error text, so a timeout message left over while offline shows as
    // offline, not as a server failure.
    if (inputs.offline)
        return SyncHealth::offline;
    if (inputs.lastError.isEmpty())
        return SyncHealth::ok;
    if (inputs.lastError.contains(u"登录已失效"_s))
        return SyncHealth::authFailed;
    if (SyncApi::isTransientMessage(inputs.lastError))
        return SyncHealth::serverDown;
    return SyncHealth::error;
}

QString syncStatusLine(const HealthInputs& inputs)
{
    const QString lastSync = u"上次同步 "_s + timeAgoCn(inputs.lastSyncAt);
    switch (healthOf(inputs)) {
    case SyncHealth::ok:
    case SyncHealth::syncing:
        // A cycle that sent nothing of what waits is no sync of it. What waits is the document's:
        // board messages and comments go out all the same.
        if (!inputs.heldStep.isEmpty())
            return u"计划和日记等改动还在本机 · 到云端备份里「"_s + inputs.heldStep + u"」后才会同步"_s;
        // A time of 0 means never synced, so lastSync is not shown then.
        return inputs.lastSyncAt == 0 ? u"等待首次同步…"_s : lastSync;
    case SyncHealth::offline:
        return inputs.dirty ? u"离线中 · 改动已保存，联网后自动同步"_s : u"离线中 · 联网后自动同步"_s;
    case SyncHealth::serverDown:
        return inputs.lastSyncAt == 0 ? u"暂时连不上服务器 · "_s + inputs.lastError
                                      : lastSync + u" · "_s + inputs.lastError + u"，自动重试中"_s;
    case SyncHealth::authFailed: return u"登录已过期，重新登录后会自动恢复同步"_s;
    case SyncHealth::error: return u"同步出错："_s + (inputs.lastError.isEmpty() ? u"未知原因"_s : inputs.lastError);
    }
    return {};
}

std::chrono::milliseconds SyncIntervals::pollInterval(bool boardVisible, int failures, bool foreground) const
{
    // A visible board decides the base even in the background; foreground alone decides the cap.
    const std::chrono::milliseconds base = boardVisible ? pollBoardVisible
                                           : foreground ? pollForeground
                                                        : pollBackground;
    if (failures < 1)
        return base;
    const std::chrono::milliseconds cap = foreground ? backoffCapForeground : backoffCapBackground;
    // In the foreground, 3 failures give 1 s × 8 = 8 s, and 4 give 16 s, cut to 15 s. Limiting the
    // exponent to 5 keeps the shift in range however many failures pile up.
    return std::min<std::chrono::milliseconds>(base * (qint64(1) << std::min(failures, maxDoublings)), cap);
}

} // namespace veyra

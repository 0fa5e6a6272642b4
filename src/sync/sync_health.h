#pragma once

#include <QMetaType>
#include <QString>

#include <chrono>

namespace veyra {

// What the screens show of the sync engine, in this order of precedence.
enum class SyncHealth { ok, syncing, offline, serverDown, authFailed, error };

// "SyncHealth.ok", …
[[nodiscard]] QString syncHealthName(SyncHealth health);

// The engine's state that decides its health.
struct HealthInputs {
    bool loggedIn = false;
    bool busy = false;
    bool offline = false;
    bool dirty = false;
    QString lastError;     // empty when the last operation succeeded
    qint64 lastSyncAt = 0; // ms; 0 = never
    QString heldStep;      // the step that lets this device's changes to the document go out; empty when none wait
};

[[nodiscard]] SyncHealth healthOf(const HealthInputs& inputs);
// One line for the couple overview.
[[nodiscard]] QString syncStatusLine(const HealthInputs& inputs);

// Every interval of the sync loop. Tests shorten them; nothing waits the real ones.
struct SyncIntervals {
    std::chrono::milliseconds pollForeground{1'000};
    std::chrono::milliseconds pollBoardVisible{2'000};
    std::chrono::milliseconds pollBackground{15'000};
    std::chrono::milliseconds pollUnbound{15'000};
    std::chrono::milliseconds pollOffline{30'000};
    std::chrono::milliseconds backoffCapForeground{15'000};
    std::chrono::milliseconds backoffCapBackground{45'000};
    std::chrono::milliseconds pushDebounce{2'000};
    std::chrono::milliseconds busyRetry{3'000};
    int longPollWaitSeconds = 20; // what the server is asked to hold a reply
    std::chrono::milliseconds longPollTimeout{40'000};
    std::chrono::milliseconds pushPause{600'000};
    qint64 quietSaveGapMs = 30'000;                        // saves after "unchanged" replies are more than this apart
    qint64 beatGapMs = 9'999;                              // heartbeats are more than this apart
    std::chrono::milliseconds olderPageGap{800};           // between two pages of older messages
    std::chrono::milliseconds snapshotRefetchDelay{2'000}; // before a pull for truncated snapshots

    static constexpr int maxDoublings = 5;

    // The poll interval of a waiting or bound account: the base for the board, the foreground or
    // the background, doubled per failure (at most five times) up to the cap.
    [[nodiscard]] std::chrono::milliseconds pollInterval(bool boardVisible, int failures, bool foreground) const;
};

} // namespace veyra

#pragma once

#include "sync/couple_event.h"
#include "sync/couple_models.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace veyra {

class PrefsStore;
class SecretStore;
class SyncService;

// The engine operations a background pass relies on, so that the pass can run over any engine.
struct AlarmPassSteps {
    // One sync cycle, pushing when asked; it never fails (failures become the engine's lastError).
    std::function<QCoro::Task<void>(bool push)> syncNow;
    // Whether any process showed the key already; marks it shown when not.
    std::function<bool(const QString& key)> alreadyNotified;
    // Shows a partner message now under the id of its key.
    std::function<void(const QString& title, const QString& body, const QString& key)> showMessage;
    // Shows a partner event unless any process showed its key already; true when shown now.
    std::function<bool(const CoupleEvent& event, const QString& dedupKey)> notifyEventOnce;
};

// One pass of sync and partner notifications in a background engine (the engine's `alarmTick`).
// It stays quiet while the main engine's heartbeat is alive. Without `onCoupleEvent` (the alarm
// engine) it shows at most three new partner messages and three new comments itself and lowers
// the counters by what it showed; with one (the keep-alive engine, whose callback showed the
// events already) it clears the counters. It saves only when it changed them.
QCoro::Task<void> runAlarmPass(SyncService& sync, AlarmPassSteps steps);

// The notification of a partner's comment: "<partner> 评价了你的<日记|习惯|任务>" over its text or
// reaction.
[[nodiscard]] std::pair<QString, QString> commentNotice(const QString& partnerName, const CoupleComment& comment);

// Where a background engine finds the installation, and the operations of its engine.
struct BackgroundHost {
    QString prefsPath;
    QString documentsDir;
    QString supportDir;
    std::function<std::unique_ptr<SecretStore>()> makeSecrets;
    std::function<AlarmPassSteps(SyncService&)> passSteps;
    // Pacing of the keep-alive engine.
    std::chrono::milliseconds aliveRecheck{10'000};
    std::chrono::milliseconds passPause{1'000};
    // Asked before every round of the keep-alive engine; the host's way to end its process.
    std::function<bool()> keepRunning = [] { return true; };
};

// Entry points a host with background execution can start in a process of their own; this
// desktop host starts neither. Each builds its own store and engine from the host's files.
//
// One pass, for a periodic alarm.
QCoro::Task<void> backgroundSyncAlarmEntry(BackgroundHost host);
// Polls while the main application is not alive, until the host stops it.
QCoro::Task<void> keepAliveEntry(BackgroundHost host);

using BackgroundEntry = QCoro::Task<void> (*)(BackgroundHost);
// The entry of that name ("backgroundSyncAlarmEntry", "keepAliveEntry"); nullptr for any other.
[[nodiscard]] BackgroundEntry backgroundEntryNamed(const QString& name);

// What the home shell asks about the background-connection notice.
class KeepAliveBridge {
public:
    // This host keeps syncing in its own process while hidden: there is no notice to explain.
    [[nodiscard]] static bool needNoticeHint() { return false; }
    // The user dismissed the hint for good; failures are ignored.
    static void markNoticeHintDone(PrefsStore& prefs);
};

} // namespace veyra

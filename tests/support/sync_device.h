#pragma once

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/memory_secret_store.h"
#include "support/wait_until.h"
#include "sync/sync_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace veyra::test {

// Intervals a hundred times shorter than the real ones, so a test sees many cycles in a second.
inline SyncIntervals quickIntervals()
{
    using namespace std::chrono_literals;
    SyncIntervals quick;
    quick.pollForeground = 10ms;
    quick.pollBoardVisible = 20ms;
    quick.pollBackground = 150ms;
    quick.pollUnbound = 150ms;
    quick.pollOffline = 300ms;
    quick.backoffCapForeground = 150ms;
    quick.backoffCapBackground = 450ms;
    quick.pushDebounce = 20ms;
    quick.busyRetry = 30ms;
    quick.longPollTimeout = 2s;
    quick.pushPause = 6s;
    quick.quietSaveGapMs = 300;
    quick.olderPageGap = 8ms;
    quick.snapshotRefetchDelay = 20ms;
    return quick;
}

// Processes events until the condition holds while none of the engines runs a cycle; true when
// it did within the limit. An engine whose loop runs is idle only between two cycles, and on a
// loaded machine a tick already due starts the next cycle within the same turn of the event loop
// that ended the last one, so a wait that looks only between turns may never see it idle: every
// end of a cycle is looked at as it happens. The engines may be busy again on return, so a call
// that an engine turns away while busy is preceded by a wait for it to be idle now.
[[nodiscard]] inline bool waitUntilIdle(std::initializer_list<const SyncService*> engines,
                                        const std::function<bool()>& condition,
                                        std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto met = [&] {
        return std::none_of(engines.begin(), engines.end(), [](const SyncService* engine) { return engine->isBusy(); })
               && condition();
    };
    bool seen = false;
    QList<QMetaObject::Connection> cycleEnds;
    for (const SyncService* engine : engines)
        cycleEnds.append(QObject::connect(engine, &SyncService::busyChanged, [&] { seen = seen || met(); }));
    const bool held = waitUntil([&] { return seen || met(); }, limit);
    for (const QMetaObject::Connection& cycleEnd : cycleEnds)
        QObject::disconnect(cycleEnd);
    return held;
}

// Processes events until the engines are seen idle together, with no other condition.
[[nodiscard]] inline bool waitUntilIdle(std::initializer_list<const SyncService*> engines)
{
    return waitUntilIdle(engines, [] { return true; });
}

// Processes events until each engine in turn has run a whole cycle that began after the call, the
// next one's only after the one before ended: each has then asked the server for what the ones
// before it left there. For what a few more cycles must not change. False when one did not within
// the limit.
[[nodiscard]] inline bool waitForCyclesInTurn(std::initializer_list<const SyncService*> engines,
                                              std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    for (const SyncService* engine : engines) {
        bool began = false;
        bool ended = false;
        const QMetaObject::Connection turns = QObject::connect(engine, &SyncService::busyChanged, [&] {
            began = began || engine->isBusy();
            ended = ended || (began && !engine->isBusy());
        });
        const bool ran = waitUntil([&] { return ended; }, limit);
        QObject::disconnect(turns);
        if (!ran)
            return false;
    }
    return true;
}

// What startWhenIdle hands back: the task the action started, or for an action that returns
// nothing, only that it ran.
template <typename Action>
using StartedBy
    = std::conditional_t<std::is_void_v<std::invoke_result_t<Action&>>, std::monostate, std::invoke_result_t<Action&>>;

// Calls the action at the first moment the engine is idle: at once, or as its running cycle ends,
// before a poll already due starts the next one, which a wait between turns of the event loop lets
// in first (see waitUntilIdle). The action must not wait: it starts what it does and returns the
// task, if any, for the caller to await. Nothing when the engine was not idle within the limit.
template <typename Action>
[[nodiscard]] std::optional<StartedBy<Action>> startWhenIdle(const SyncService& engine, Action action,
                                                             std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    std::optional<StartedBy<Action>> started;
    const auto startIfIdle = [&] {
        if (started || engine.isBusy())
            return;
        if constexpr (std::is_void_v<std::invoke_result_t<Action&>>) {
            action();
            started.emplace();
        } else {
            started.emplace(action());
        }
    };
    const QMetaObject::Connection cycleEnd = QObject::connect(&engine, &SyncService::busyChanged, startIfIdle);
    startIfIdle();
    waitUntil([&] { return started.has_value(); }, limit);
    QObject::disconnect(cycleEnd);
    return started;
}

// The task the action starts at the first moment the engine is idle (see startWhenIdle), run to its
// end: what it returned, or for a task without a result, whether it ran.
template <typename Action>
[[nodiscard]] auto runWhenIdle(const SyncService& engine, Action action,
                               std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    std::optional<StartedBy<Action>> started = startWhenIdle(engine, std::move(action), limit);
    using Result = decltype(QCoro::waitFor(std::move(*started)));
    if constexpr (std::is_void_v<Result>) {
        if (started)
            QCoro::waitFor(std::move(*started));
        return started.has_value();
    } else {
        return started ? std::optional<Result>(QCoro::waitFor(std::move(*started))) : std::nullopt;
    }
}

// The engine with its loop state open to the tests that drive it.
class ExposedSyncService : public SyncService {
public:
    using SyncService::_appliedOnce;
    using SyncService::_busy;
    using SyncService::_codeGraceUntil;
    using SyncService::_failures;
    using SyncService::_messagesTruncated;
    using SyncService::_olderBeforeAt;
    using SyncService::_olderBeforeId;
    using SyncService::_olderPages;
    using SyncService::_pollTimer;
    using SyncService::_pushPausedUntil;
    using SyncService::_pushTimer;
    using SyncService::_roomRev;
    using SyncService::SyncService;
};

// One installation: its own preferences, secrets, document and sync engine, signed in to an
// account by hand (the sign-in flow is not what these tests are about).
class SyncDevice {
public:
    SyncDevice()
    {
        prefs = std::make_unique<PrefsStore>(dir.filePath(QStringLiteral("prefs.sqlite")));
        store = std::make_unique<AppStore>(AttachmentFiles(dir.filePath(QStringLiteral("docs"))));
        store->load(prefs.get());
        sync = std::make_unique<ExposedSyncService>(*store, *prefs, secrets, dir.filePath(QStringLiteral("support")));
        QCoro::waitFor(sync->init());
        sync->intervals = quickIntervals();
    }
    ~SyncDevice() { stop(); }
    SyncDevice(const SyncDevice&) = delete;
    SyncDevice& operator=(const SyncDevice&) = delete;

    // Signs in with the account's shared journal key (as after a restore on the second device).
    // Without the loop, only the cycles a test starts run.
    void signIn(const QString& token, const QString& accountId, const QString& journalKey, bool startLoop = true)
    {
        sync->token = token;
        sync->accountId = accountId;
        sync->journalKey = journalKey;
        if (startLoop)
            sync->_startLoop();
        sync->_attachStoreListener();
    }

    // One cycle, run to its end; the push result it reported, if any.
    std::optional<bool> runCycle(bool push, SyncOptions options = {})
    {
        std::optional<bool> result;
        options.onPushResult = [&result](bool pushed) { result = pushed; };
        QCoro::waitFor(sync->syncNow(push, std::move(options)));
        return result;
    }

    // One cycle as runCycle, started at the first moment the engine is idle (see startWhenIdle);
    // nothing also when it was not idle within the limit.
    std::optional<bool> runCycleWhenIdle(bool push)
    {
        std::optional<bool> result;
        (void)runWhenIdle(
            *sync, [&] { return sync->syncNow(push, {.onPushResult = [&result](bool pushed) { result = pushed; }}); });
        return result;
    }

    // Stops the engine and lets its running cycle end, so nothing outlives the device.
    void stop()
    {
        if (!sync || sync->isDisposed())
            return;
        sync->dispose();
        waitUntil([this] { return sync->health() != SyncHealth::syncing; });
    }

    QTemporaryDir dir;
    MemorySecretStore secrets;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<ExposedSyncService> sync;
};

} // namespace veyra::test

// The sync loop against the test peer: what one cycle sends, how pushes are scheduled and
// reported, and how failures change the loop. Intervals are a hundred times shorter than real.

#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/sync_device.h"

#include <QJsonArray>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString token = u"tk-1"_s;
const QString account = u"acc-1"_s;

QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// GoogleTest builds a new fixture for each test, so peer, account and journal key start afresh
// there. Devices made within one test share the account and the key, and the peer tells them apart
// by device id.
class SyncLoopTest : public ::testing::Test {
protected:
    SyncLoopTest()
    {
        loopback.peer.addAccount(token, account);
        // A held poll comes back after about 100 ms, so tests that let the loop run get through
        // several rounds quickly.
        loopback.peer.setPollHold(100ms);
    }

    // A signed-in device whose cycles run only when a test starts them.
    std::unique_ptr<SyncDevice> quietDevice()
    {
        auto device = std::make_unique<SyncDevice>();
        // The false leaves the loop unstarted. The store listener is still attached, though, so an
        // edit of the store arms the push timer and can cause a push of its own.
        device->signIn(token, account, journalKey, false);
        return device;
    }

    // Needs at least one recorded request, so call it after a cycle that has reached the server.
    [[nodiscard]] QJsonObject lastRequest() const { return loopback.server.requests().last().json(); }

    // The titles of the tasks in the snapshot this device pushed last.
    [[nodiscard]] QStringList pushedTitles(const SyncDevice& device) const
    {
        // Before the first push there is no snapshot and the result is an empty list, which lets a
        // test poll this method until a title turns up.
        const std::optional<QJsonObject> snapshot = loopback.peer.snapshotOf(token, device.sync->deviceId);
        if (!snapshot)
            return {};
        // The snapshot is opened with the fixture's key, so this works for devices signed in with
        // that key. A snapshot that cannot be opened also ends as an empty list, so tests should
        // compare with titles they expect and not rely on emptiness.
        const std::optional<QJsonObject> shared
            = SnapshotCodec::openDeviceSnapshot(*snapshot, SnapshotKeys{.journalKey = journalKey});
        QStringList titles;
        for (const QJsonValue& task : shared.value_or(QJsonObject()).value("tasks"_L1).toArray())
            titles.append(task["title"_L1].toString());
        return titles;
    }

    // Generous: a cycle on a loaded machine may take seconds, and no case here waits for a limit.
    LoopbackPeer loopback{SyncLimits{.request = 30s}};
    QString journalKey = freshKey();
};

ScriptedReply step(ScriptedReply::Step kind)
{
    ScriptedReply reply;
    reply.step = kind;
    return reply;
}

// A connection cut before the reply; the client never sends an action twice.
void cutNext(TestSyncPeer& peer) { peer.failNext(step(ScriptedReply::Step::cutBeforeReply)); }

} // namespace

// Whatever becomes of a push, its callback must run once: a caller waiting for the result would
// hang on none and be misled by two. The cases cover pushes stopped before sending, failed on the
// way, and answered with something that does not confirm them.
TEST_F(SyncLoopTest, EveryPushEndsWithExactlyOneResult)
{
    struct Case {
        const char* name;
        std::function<void(SyncDevice&, TestSyncPeer&)> arrange;
        bool pushed;
    };
    const Case cases[] = {
        {"pushed and applied", [](SyncDevice&, TestSyncPeer&) {}, true},
        {"logged out", [](SyncDevice& d, TestSyncPeer&) { d.sync->token.reset(); }, false},
        {"disposed", [](SyncDevice& d, TestSyncPeer&) { d.sync->dispose(); }, false},
        {"push held while the cloud copy is locked", [](SyncDevice& d, TestSyncPeer&) { d.sync->pendingUnlock = true; },
         false},
        {"fresh bind code",
         [](SyncDevice& d, TestSyncPeer&) {
             // Waiting for a partner is combined with a grace time ending 20 s from now, and
             // within it the push is held back.
             d.sync->status = CoupleStatus::waiting;
             d.sync->_codeGraceUntil = Clock::current().nowMs() + 20'000;
         },
         false},
        {"server error", [](SyncDevice&, TestSyncPeer& p) { p.failNext(ScriptedReply::text(503, {})); }, false},
        {"connection cut", [](SyncDevice&, TestSyncPeer& p) { cutNext(p); }, false},
        {"woken instead of answered",
         [](SyncDevice&, TestSyncPeer& p) {
             // A woken reply is a successful answer to a held poll, but it does not say that the
             // snapshot was taken, so the push must count as not made.
             p.failNext(ScriptedReply::result(QJsonObject{{u"woken"_s, true}}));
         },
         false},
        {"unchanged instead of answered",
         [](SyncDevice&, TestSyncPeer& p) {
             p.failNext(ScriptedReply::result(QJsonObject{{u"unchanged"_s, true}}));
         },
         false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SyncDevice> device = quietDevice();
        c.arrange(*device, loopback.peer);
        int calls = 0;
        std::optional<bool> result;
        // The lambda writes to locals of this loop round by reference. Waiting for the whole cycle
        // keeps them alive and makes a second call show up in the count.
        QCoro::waitFor(device->sync->syncNow(true, {.onPushResult = [&](bool pushed) {
                                                 ++calls;
                                                 result = pushed;
                                             }}));
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(result, c.pushed) << c.name;
        loopback.peer.clearFaults();
    }
}

TEST_F(SyncLoopTest, APushRequestedDuringACycleWaitsForItAndReportsNoPush)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    // The delayed reply keeps the first cycle in flight long enough for the push request below to
    // meet it.
    loopback.peer.setFullReplyDelay(200ms);
    // A QCoro task starts running at the call and returns at its first suspension, so the cycle is
    // already marked busy on the next line.
    auto running = device->sync->syncNow(false, {.forceShort = true});
    ASSERT_TRUE(device->sync->_busy);
    // Cleared so that the mark seen after the refused push can only come from that push request.
    device->sync->dirty = false;

    EXPECT_EQ(device->runCycle(true), false);
    EXPECT_TRUE(device->sync->dirty);
    // The first cycle has to finish before the peer can see the retry, and the delay is lifted
    // afterwards so that the retry is answered at once.
    QCoro::waitFor(std::move(running));
    loopback.peer.setFullReplyDelay(0ms);
    // The retry goes out once the cycle has ended.
    EXPECT_TRUE(waitUntil([&] { return loopback.peer.pushCount() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !device->sync->dirty; }));
}

TEST_F(SyncLoopTest, AnEditMadeWhilePushingStaysMarkedAndIsPushedNext)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    device->store->addTask(u"2024-03-05"_s, u"推送前"_s);
    loopback.peer.setFullReplyDelay(200ms);
    auto pushing = device->sync->syncNow(true);
    // The peer counts the push when it takes it, while the reply is still 200 ms away. An edit
    // made now is therefore too late for the snapshot sent but earlier than its confirmation.
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.pushCount() == 1; }));
    device->store->addTask(u"2024-03-05"_s, u"推送途中"_s);
    QCoro::waitFor(std::move(pushing));
    // The confirmation covers the first title alone. Clearing the mark here would lose track of
    // the second edit.
    EXPECT_TRUE(device->sync->dirty);
    EXPECT_EQ(pushedTitles(*device), QStringList{u"推送前"_s});

    // Restarting the loop drops the pending push; the mark alone brings the edit out.
    loopback.peer.setFullReplyDelay(0ms);
    device->sync->_startLoop();
    EXPECT_TRUE(waitUntil([&] { return pushedTitles(*device).contains(u"推送途中"_s); }));
    EXPECT_TRUE(waitUntil([&] { return !device->sync->dirty; }));
}

// The test starts no cycle itself: the push comes from the timer armed by the edits. Five edits in
// a row must share one push that carries all five tasks.
TEST_F(SyncLoopTest, ABurstOfEditsGivesOnePush)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    for (int i = 0; i < 5; ++i)
        device->store->addTask(u"2024-03-05"_s, u"任务 %1"_s.arg(i));
    EXPECT_TRUE(device->sync->dirty);
    // The peer counts the push before its reply reaches the device: wait for the cycle to end.
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.pushCount() >= 1 && !device->sync->_busy; }));
    EXPECT_EQ(loopback.peer.pushCount(), 1);
    EXPECT_EQ(pushedTitles(*device).size(), 5);
    EXPECT_FALSE(device->sync->dirty);
    EXPECT_EQ(device->sync->lastError, std::nullopt);
    // Without the loop, only an armed push timer could send again.
    EXPECT_FALSE(device->sync->_pushTimer && device->sync->_pushTimer->isActive());
}

TEST_F(SyncLoopTest, OnlyAForegroundPullAsksTheServerToHoldItsReply)
{
    struct Case {
        const char* name;
        bool push;
        bool foreground;
        bool hiddenToTray;
        bool forceShort;
        bool longPoll;
    };
    const Case cases[] = {
        {"foreground pull", false, true, false, false, true}, {"push", true, true, false, false, false},
        {"background", false, false, false, false, false},    {"hidden to the tray", false, true, true, false, false},
        {"forced short", false, true, false, true, false},
    };
    // Each case gets its own device, so foreground state and tray flag do not carry over from the
    // case before.
    for (const Case& c : cases) {
        std::unique_ptr<SyncDevice> device = quietDevice();
        device->sync->setForeground(c.foreground);
        device->sync->hiddenToTray = c.hiddenToTray;
        // A running loop would send requests of its own, and the last request could then be one of
        // those instead of the one from the cycle below.
        device->sync->_stopLoop();
        (void)device->runCycle(c.push, {.forceShort = c.forceShort});
        const QJsonObject sent = lastRequest();
        // The wait field is what asks for a held reply. It must be absent, not merely zero, when
        // the reply should come at once.
        EXPECT_EQ(sent.contains("wait"_L1), c.longPoll) << c.name;
        if (c.longPoll) {
            EXPECT_EQ(sent.value("wait"_L1), QJsonValue(20)) << c.name;
        }
        EXPECT_EQ(sent.contains("snapshot"_L1), c.push) << c.name;
        // This literal has to change together with the version the client sends.
        EXPECT_EQ(sent.value("ver"_L1).toString(), u"5.16.28"_s) << c.name;
        EXPECT_EQ(sent.value("device"_L1).toString(), device->sync->deviceId) << c.name;
    }
}

TEST_F(SyncLoopTest, FailuresStretchTheIntervalAndTheFirstSuccessResetsIt)
{
    struct Case {
        const char* name;
        std::function<void(TestSyncPeer&)> fault;
        QString lastError;
        int failures;
        SyncHealth health;
    };
    // Failures count when the server is unreachable, cut off or unreadable: 503, a cut connection,
    // or a 200 whose body is not JSON. A 500 with its own error text is shown as it is and leaves
    // the count at 0. An expired login leaves no error text, because the health value already
    // tells it.
    const Case cases[] = {
        {"503", [](TestSyncPeer& p) { p.failNext(ScriptedReply::text(503, {})); }, u"服务暂时不可用（503）"_s, 1,
         SyncHealth::serverDown},
        {"500 with a text",
         [](TestSyncPeer& p) {
             p.failNext(ScriptedReply::json(500, {{u"error"_s, u"维护中"_s}}));
         },
         u"维护中"_s, 0, SyncHealth::error},
        {"cut", cutNext, u"连接被中断"_s, 1, SyncHealth::serverDown},
        {"broken reply", [](TestSyncPeer& p) { p.failNext(ScriptedReply::text(200, "<html>")); }, u"服务返回异常"_s, 1,
         SyncHealth::serverDown},
        {"expired login",
         [](TestSyncPeer& p) {
             p.failNext(ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"登录已失效，请重新登录"_s}}));
         },
         {},
         0,
         SyncHealth::authFailed},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SyncDevice> device = quietDevice();
        c.fault(loopback.peer);
        (void)device->runCycle(false, {.forceShort = true});
        // Removes what is left of the fault so that the second cycle below gets a normal reply.
        loopback.peer.clearFaults();
        EXPECT_EQ(device->sync->lastError.value_or(QString()), c.lastError) << c.name;
        EXPECT_EQ(device->sync->_failures, c.failures) << c.name;
        EXPECT_EQ(device->sync->health(), c.health) << c.name;
        // One good cycle takes the count from 1 straight to 0 and clears the error from the
        // health, so the next wait starts again from the base interval.
        if (c.failures > 0) {
            (void)device->runCycle(false, {.forceShort = true});
            EXPECT_EQ(device->sync->_failures, 0) << c.name;
            EXPECT_EQ(device->sync->health(), SyncHealth::ok) << c.name;
        }
    }
}

TEST_F(SyncLoopTest, AnExpiredLoginSignsOutSilentlyAndKeepsTheKeys)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    QList<CoupleEvent> events;
    device->sync->onCoupleEvent = [&](const CoupleEvent& event) { events.append(event); };
    // Two refusals are queued for two cycles, yet one event is expected: the first cycle signs the
    // device out, and the second must not announce it again.
    for (int i = 0; i < 2; ++i)
        loopback.peer.failNext(ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"登录已失效"_s}}));
    (void)device->runCycle(false, {.forceShort = true});
    (void)device->runCycle(false, {.forceShort = true});
    EXPECT_FALSE(device->sync->isLoggedIn());
    // Signing out drops the login but leaves the journal key as signIn received it.
    EXPECT_EQ(device->sync->journalKey, journalKey);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().title, u"登录已过期"_s);
}

TEST_F(SyncLoopTest, ATooLargeSnapshotHoldsPushesForAWhileButNotPulls)
{
    // Time moves only by advanceMs here, so the push pause cannot run out by itself while the
    // cycles are running.
    ScopedClock clock(shanghaiTime(2024, 3, 5, 12));
    std::unique_ptr<SyncDevice> device = quietDevice();
    // Only the cycles below run: the edit's own debounced push, and its busy retry, would start
    // cycles on timers that a cycle below could meet busy and so report no push.
    device->sync->_detachStoreListener();
    device->store->addTask(u"2024-03-05"_s, u"很大的任务"_s);
    // Ten bytes is less than any snapshot takes, so the push is sure to be refused for its size.
    loopback.peer.setMaxSnapshotBytes(10);
    EXPECT_EQ(device->runCycle(true), false);
    EXPECT_EQ(device->sync->lastError, u"同步内容太大，暂停 10 分钟；删掉一些内容后会自动恢复上传"_s);

    loopback.peer.setMaxSnapshotBytes(1 << 20);
    // The peer would accept the snapshot now, but the pause still holds. The requested push goes
    // out as a pull without a snapshot and reports false; forceShort keeps that pull from being
    // held.
    EXPECT_EQ(device->runCycle(true, {.forceShort = true}), false);
    EXPECT_FALSE(lastRequest().contains("snapshot"_L1));
    // Moves exactly to the end of the pause, so the boundary itself must already allow the push.
    clock.clock().advanceMs(device->sync->intervals.pushPause.count());
    EXPECT_EQ(device->runCycle(true), true);
    EXPECT_TRUE(lastRequest().contains("snapshot"_L1));
}

TEST_F(SyncLoopTest, ABoundAccountWithoutCoupleKeyPullsAndSaysWhy)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    // The device is put into the bound state by hand, and the peer below is given a matching room,
    // so that the pull finds both sides agreeing and does not change the binding.
    device->sync->status = CoupleStatus::bound;
    device->sync->roomId = u"room"_s;
    device->sync->partnerAccountId = u"p1"_s;
    loopback.peer.setRoom(token, {{u"roomActive"_s, true}, {u"partnerAccountId"_s, u"p1"_s}});
    device->sync->dirty = true;
    // The push request turns into a pull: the result is false, no snapshot is sent, and the mark
    // stays so that the changes can still go out later.
    EXPECT_EQ(device->runCycle(true, {.forceShort = true}), false);
    EXPECT_FALSE(lastRequest().contains("snapshot"_L1));
    EXPECT_TRUE(device->sync->dirty);
}

TEST_F(SyncLoopTest, TheHeartbeatIsWrittenAtMostEveryTenSecondsAndAtOnceWhenTheClockMovesBack)
{
    // Earlier than beats of earlier tests and runs: the first beat follows the clock moving back.
    ScopedClock clock(shanghaiTime(2020, 3, 5, 12));
    std::unique_ptr<SyncDevice> device = quietDevice();
    // Reads the stored value back, with 0 standing for a beat that was never written.
    const auto beat = [&] { return device->prefs->integer(QString(prefsKeys::mainBeat)).valueOr(0); };
    device->sync->_beat();
    const qint64 first = beat();
    EXPECT_EQ(first, clock.clock().nowMs());
    // One millisecond short of the gap keeps the old beat; the next millisecond makes it 10,000
    // and a new one is written.
    clock.clock().advanceMs(9'999);
    device->sync->_beat();
    EXPECT_EQ(beat(), first);
    clock.clock().advanceMs(1);
    device->sync->_beat();
    EXPECT_EQ(beat(), first + 10'000);
    // From first + 10,000 the clock goes back 60,000 to first - 50,000. Without the rule for a
    // clock moving back, the stored beat would lie in the future and block new ones until the
    // clock had caught up.
    clock.clock().advanceMs(-60'000);
    device->sync->_beat();
    EXPECT_EQ(beat(), first - 50'000);
}

TEST_F(SyncLoopTest, TheLoopPollsOnItsOwnAndStopsWhenDisposed)
{
    SyncDevice device;
    device.signIn(token, account, journalKey);
    // Several requests show that the loop goes on after its first cycle, as nothing in this test
    // starts one.
    ASSERT_TRUE(waitUntil([&] { return loopback.server.requests().size() >= 3; }));
    EXPECT_GT(device.sync->lastSyncAt, 0);
    device.stop();
    // Counted after the stop, so requests sent before it do not matter. The wait below must run
    // out: 400 ms is four times the poll hold, enough for a surviving loop to show itself.
    const qsizetype sent = loopback.server.requests().size();
    EXPECT_FALSE(waitUntil([&] { return loopback.server.requests().size() > sent; }, 400ms));
}

TEST_F(SyncLoopTest, TwoConnectivityReportsOfOfflineNotifyOnce)
{
    std::unique_ptr<SyncDevice> device = quietDevice();
    int notified = 0;
    QObject::connect(device->sync.get(), &SyncService::changed, [&] { ++notified; });
    // The word none and an empty list both mean no network. The second report changes nothing, so
    // listeners are not told again; the return of wifi is a change and notifies once more.
    device->sync->_onConnectivity({u"none"_s});
    device->sync->_onConnectivity({});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(device->sync->health(), SyncHealth::offline);
    EXPECT_EQ(device->sync->nextInterval(), device->sync->intervals.pollOffline);
    device->sync->_onConnectivity({u"wifi"_s});
    EXPECT_EQ(notified, 2);
}

TEST_F(SyncLoopTest, AServerThatCannotBeReachedIsReportedAfterOneFailedCycle)
{
    // Listening and closing again yields a local port that was free a moment ago and has nobody
    // behind it, so connections to it are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    ConnectProxy stopped(deadPort); // the network up to the server works; the server is gone
    stopped.setRefusedTunnelStatus("503 Service Unavailable");
    ConnectProxy gateway(deadPort);              // the same, told as most proxies tell it: 502
    ConnectProxy frozen(loopback.server.port()); // takes connections and never answers
    frozen.setHoldTunnels(true);
    // A refusal comes back however busy the machine is, so opening a connection keeps its usual
    // limit there: a short one would end a slow refusal as a timeout.
    const std::chrono::milliseconds usualConnect = SyncLimits{}.connect;
    struct Case {
        const char* name;
        ConnectProxy* proxy;
        QStringList connectivity; // what the platform reports; nothing when it reports nothing
        QString error;
        std::chrono::milliseconds connectLimit;
    } const cases[] = {
        {"stopped", &stopped, {}, u"服务器无法访问"_s, usualConnect},
        {"stopped behind a gateway, on a network", &gateway, {u"wifi"_s}, u"服务器无法访问"_s, usualConnect},
        {"frozen", &frozen, {}, u"连接超时"_s, 300ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits belong to the shared client, not to a device, so they are set anew for each
        // case. Only the frozen proxy needs a short connect limit, since it never answers and the
        // case has to wait the limit out.
        SyncApi::setLimits(SyncLimits{.connect = c.connectLimit, .request = 30s});
        // A connection kept from an earlier case would still lead through the old proxy and might
        // reach a working server.
        SyncApi::client().clearConnectionCache();
        SyncApi::client().setProxy(c.proxy->proxy());
        std::unique_ptr<SyncDevice> device = quietDevice();
        if (!c.connectivity.isEmpty())
            device->sync->_onConnectivity(c.connectivity);
        device->sync->_startLoop();
        ASSERT_TRUE(waitUntil([&] { return device->sync->_failures >= 1; }));
        EXPECT_EQ(device->sync->lastError, c.error);
        // The retry under way still says what the cycle before it met.
        ASSERT_TRUE(waitUntil([&] { return device->sync->_busy; }));
        EXPECT_EQ(device->sync->health(), SyncHealth::serverDown);
        // No cycle has succeeded on this device, so the line says that the server cannot be
        // reached instead of starting with the time of the last sync.
        EXPECT_EQ(device->sync->syncStatusLine(), u"暂时连不上服务器 · "_s + c.error);
        device->stop();
    }
    // The client outlives this test while the three proxies do not, so it is pointed back at the
    // fixture's own proxy, without connections opened through the others.
    SyncApi::client().clearConnectionCache();
    SyncApi::client().setProxy(loopback.proxy.proxy());
}

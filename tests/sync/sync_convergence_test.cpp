// Two installations of one account, editing at random while their loops run against the test
// peer, end with the same document and nothing lost, also when the server or the network fails
// on the way.

#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <array>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString token = u"tk-1"_s;
const QString account = u"acc-1"_s;

// What a device's edits should leave in every copy: task id to title.
using Expected = QHash<QString, QString>;

// Random edits of the tasks each device made itself, each device on its own day: new and starred
// tasks renumber their day's siblings, and an edit that lands after a deletion rightly brings
// the task back.
void editAtRandom(std::array<SyncDevice*, 2> devices, quint32 seed, int steps, std::array<Expected, 2>& expected)
{
    QRandomGenerator random(seed);
    for (int step = 0; step < steps; ++step) {
        const int which = int(random.bounded(2));
        AppStore& store = *devices[which]->store;
        Expected& own = expected[which];
        const QStringList ids = own.keys();
        const quint32 action = ids.isEmpty() ? 0 : random.bounded(4);
        const QString id = ids.isEmpty() ? QString() : ids[int(random.bounded(quint32(ids.size())))];
        switch (action) {
        case 0: {
            const QString title = u"设备%1-任务%2"_s.arg(which).arg(step);
            own.insert(store.addTask(u"2024-03-0%1"_s.arg(5 + which), title).id, title);
            break;
        }
        case 1: {
            const QString title = u"设备%1-改名%2"_s.arg(which).arg(step);
            store.updateTask(id, {}, {.title = title});
            own.insert(id, title);
            break;
        }
        case 2: store.setTaskStarred(id, true); break;
        default:
            store.deleteTask(id);
            own.remove(id);
            break;
        }
        // Let the loops run between edits, sometimes long enough for a push, sometimes not.
        waitUntil([] { return false; }, std::chrono::milliseconds(random.bounded(40)));
    }
}

Expected titlesOf(const AppStore& store)
{
    Expected titles;
    for (const PlanTask& task : store.data().tasks)
        titles.insert(task.id, task.title);
    return titles;
}

struct Fault {
    const char* name;
    std::function<void(TestSyncPeer&)> arrange;
    std::function<void(TestSyncPeer&)> heal; // after the edits
    QString errorSeen;                       // a message some device showed on the way
    SyncLimits limits{.request = 2s};
    std::chrono::milliseconds longPollTimeout{2'000};
};

void repeat(TestSyncPeer& peer, int times, const ScriptedReply& fault,
            TestSyncPeer::FaultTiming timing = TestSyncPeer::FaultTiming::instead)
{
    for (int i = 0; i < times; ++i)
        peer.failNext(fault, timing);
}

ScriptedReply step(ScriptedReply::Step kind)
{
    ScriptedReply reply;
    reply.step = kind;
    return reply;
}

void nothing(TestSyncPeer&) {}

} // namespace

TEST(SyncConvergenceTest, TwoDevicesEndEqualWithNothingLostWhateverFailsOnTheWay)
{
    const Fault faults[] = {
        {"no fault", nothing, nothing, {}},
        {"500 replies", [](TestSyncPeer& p) { repeat(p, 4, ScriptedReply::text(500, {})); }, nothing,
         u"服务暂时不可用（500）"_s},
        {"503 replies", [](TestSyncPeer& p) { repeat(p, 4, ScriptedReply::text(503, {})); }, nothing,
         u"服务暂时不可用（503）"_s},
        {"connection cut after the push was stored",
         [](TestSyncPeer& p) {
             repeat(p, 3, step(ScriptedReply::Step::cutBeforeReply), TestSyncPeer::FaultTiming::afterTakingEffect);
         },
         nothing, u"连接被中断"_s},
        {"stall past the phase limit",
         [](TestSyncPeer& p) { repeat(p, 2, step(ScriptedReply::Step::stallBeforeReply)); }, nothing, u"连接超时"_s,
         SyncLimits{.request = 300ms}},
        {"long polls that time out",
         [](TestSyncPeer& p) { p.setPollHold(5s); },
         [](TestSyncPeer& p) {
             // A quiet spell, so that the held polls outlast their time limit.
             waitUntil([] { return false; }, 600ms);
             p.setPollHold(100ms);
         },
         {},
         SyncLimits{.request = 2s},
         300ms},
        {"replies too large", nothing, [](TestSyncPeer&) { SyncApi::setLimits({.request = 2s}); }, u"服务返回异常"_s,
         SyncLimits{.request = 2s, .maxReplyBytes = 600}},
        {"snapshot refused as too large", [](TestSyncPeer& p) { p.setMaxSnapshotBytes(300); },
         [](TestSyncPeer& p) { p.setMaxSnapshotBytes(1 << 24); },
         u"同步内容太大，暂停 10 分钟；删掉一些内容后会自动恢复上传"_s},
    };
    quint32 seed = 20240305;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        LoopbackPeer loopback(fault.limits);
        loopback.peer.addAccount(token, account);
        loopback.peer.setPollHold(100ms);
        fault.arrange(loopback.peer);

        const QString journalKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
        SyncDevice first;
        SyncDevice second;
        QSet<QString> errorsSeen;
        for (SyncDevice* device : {&first, &second}) {
            device->sync->intervals.longPollTimeout = fault.longPollTimeout;
            device->sync->intervals.pushPause = 300ms;
            QObject::connect(device->sync.get(), &SyncService::changed, [&errorsSeen, device] {
                if (device->sync->lastError)
                    errorsSeen.insert(*device->sync->lastError);
            });
            device->signIn(token, account, journalKey);
        }

        std::array<Expected, 2> expected;
        editAtRandom({&first, &second}, seed++, 40, expected);
        fault.heal(loopback.peer);

        Expected all = expected[0];
        all.insert(expected[1]);
        const bool converged = waitUntil(
            [&] {
                return !first.sync->dirty && !second.sync->dirty && titlesOf(*first.store) == all
                       && first.store->data().encode() == second.store->data().encode();
            },
            30s);
        EXPECT_TRUE(converged);
        EXPECT_EQ(titlesOf(*first.store), all);
        EXPECT_EQ(titlesOf(*second.store), all);
        if (!fault.errorSeen.isEmpty()) {
            EXPECT_TRUE(errorsSeen.contains(fault.errorSeen))
                << QStringList(errorsSeen.values()).join(u" | "_s).toStdString();
        }
        first.stop();
        second.stop();
    }
}

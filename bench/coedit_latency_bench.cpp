// How long a change takes to reach the partner: two bound accounts against the tests' sync peer
// over loopback HTTPS, with the product's own intervals (the 2-second push debounce, 20-second
// long polls that both loops keep open). Each iteration adds a task on A and waits until B's view
// of A shows it; the time is that wait, the debounce included.
//   latency_ms  the mean; run with --benchmark_repetitions for the median

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/sync_device.h"

#include <QDate>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

struct BoundPair {
    BoundPair()
    {
        peer.peer.addAccount(u"tk-a"_s, u"acc-a"_s);
        peer.peer.addAccount(u"tk-b"_s, u"acc-b"_s);
        peer.peer.bindRoom(u"tk-a"_s, u"小安"_s, u"tk-b"_s, u"小博"_s, u"room-1"_s);
        const QString coupleKey = freshKey();
        enter(a, u"tk-a"_s, u"acc-a"_s, u"acc-b"_s, u"小博"_s, coupleKey);
        enter(b, u"tk-b"_s, u"acc-b"_s, u"acc-a"_s, u"小安"_s, coupleKey);
    }

    static void enter(SyncDevice& device, const QString& token, const QString& account, const QString& partner,
                      const QString& partnerName, const QString& coupleKey)
    {
        device.sync->intervals = SyncIntervals{};
        device.signIn(token, account, freshKey(), false);
        device.sync->roomId = u"room-1"_s;
        device.sync->partnerAccountId = partner;
        device.sync->partnerName = partnerName;
        device.sync->coupleKey = coupleKey;
        device.sync->status = CoupleStatus::bound;
        device.sync->_startLoop();
    }

    [[nodiscard]] bool bSees(const QString& title) const
    {
        if (!b.sync->partner)
            return false;
        const QList<PlanTask>& tasks = b.sync->partner->data.tasks;
        return std::any_of(tasks.begin(), tasks.end(), [&](const PlanTask& task) { return task.title == title; });
    }

    LoopbackPeer peer{SyncLimits{.request = std::chrono::seconds(60)}};
    SyncDevice a;
    SyncDevice b;
};

void BM_CoEditReachesThePartner(benchmark::State& state)
{
    BoundPair pair;
    int serial = 0;
    for (auto _ : state) {
        // Both loops in a held poll, as most of the time in the foreground.
        if (!waitUntil([&] { return pair.a.sync->isPollHeld() && pair.b.sync->isPollHeld(); },
                       std::chrono::minutes(1))) {
            state.SkipWithError("the loops did not settle into long polls");
            break;
        }
        const QString title = u"改动 %1"_s.arg(++serial);
        const auto start = std::chrono::steady_clock::now();
        pair.a.store->addTask(QDate::currentDate().toString(Qt::ISODate), title);
        if (!waitUntil([&] { return pair.bSees(title); }, std::chrono::minutes(1))) {
            state.SkipWithError("the change did not reach the partner within a minute");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace

BENCHMARK(BM_CoEditReachesThePartner)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

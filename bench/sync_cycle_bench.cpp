// One whole sync cycle of the engine at a large document against the tests' sync peer over
// loopback HTTPS: a push (seal the snapshot, send it, apply the full reply, which carries the
// pushed snapshot as the cloud copy and the snapshot of one other device of the account) and a
// pull (a short request, the same full reply). The peer, its server and its proxy run on a thread
// of their own, so the client's share is the process's CPU time less that thread's.
//   client_encodes  the client's CPU time per cycle in full-document encodes (AppData::encode of
//                   the same document, CPU time too); the goals are at most 30 for a push
//                   and 22 for a pull. Cycles after the first: the first of a process takes
//                   the memory that later cycles reuse, and is counted apart in
//   first_encodes   and first_faults
//   client_ms       the client's CPU time per cycle
//   client_faults   the page faults the client took per cycle: fresh memory that the kernel hands
//                   out and zeroes, a share of client_ms that grows with the machine's load
//   peer_ms         the peer's CPU time per cycle (its parsing and writing with QJsonDocument)
//   wall_ms         the whole cycle as a person waits for it, the peer included

#include "crypto/journal_crypto.h"
#include "support/generated_document.h"
#include "support/loopback_peer.h"
#include "support/sync_device.h"

#include <QJsonDocument>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString token = u"tk-bench"_s;

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double pageFaults(int who)
{
    rusage use{};
    getrusage(who, &use);
    return double(use.ru_minflt + use.ru_majflt);
}

// The best of three encodes of the document, in CPU seconds of this thread.
double encodeCpuSeconds(const AppData& data)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpuSeconds();
        benchmark::DoNotOptimize(data.encode());
        best = std::min(best, threadCpuSeconds() - start);
    }
    return best;
}

// The loopback peer living on its own thread; everything touching it runs there.
class ThreadedPeer {
public:
    ThreadedPeer()
    {
        // The shared clients belong to this thread: made here before the peer points them at itself.
        (void)SyncApi::client();
        (void)Updater::client();
        _thread.setObjectName(u"sync-peer"_s);
        _thread.start();
        _context.moveToThread(&_thread);
        run([this] {
            using namespace std::chrono_literals;
            _loopback = std::make_unique<LoopbackPeer>(SyncLimits{.request = 120s, .maxReplyBytes = 256 * 1024 * 1024});
        });
    }
    ~ThreadedPeer()
    {
        run([this] { _loopback.reset(); });
        _thread.quit();
        _thread.wait();
    }
    ThreadedPeer(const ThreadedPeer&) = delete;
    ThreadedPeer& operator=(const ThreadedPeer&) = delete;

    // Runs the work on the peer's thread and waits for it.
    template <typename Work>
    void run(Work&& work)
    {
        QMetaObject::invokeMethod(&_context, std::forward<Work>(work), Qt::BlockingQueuedConnection);
    }
    TestSyncPeer& peer() { return _loopback->peer; }
    // The CPU time and the page faults of the peer's thread so far.
    std::pair<double, double> cpuSecondsAndFaults()
    {
        std::pair<double, double> used;
        run([&used] { used = {threadCpuSeconds(), pageFaults(RUSAGE_THREAD)}; });
        return used;
    }

private:
    QThread _thread;
    QObject _context;
    std::unique_ptr<LoopbackPeer> _loopback;
};

// A device signed in to an account whose other device holds the same document, so that every
// cycle merges it fully and changes nothing.
struct CycleSetup {
    explicit CycleSetup(int entities) : data(bench::generatedDocument(entities))
    {
        const QString journalKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
        const SnapshotCodec::Sealed sealed
            = SnapshotCodec::seal(data, {}, SnapshotKeys{.journalKey = journalKey}, false);
        other = QJsonDocument::fromJson(*sealed.snapshot).object();
        peer.run([this] {
            peer.peer().addAccount(token, u"acc-bench"_s);
            peer.peer().setMaxSnapshotBytes(256 * 1024 * 1024);
        });
        storeOther();
        using namespace std::chrono_literals;
        // Only the measured cycles run: no debounced pushes and no loop.
        device.sync->intervals.pushDebounce = 24h;
        device.sync->intervals.busyRetry = 24h;
        device.signIn(token, u"acc-bench"_s, journalKey, false);
        device.store->replaceData(AppData(data));
        // The document's first save is no work of the cycles.
        device.store->waitForSaves();
    }

    // The other device pushes again: the next pull gets the full state.
    void storeOther()
    {
        peer.run([this] { peer.peer().storeSnapshot(token, u"dev-other"_s, other); });
    }

    ThreadedPeer peer;
    AppData data;
    QJsonObject other;
    SyncDevice device;
};

// What one cycle cost.
struct CycleCost {
    double client = 0; // CPU seconds
    double peer = 0;
    double clientFaults = 0;
    std::chrono::duration<double> wall{};

    CycleCost& operator+=(const CycleCost& other)
    {
        client += other.client;
        peer += other.peer;
        clientFaults += other.clientFaults;
        wall += other.wall;
        return *this;
    }
};

// One cycle, or nothing when it did not push (push) or take a full reply (pull).
std::optional<CycleCost> runCycle(CycleSetup& setup, bool push)
{
    const auto [peer0, peerFaults0] = setup.peer.cpuSecondsAndFaults();
    const double process0 = processCpuSeconds();
    const double processFaults0 = pageFaults(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<bool> result = setup.device.runCycle(push, {.forceShort = true});
    CycleCost cost{.wall = std::chrono::steady_clock::now() - start};
    const double processUsed = processCpuSeconds() - process0;
    const double processFaulted = pageFaults(RUSAGE_SELF) - processFaults0;
    const auto [peer1, peerFaults1] = setup.peer.cpuSecondsAndFaults();
    cost.client = processUsed - (peer1 - peer0);
    cost.peer = peer1 - peer0;
    cost.clientFaults = processFaulted - (peerFaults1 - peerFaults0);
    return result == push ? std::optional(cost) : std::nullopt;
}

void measureCycles(benchmark::State& state, bool push)
{
    CycleSetup setup(int(state.range(0)));
    const char* const failed = push ? "the cycle did not push" : "the cycle did not take a full reply";
    // The first cycle takes the memory that later ones reuse (a process has one such cycle): it
    // is counted apart.
    if (!push)
        setup.storeOther();
    const std::optional<CycleCost> first = runCycle(setup, push);
    if (!first) {
        state.SkipWithError(failed);
        return;
    }
    CycleCost total;
    for (auto _ : state) {
        if (!push) {
            state.PauseTiming();
            setup.storeOther();
            state.ResumeTiming();
        }
        const std::optional<CycleCost> cost = runCycle(setup, push);
        if (!cost) {
            state.SkipWithError(failed);
            break;
        }
        total += *cost;
    }
    const double cycles = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double encode = encodeCpuSeconds(setup.data);
    state.counters["client_encodes"] = total.client / cycles / encode;
    state.counters["client_ms"] = total.client / cycles * 1e3;
    state.counters["client_faults"] = total.clientFaults / cycles;
    state.counters["first_encodes"] = first->client / encode;
    state.counters["first_faults"] = first->clientFaults;
    state.counters["peer_ms"] = total.peer / cycles * 1e3;
    state.counters["wall_ms"] = total.wall.count() / cycles * 1e3;
    state.counters["document_MB"] = double(setup.data.encode().size()) / 1e6;
}

void BM_PushCycle(benchmark::State& state) { measureCycles(state, true); }
void BM_PullCycle(benchmark::State& state) { measureCycles(state, false); }

} // namespace

BENCHMARK(BM_PushCycle)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PullCycle)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

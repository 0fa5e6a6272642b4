// One whole push cycle of the sync engine at a large document: seal the snapshot, send it to the
// tests' sync peer over loopback HTTPS, and apply its full reply, which carries the snapshot of
// one other device of the account. The peer runs in the same thread, so its own reading of the
// push is part of the time. Counter "encodes" is the cycle's time in full-document encodes
// (AppData::encode of the same document).

#include "crypto/journal_crypto.h"
#include "support/generated_document.h"
#include "support/loopback_peer.h"
#include "support/sync_device.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Seconds = std::chrono::duration<double>;

const QString token = u"tk-bench"_s;

double encodeSeconds(const AppData& data)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(data.encode());
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_FullSyncCycle(benchmark::State& state)
{
    using namespace std::chrono_literals;
    LoopbackPeer loopback{SyncLimits{.request = 120s, .maxReplyBytes = 256 * 1024 * 1024}};
    loopback.peer.addAccount(token, u"acc-bench"_s);
    loopback.peer.setMaxSnapshotBytes(256 * 1024 * 1024);
    const AppData data = bench::generatedDocument(int(state.range(0)));
    const QString journalKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());

    // The other device holds the same document, so every cycle merges it fully and changes nothing.
    const SnapshotCodec::Sealed other = SnapshotCodec::seal(data, {}, SnapshotKeys{.journalKey = journalKey}, false);
    loopback.peer.storeSnapshot(token, u"dev-other"_s, QJsonDocument::fromJson(*other.snapshot).object());

    SyncDevice device;
    // Only the measured cycles run: no debounced pushes and no loop.
    device.sync->intervals.pushDebounce = 24h;
    device.sync->intervals.busyRetry = 24h;
    device.signIn(token, u"acc-bench"_s, journalKey, false);
    device.store->replaceData(AppData(data));

    Seconds total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<bool> pushed = device.runCycle(true);
        total += std::chrono::steady_clock::now() - start;
        if (pushed != true) {
            state.SkipWithError("the cycle did not push");
            break;
        }
    }
    const double mean = total.count() / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["encodes"] = mean / encodeSeconds(data);
    state.counters["document_MB"] = double(data.encode().size()) / 1e6;
}

} // namespace

BENCHMARK(BM_FullSyncCycle)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);

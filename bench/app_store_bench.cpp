// The store's costs on the UI thread, each beside one full-document encode of the same document
// (counter "vs_encode": 1.0 means as slow as encoding the whole document once).

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/against_encode.h"
#include "support/generated_document.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::measureAgainstEncode;

struct StoreOnDisk {
    QTemporaryDir dir;
    PrefsStore prefs{dir.filePath(u"prefs.sqlite"_s)};
    AppStore store{AttachmentFiles(dir.filePath(u"docs"_s))};

    explicit StoreOnDisk(const AppData& document, const TombstoneMap& tombs = {})
    {
        store.load(&prefs);
        store.setTombs(tombs);
        store.replaceData(document);
        store.waitForSaves();
    }

    // Runs the event loop until every save is durable, as the UI does between two taps. The first
    // turn of the loop starts the save (snapshot and hand-off to the worker): its time is added to
    // `handOff`.
    void settle(std::chrono::duration<double>& handOff)
    {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        handOff += std::chrono::steady_clock::now() - start;
        while (store.saveState() != AppStore::SaveState::durable)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// A task in the middle of the document, ticked through the store operation as a screen does:
// the operation finds it by id, the change step compares and stamps it, and the save is handed on.
void tickOneTask(AppStore& store)
{
    const QString id = store.data().tasks[store.data().tasks.size() / 2].id;
    const std::optional<PlanTask> task = store.taskById(id);
    store.setTaskDoneOn(id, today(), !task->done);
}

TombstoneMap generatedTombstones(int count)
{
    TombstoneMap tombs;
    const qint64 now = Clock::current().nowMs();
    for (int i = 0; i < count; ++i)
        tombs.insert(u"gone%1"_s.arg(i), now - i);
    return tombs;
}

void reportHandOff(benchmark::State& state, const AppData& data, std::chrono::duration<double> handOff)
{
    const double meanHandOff = handOff.count() / double(state.iterations());
    state.counters["handoff_us"] = meanHandOff * 1e6;
    state.counters["with_handoff_vs_encode"] = state.counters["vs_encode"] + meanHandOff / bench::secondsToEncode(data);
}

void BM_FullEncode(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    measureAgainstEncode(state, data, [&] { benchmark::DoNotOptimize(data.encode()); });
}

// One task ticked: look-up, change step with its stamping and listeners; the event loop then runs
// until that save is durable, as it does between two taps. Counter "handoff_us": the turn of the
// event loop that starts the save; "with_handoff_vs_encode": both together against one encode.
void BM_ChangeStepOneTaskTicked(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))));
    std::chrono::duration<double> handOff{};
    measureAgainstEncode(
        state, disk.store.data(), [&] { tickOneTask(disk.store); }, [&] { disk.settle(handOff); });
    reportHandOff(state, disk.store.data(), handOff);
}

// Ticks in quick succession: each change arrives while the save of the previous one is still
// being encoded or written, and the event loop runs once between them.
void BM_ChangeStepTicksDuringASave(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))));
    measureAgainstEncode(
        state, disk.store.data(), [&] { tickOneTask(disk.store); }, [] { QCoreApplication::processEvents(); });
    disk.store.waitForSaves();
}

// The same tick beside 50,000 tombstones, which it leaves as they are.
void BM_ChangeStepWith50kTombstones(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))), generatedTombstones(50'000));
    std::chrono::duration<double> handOff{};
    measureAgainstEncode(
        state, disk.store.data(), [&] { tickOneTask(disk.store); }, [&] { disk.settle(handOff); });
    reportHandOff(state, disk.store.data(), handOff);
}

void BM_Load(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))));
    measureAgainstEncode(state, disk.store.data(), [&] {
        PrefsStore prefs(disk.dir.filePath(u"prefs.sqlite"_s));
        AppStore store(AttachmentFiles(disk.dir.filePath(u"docs"_s)));
        store.load(&prefs);
        benchmark::DoNotOptimize(store.data().tasks.size());
    });
}

// A change until it is durable on disk: encode on the worker plus the write.
void BM_SaveUntilDurable(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))));
    measureAgainstEncode(state, disk.store.data(), [&] {
        tickOneTask(disk.store);
        disk.store.waitForSaves();
    });
}

#define DOCUMENT_SIZES Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)
#define CHANGE_STEP_SIZES Arg(1'000)->Arg(10'000)->Arg(20'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FullEncode)->CHANGE_STEP_SIZES;
// Each iteration waits for a durable write: a fixed count keeps the run short.
BENCHMARK(BM_ChangeStepOneTaskTicked)->CHANGE_STEP_SIZES->Iterations(100);
BENCHMARK(BM_ChangeStepTicksDuringASave)->CHANGE_STEP_SIZES;
BENCHMARK(BM_ChangeStepWith50kTombstones)->Arg(20'000)->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_Load)->DOCUMENT_SIZES;
BENCHMARK(BM_SaveUntilDurable)->DOCUMENT_SIZES;

} // namespace

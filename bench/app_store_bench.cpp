// The store's costs on the UI thread, each beside one full-document encode of the same document
// (counter "vs_encode": 1.0 means as slow as encoding the whole document once).

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/against_encode.h"
#include "support/generated_document.h"
#include "util/clock.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

using bench::measureAgainstEncode;

struct StoreOnDisk {
    QTemporaryDir dir;
    PrefsStore prefs{dir.filePath(u"prefs.sqlite"_s)};
    AppStore store{AttachmentFiles(dir.filePath(u"docs"_s))};

    explicit StoreOnDisk(const AppData& document)
    {
        store.load(&prefs);
        store.replaceData(document);
        store.waitForSaves();
    }
};

void tickOneTask(AppStore& store)
{
    PlanTask& task = store.mutableData().tasks[7];
    task.done = !task.done;
    store._changed();
}

void BM_FullEncode(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    measureAgainstEncode(state, data, [&] { benchmark::DoNotOptimize(data.encode()); });
}

// One task ticked: the change step with its stamping, tombstones, listeners and a started save.
void BM_ChangeStepOneTaskTicked(benchmark::State& state)
{
    StoreOnDisk disk(bench::generatedDocument(int(state.range(0))));
    measureAgainstEncode(state, disk.store.data(), [&] { tickOneTask(disk.store); });
    disk.store.waitForSaves();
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
BENCHMARK(BM_FullEncode)->DOCUMENT_SIZES;
BENCHMARK(BM_ChangeStepOneTaskTicked)->DOCUMENT_SIZES;
BENCHMARK(BM_Load)->DOCUMENT_SIZES;
BENCHMARK(BM_SaveUntilDurable)->DOCUMENT_SIZES;

} // namespace

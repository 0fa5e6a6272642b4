// Folding another device's copy into the document, as the sync engine does for every snapshot of
// the user's other devices, beside one full-document encode of the same document (counter
// "vs_encode": 1.0 means as slow as encoding the whole document once).

#include "data/app_merge.h"
#include "support/against_encode.h"
#include "support/generated_document.h"

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// The same document as another device holds it after editing about 1% of the entities: tasks,
// list items, journal entries and habits, each edit newer than the local copy.
AppData editedCopy(const AppData& document)
{
    AppData copy = document;
    const qint64 later = 1'800'000'000'000;
    for (qsizetype i = 0; i < copy.tasks.size(); i += 100) {
        copy.tasks[i].title += u" 已改"_s;
        copy.tasks[i].updatedAt = later;
    }
    qsizetype item = 0;
    for (TaskList& list : copy.lists) {
        for (ListItem& entry : list.items) {
            if (item++ % 100 == 0) {
                entry.done = !entry.done;
                entry.updatedAt = later;
            }
        }
    }
    const QStringList keys = copy.journal.keys();
    for (qsizetype i = 0; i < keys.size(); i += 100) {
        JournalEntry* entry = copy.journal.find(keys[i]);
        entry->text += u"补记"_s;
        entry->updatedAt = later;
    }
    for (qsizetype i = 0; i < copy.habits.size(); i += 100) {
        copy.habits[i].records.insert(u"2024-01-01"_s, HabitStatus::done);
        copy.habits[i].updatedAt = later;
    }
    return copy;
}

void BM_FullEncode(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    bench::measureAgainstEncode(state, data, [&] { benchmark::DoNotOptimize(data.encode()); });
}

void BM_MergeOnePercentChanged(benchmark::State& state)
{
    const AppData local = bench::generatedDocument(int(state.range(0)));
    const AppData remote = editedCopy(local);
    const TombstoneMap localTombs{{u"t1"_s, 1'700'000'000'000}};
    const TombstoneMap remoteTombs{{u"gone"_s, 1'700'000'000'000}};
    bench::measureAgainstEncode(
        state, local, [&] { benchmark::DoNotOptimize(mergeDocuments(local, localTombs, remoteTombs, remote)); });
}

// The common case of a sync cycle: the other device holds what this one holds. The goal is at
// most one encode.
void BM_MergeIdentical(benchmark::State& state)
{
    const AppData local = bench::generatedDocument(int(state.range(0)));
    const AppData remote = bench::generatedDocument(int(state.range(0)));
    const TombstoneMap tombs{{u"gone"_s, 1'700'000'000'000}};
    bench::measureAgainstEncode(state, local, [&] {
        auto merged = mergeDocuments(local, tombs, tombs, remote);
        benchmark::DoNotOptimize(merged.first == local);
    });
}

#define DOCUMENT_SIZES Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FullEncode)->DOCUMENT_SIZES;
BENCHMARK(BM_MergeOnePercentChanged)->DOCUMENT_SIZES;
BENCHMARK(BM_MergeIdentical)->DOCUMENT_SIZES;

} // namespace

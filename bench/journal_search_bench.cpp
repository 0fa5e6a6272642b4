// The history card's search over ten years of daily entries (3,650 entries of 2,000 characters,
// Han text with some Latin), for a word that is rare, one that is everywhere, a date and an
// upper-case Latin word. The budget is 50 ms per search; larger journals search on a worker.
//
// Then the history card's model as each keystroke reaches it, over the journal of a generated
// document: the UI thread's share of a keystroke is the query set (which hands a large journal
// to a worker) and the rows shown once the answer is back. Counter "ui_ms" is that share per
// keystroke, "vs_goal" it against 16 ms, a frame.

#include "data/app_store.h"
#include "journal/journal_history.h"
#include "journal/journal_history_model.h"
#include "support/generated_document.h"
#include "support/keystrokes.h"
#include "util/dates.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<HistoryEntry> tenYearsOfEntries()
{
    const QString filler = u"今天和朋友去公园散步，天气很好，风也很温柔。晚上读了几页书，想起小时候的事情。 walk "_s;
    Journal journal;
    const QDate first(2016, 12, 16);
    for (int d = 0; d < 3650; ++d) {
        JournalEntry entry;
        entry.date = dateKey(first.addDays(d));
        entry.title = u"第 %1 天"_s.arg(d);
        while (entry.text.size() < 2000)
            entry.text += filler;
        entry.text.truncate(2000);
        if (d == 1234)
            entry.text.replace(1500, 4, u"萤火虫们"_s);
        journal.insert(entry.date, entry);
    }
    return historyEntries(journal, nullptr);
}

void search(benchmark::State& state, const QString& query, qsizetype expected)
{
    const QList<HistoryEntry> entries = tenYearsOfEntries();
    for (auto _ : state) {
        const QList<qsizetype> rows = matchingHistoryRows(entries, query);
        if (rows.size() != expected)
            state.SkipWithError("unexpected number of matches");
        benchmark::DoNotOptimize(rows);
    }
}

using SteadyClock = std::chrono::steady_clock;

void keystrokes(benchmark::State& state, const QString& word)
{
    QTemporaryDir dir;
    AppStore store{AttachmentFiles(dir.filePath(u"docs"_s))};
    store.load(nullptr);
    store.replaceData(bench::generatedDocument(int(state.range(0))));
    JournalHistoryModel model;
    model.setStore(&store);

    // The rows shown: from the reset's start to the end of what the model tells its view.
    SteadyClock::time_point shownFrom;
    SteadyClock::duration ui{};
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&] { shownFrom = SteadyClock::now(); });
    QObject::connect(&model, &JournalHistoryModel::rowsChanged, [&] { ui += SteadyClock::now() - shownFrom; });

    const QStringList queries = bench::keystrokesOf(word);
    qint64 keys = 0;
    for (auto _ : state) {
        for (const QString& query : queries) {
            const auto start = SteadyClock::now();
            model.setQuery(query);
            ui += SteadyClock::now() - start;
            if (model.searching()) {
                QEventLoop answered;
                QObject::connect(&model, &JournalHistoryModel::searchingChanged, &answered, &QEventLoop::quit);
                QTimer::singleShot(std::chrono::minutes(1), &answered, [] { qFatal("no answer within a minute"); });
                answered.exec();
            }
            ++keys;
        }
    }
    const double uiMs = std::chrono::duration<double, std::milli>(ui).count() / double(keys);
    state.counters["ui_ms"] = uiMs;
    state.counters["vs_goal"] = uiMs / 16.0;
    state.counters["entries"] = double(store.data().journal.size());
}

} // namespace

BENCHMARK_CAPTURE(search, rare_han_word, u"萤火虫"_s, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, common_han_word, u"公园"_s, 3650)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, month_of_a_year, u"2020-02"_s, 29)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, latin_upper_case, u"WALKS"_s, 0)->Unit(benchmark::kMillisecond);
// A word in every entry and one in none, at 20k entities (4,000 entries) and at 100k.
BENCHMARK_CAPTURE(keystrokes, everywhere, u"公园散步"_s)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokes, nowhere, u"萤火虫"_s)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The history card's search over ten years of daily entries (3,650 entries of 2,000 characters,
// Han text with some Latin), for a word that is rare, one that is everywhere, a date and an
// upper-case Latin word. The budget is 50 ms per search; larger journals search on a worker.

#include "journal/journal_history.h"
#include "util/dates.h"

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

} // namespace

BENCHMARK_CAPTURE(search, rare_han_word, u"萤火虫"_s, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, common_han_word, u"公园"_s, 3650)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, month_of_a_year, u"2020-02"_s, 29)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, latin_upper_case, u"WALKS"_s, 0)->Unit(benchmark::kMillisecond);

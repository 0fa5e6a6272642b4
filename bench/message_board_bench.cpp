// What the message board's model does when one message arrives on a long board: one inserted
// row and its neighbour's update, never a reset. Counted per arrival next to the time it takes.
#include "couple/board_session.h"
#include "couple/message_board_model.h"
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/memory_secret_store.h"
#include "sync/sync_service.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace veyra;

namespace {

// Fills a sync service with a board of numbered messages, attaches the model to it, then times one
// append plus the listener notification per iteration. Signal handlers on the model tally resets,
// inserted rows and changed rows, and an untimed step drops the oldest message and restores the
// tallies. Messages come from their number alone, so ids stay distinct and times rise by a minute.
CoupleMessage messageNumber(qsizetype i)
{
    return {.id = QString::number(i),
            .byAccountId = i % 3 ? QStringLiteral("me") : QStringLiteral("ta"),
            .kind = QStringLiteral("text"),
            .text = QStringLiteral("第 %1 条留言，说说今天的事").arg(i),
            .createdAt = 1'770'000'000'000 + i * 60'000};
}

void BM_BoardArrival(benchmark::State& state)
{
    QTemporaryDir dir;
    PrefsStore prefs(dir.filePath(QStringLiteral("prefs.sqlite3")));
    AppStore store{AttachmentFiles(dir.filePath(QStringLiteral("docs")))};
    store.load(&prefs);
    test::MemorySecretStore secrets;
    SyncService sync(store, prefs, secrets, dir.filePath(QStringLiteral("support")));
    sync.accountId = QStringLiteral("me");
    for (qsizetype i = 0; i < state.range(0); ++i)
        sync.messages.append(messageNumber(i));

    BoardSession session;
    MessageBoardModel model;
    model.setSources(&sync, &session);
    qint64 resets = 0;
    qint64 insertedRows = 0;
    qint64 changedRows = 0;
    // Connected after setSources, so whatever the model signals while taking in the initial board
    // is not counted.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { insertedRows += last - first + 1; });
    // Both ends of the range are inclusive: rows 498 to 499 count as 2.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& top, const QModelIndex& bottom) {
        changedRows += bottom.row() - top.row() + 1;
    });

    // Numbering goes on where the fill stopped: a board of 500 holds 0 to 499, and the first
    // arrival is 500.
    qsizetype next = state.range(0);
    for (auto _ : state) {
        sync.messages.append(messageNumber(next++));
        sync.notifyListeners();
        state.PauseTiming();
        // Back to the board's size, outside the measurement, so every arrival meets the same board.
        const qint64 before[] = {resets, insertedRows, changedRows};
        sync.messages.removeFirst();
        sync.notifyListeners();
        // The removal's notification runs the same handlers, so its counts are discarded here and
        // only those of the arrival remain.
        resets = before[0];
        insertedRows = before[1];
        changedRows = before[2];
        state.ResumeTiming();
    }
    // kAvgIterations divides the total by the iterations, giving a figure per arrival.
    state.counters["resets"] = benchmark::Counter(double(resets), benchmark::Counter::kAvgIterations);
    state.counters["insertedRows"] = benchmark::Counter(double(insertedRows), benchmark::Counter::kAvgIterations);
    state.counters["changedRows"] = benchmark::Counter(double(changedRows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoardArrival)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

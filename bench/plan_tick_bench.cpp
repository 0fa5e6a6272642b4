// What the plan page's listeners cost when one of today's tasks is ticked: the week's progress
// with the day view (day mode), or in week mode with the week view and the day view, which the
// page keeps made behind the week; each is rebuilt from the store on every change step. The
// counters are those of bench::TickListeners; the baseline of the same run is one full-document
// encode.

#include "data/app_store.h"
#include "plan/day_view_controller.h"
#include "plan/plan_page_controller.h"
#include "plan/week_view_controller.h"
#include "platform/prefs_store.h"
#include "support/generated_document.h"
#include "support/tick_listeners.h"
#include "util/clock.h"
#include "util/dates.h"

#include <QTemporaryDir>

#include <chrono>

#include <benchmark/benchmark.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// A day in the middle of the generated document's five years, so that it holds tasks.
const QDateTime benchNow(QDate(2022, 6, 15), QTime(10, 0), QTimeZone("Asia/Shanghai"));

enum class Mode { day, week };

void BM_ListenersOfOneTick(benchmark::State& state, Mode mode)
{
    ManualClock clock(benchNow);
    Clock::setCurrent(&clock);
    {
        QTemporaryDir dir;
        PrefsStore prefs(dir.filePath(u"prefs.sqlite"_s));
        AppStore store(AttachmentFiles(dir.filePath(u"docs"_s)));
        store.load(&prefs);
        store.replaceData(bench::generatedDocument(int(state.range(0))));
        store.waitForSaves();

        bench::TickListeners tick(store);
        PlanPageController page;
        page.setStore(&store);
        DayViewController day;
        day.setDayKey(dateKey(today()));
        day.setStore(&store);
        WeekViewController week;
        if (mode == Mode::week) {
            page.setMode(PlanViewMode::Week);
            week.setStore(&store);
        }
        tick.listenersConnected();
        tick.run(state, int(state.range(0)));
        state.counters["tasks"] = double(store.data().tasks.size());
    }
    Clock::setCurrent(nullptr);
}

void BM_FullEncode(benchmark::State& state)
{
    const AppData data = bench::generatedDocument(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(data.encode());
}

BENCHMARK(BM_FullEncode)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ListenersOfOneTick, day, Mode::day)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_ListenersOfOneTick, week, Mode::week)
    ->Arg(20'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

} // namespace

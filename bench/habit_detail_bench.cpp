// What a habit's detail page computes on each of its rebuilds, for a habit checked in every day
// for ten years: the statistics, the heatmap's cells and the record list. The budget is one
// frame (16 ms).

#include "habits/habit_heatmap.h"
#include "habits/habit_record_model.h"
#include "habits/habit_stats.h"
#include "util/dates.h"

#include <benchmark/benchmark.h>

using namespace veyra;

namespace {

const QDate today(2026, 12, 15);

Habit tenYearsOfRecords()
{
    Habit habit{.id = QStringLiteral("h1"), .name = QStringLiteral("跑步")};
    for (QDate day = today.addYears(-10); day <= today; day = day.addDays(1))
        habit.records.insert(dateKey(day), day.day() % 9 == 0 ? HabitStatus::miss : HabitStatus::done);
    return habit;
}

void statistics(benchmark::State& state)
{
    const Habit habit = tenYearsOfRecords();
    for (auto _ : state)
        benchmark::DoNotOptimize(HabitStats::of(habit, today));
}
BENCHMARK(statistics)->Unit(benchmark::kMillisecond);

void heatmap(benchmark::State& state)
{
    const Habit habit = tenYearsOfRecords();
    for (auto _ : state)
        benchmark::DoNotOptimize(HabitHeatmap::of(habit, today));
}
BENCHMARK(heatmap)->Unit(benchmark::kMillisecond);

// The whole rebuild, with the record list filled anew as when the page opens.
void pageRebuild(benchmark::State& state)
{
    const Habit habit = tenYearsOfRecords();
    for (auto _ : state) {
        HabitRecordModel records;
        benchmark::DoNotOptimize(HabitStats::of(habit, today));
        benchmark::DoNotOptimize(HabitHeatmap::of(habit, today));
        records.setHabit(habit, today);
        benchmark::DoNotOptimize(records.count());
    }
}
BENCHMARK(pageRebuild)->Unit(benchmark::kMillisecond);

} // namespace

/*
 * Turns a habit's records, one status per date key, into the figures of its detail page.
 * HabitStats::of counts the totals in one pass, then asks the two streak functions, which read the
 * records again on their own. Nothing is kept between calls: today comes in as an argument.
 */
#include "habit_stats.h"

#include "util/dates.h"

#include <algorithm>

namespace veyra {

namespace {

bool isDone(const Habit& habit, QDate day)
{
    const HabitStatus* status = habit.records.find(dateKey(day));
    return status && *status == HabitStatus::done;
}

// Done percent of the records, rounded half up in whole numbers (12.5 gives 13).
int roundedRate(int done, int records) { return records == 0 ? 0 : (done * 200 + records) / (2 * records); }

} // namespace

int currentStreak(const Habit& habit, QDate today)
{
    // Done on the 3rd and 4th: asked on the 5th, the result is 2 without a record for the 5th and
    // 0 with a miss.
    QDate day = habit.records.contains(dateKey(today)) ? today : today.addDays(-1);
    int streak = 0;
    while (isDone(habit, day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

int longestStreak(const Habit& habit, QDate today)
{
    QList<QDate> doneDays;
    for (const auto& [key, status] : habit.records) {
        if (status != HabitStatus::done)
            continue;
        if (const QDate day = dateFromKey(key); day.isValid() && day <= today)
            doneDays.append(day);
    }
    // The loop compares neighbours only, so the days must be in date order.
    std::sort(doneDays.begin(), doneDays.end());
    int longest = 0;
    int run = 0;
    for (qsizetype i = 0; i < doneDays.size(); ++i) {
        // Done days 1, 2, 4, 5, 6 give runs of 1, 2, 1, 2, 3, so the longest is 3.
        run = i > 0 && doneDays[i - 1].daysTo(doneDays[i]) == 1 ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

HabitStats HabitStats::of(const Habit& habit, QDate today)
{
    const QString todayKey = dateKey(today);
    const QString month = todayKey.left(7);
    HabitStats stats;
    for (const auto& [key, status] : habit.records) {
        // Date keys compare as text.
        if (key > todayKey)
            continue;
        ++stats.recordDays;
        if (status != HabitStatus::done)
            continue;
        ++stats.total;
        if (key.startsWith(month))
            ++stats.thisMonth;
    }
    stats.rate = roundedRate(stats.total, stats.recordDays);
    stats.currentStreak = veyra::currentStreak(habit, today);
    stats.longestStreak = veyra::longestStreak(habit, today);
    return stats;
}

} // namespace veyra

#pragma once

#include "data/habit.h"

#include <QDate>

namespace veyra {

// The figures of a habit's detail page, all counted in calendar days from its records up to
// today: a day ahead that was ticked has not been done yet.
struct HabitStats {
    int total = 0;         // "done" records
    int currentStreak = 0; // done days in a row up to today (or up to yesterday while today has no record)
    int longestStreak = 0; // the longest run of done days one calendar day apart
    int thisMonth = 0;     // "done" records in today's month
    int recordDays = 0;    // records of either kind
    int rate = 0;          // done × 100 / recordDays, rounded half up; 0 without records

    [[nodiscard]] static HabitStats of(const Habit& habit, QDate today);

    friend bool operator==(const HabitStats&, const HabitStats&) = default;
};

// The run of done days that ends on `today`, or on the day before while today has no record;
// a "miss" today ends it at 0.
[[nodiscard]] int currentStreak(const Habit& habit, QDate today);
// The longest run of "done" days up to today in which each follows the one before by one
// calendar day.
[[nodiscard]] int longestStreak(const Habit& habit, QDate today);

} // namespace veyra

#pragma once

#include "data/habit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// How a day cell of a habit looks.
enum class DayMark { neutral, done, missed };

// Whose habit a view shows: the user's own habits count a past day without a record as missed,
// the partner's leave it neutral.
enum class HabitOwner { own, partner };

// "done", "missed", "neutral": the form QML compares.
[[nodiscard]] QString dayMarkName(DayMark mark);

// The record of the day, or nothing when the day has none.
[[nodiscard]] std::optional<HabitStatus> habitRecordOn(const Habit& habit, const QString& dayKey);

// The day the habit was made on, as its id tells; nothing for an id that does not.
[[nodiscard]] std::optional<QDate> habitFirstDay(const Habit& habit);

// A past day without a record is missed on own cards, except before the habit existed.
[[nodiscard]] DayMark dayMark(const Habit& habit, QDate day, QDate today, HabitOwner owner);

// Monday to Sunday of the week that holds the day.
[[nodiscard]] QList<QDate> weekDaysOf(QDate day);
// "一" … "日", Monday first.
[[nodiscard]] const QStringList& weekdayLabels();

// The days of `days` whose record is "done".
[[nodiscard]] int doneDaysAmong(const Habit& habit, const QList<QDate>& days);
// "本周 3/7".
[[nodiscard]] QString weekCountLabel(const Habit& habit, const QList<QDate>& weekDays);

// Check-ins of every habit over the week: `total` is seven slots per habit.
struct WeekSummary {
    int done = 0;
    int total = 0;

    [[nodiscard]] static WeekSummary of(const QList<Habit>& habits, const QList<QDate>& weekDays);
    // Every slot of at least one habit is done.
    [[nodiscard]] bool complete() const { return total > 0 && done == total; }
    [[nodiscard]] double progress() const { return total > 0 ? double(done) / total : 0.0; }
    // "本周打卡 5/14".
    [[nodiscard]] QString text() const;

    friend bool operator==(const WeekSummary&, const WeekSummary&) = default;
};

// The line above the heatmap for a selected day: "今天 · 已打卡", "2024年3月1日 · 错过", ….
[[nodiscard]] QString selectionLabel(const Habit& habit, const QString& dayKey, QDate today);
// The title of a record row: "今天", "昨天" or "2024/3/1".
[[nodiscard]] QString recordDayLabel(const QString& dayKey, QDate today);

} // namespace veyra

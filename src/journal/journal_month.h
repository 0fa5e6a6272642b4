#pragma once

#include "data/app_data.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace veyra {

// What the mood calendar knows of the journal: the days written on and the mood each shows.
struct JournalDays {
    QSet<QString> written;      // date keys with at least one entry
    QHash<QString, Mood> moods; // date key to the mood its dot takes

    // A day's dot takes the mood of its first entry when that has one, otherwise that of the
    // first entry of the day, in journal order, that has one.
    [[nodiscard]] static JournalDays of(const Journal& journal);
    [[nodiscard]] bool has(QDate day) const;

    friend bool operator==(const JournalDays&, const JournalDays&) = default;
};

// The writing streak: consecutive calendar days with an entry, counted back from today when it
// has one, otherwise from yesterday.
[[nodiscard]] int writingStreak(const JournalDays& days, QDate today);
// The days of the month (any day in it) with at least one entry.
[[nodiscard]] int writtenDaysInMonth(const JournalDays& days, QDate month);

// The month card's pages are numbered by month: year × 12 + month − 1, unbounded either way.
[[nodiscard]] int monthIndexOf(QDate day);
[[nodiscard]] QDate monthOfIndex(int index);

// One of the 42 cells of a month's grid, Monday first; `day` is 0 for a blank cell.
struct MonthCell {
    int day = 0;
    QString key;
    bool future = false;
    bool today = false;
    bool written = false;
    std::optional<Mood> mood;
    QColor milestoneColor; // invalid when no milestone to mark falls on the day
};

// The grid of the month holding `month`; `marked` are the milestones whose days get a dot, the
// first that falls on a day giving its colour.
[[nodiscard]] QList<MonthCell> monthCells(QDate month, QDate today, const JournalDays& days,
                                          const QList<Milestone>& marked);

// What a screen reader reads for a day's cell: "3月12日 星期四", then what its picture shows:
// "今天", "写了日记" and the mood, "有倒数日". Empty for a blank cell.
[[nodiscard]] QString spokenDay(const MonthCell& cell);

} // namespace veyra

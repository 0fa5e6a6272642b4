#pragma once

#include "data/habit.h"

#include <QDate>
#include <QList>
#include <QString>

namespace veyra {

// The last 52 weeks of a habit as a grid: one column per week, Monday at the top, the current
// week last. Cells are laid out column by column.
class HabitHeatmap {
public:
    enum class Cell { future, none, done, miss };

    static constexpr int weeks = 52;
    static constexpr int rows = 7;
    static constexpr double cellSize = 12;
    static constexpr double pitch = 15; // the cell and a margin of 1.5 on each side

    HabitHeatmap() = default;
    [[nodiscard]] static HabitHeatmap of(const Habit& habit, QDate today);

    // Monday of the first column: 51 weeks before the current week's Monday.
    [[nodiscard]] QDate start() const { return _start; }
    [[nodiscard]] Cell cell(int column, int row) const { return _cells.at(column * rows + row); }
    [[nodiscard]] QDate dateAt(int column, int row) const { return _start.addDays(column * rows + row); }

    // The column of the week that holds the day key; -1 for a day before the grid, a key that is
    // not a day, or a day after it.
    [[nodiscard]] int columnOf(const QString& dayKey) const;
    // The key of the recorded day under a point of the grid, or empty where no cell with a
    // record lies (margins, future days, days without a record).
    [[nodiscard]] QString recordedKeyAt(double x, double y) const;

    // The horizontal offset that centres a column in a view `viewWidth` wide, limited to the
    // scrollable range of the grid.
    [[nodiscard]] static double scrollOffsetFor(int column, double viewWidth);
    [[nodiscard]] static constexpr double width() { return weeks * pitch; }
    [[nodiscard]] static constexpr double height() { return rows * pitch; }

private:
    QDate _start;
    QList<Cell> _cells;
};

} // namespace veyra

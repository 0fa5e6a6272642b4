/*
 * Maps dates to grid cells and points to dates by counting days from the Monday of the first
 * column. The cells are filled in the order in which cell and dateAt index them, column * 7 + row,
 * so these must change together.
 */
#include "habit_heatmap.h"

#include "util/dates.h"

#include <algorithm>
#include <cmath>

namespace veyra {

HabitHeatmap HabitHeatmap::of(const Habit& habit, QDate today)
{
    HabitHeatmap map;
    map._start = weekStartOf(today).addDays(-7 * (weeks - 1));
    map._cells.reserve(weeks * rows);
    QDate day = map._start;
    for (int i = 0; i < weeks * rows; ++i, day = day.addDays(1)) {
        // Future days still take a cell, which keeps the list at 364 entries and each index valid.
        if (day > today) {
            map._cells.append(Cell::future);
            continue;
        }
        const HabitStatus* status = habit.records.find(dateKey(day));
        map._cells.append(!status ? Cell::none : *status == HabitStatus::done ? Cell::done : Cell::miss);
    }
    return map;
}

int HabitHeatmap::columnOf(const QString& dayKey) const
{
    const QDate day = dateFromKey(dayKey);
    // The early day must be caught before dividing: 3 days before the start, -3 / 7 rounds to 0
    // and would pass for the first column.
    if (!day.isValid() || day < _start)
        return -1;
    const qint64 column = _start.daysTo(day) / rows;
    return column < weeks ? int(column) : -1;
}

QString HabitHeatmap::recordedKeyAt(double x, double y) const
{
    if (x < 0 || y < 0 || _cells.isEmpty())
        return {};
    const int column = int(x / pitch);
    const int row = int(y / pitch);
    if (column >= weeks || row >= rows)
        return {};
    const double margin = (pitch - cellSize) / 2;
    const double insideX = x - column * pitch;
    const double insideY = y - row * pitch;
    // x = 16 lies in column 1 but only 1 past its edge, inside the 1.5 margin, so it hits nothing.
    if (insideX < margin || insideX > margin + cellSize || insideY < margin || insideY > margin + cellSize)
        return {};
    const Cell shown = cell(column, row);
    return shown == Cell::done || shown == Cell::miss ? dateKey(dateAt(column, row)) : QString();
}

double HabitHeatmap::scrollOffsetFor(int column, double viewWidth)
{
    const double range = std::max(0.0, width() - viewWidth);
    // Column 51 in a view 300 wide asks for 622.5 and is limited to 780 - 300 = 480.
    return std::clamp(column * pitch - viewWidth / 2 + pitch / 2, 0.0, range);
}

} // namespace veyra

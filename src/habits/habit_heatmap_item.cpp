/*
 * Paints the controller's heatmap and repaints when the data, the selection or a colour changes.
 * The item keeps no copy of the grid: paint reads the heatmap and the selected key afresh, and the
 * signals only call update, which schedules a later paint. The implicit size is the grid's own, so
 * at that size item coordinates match those of the heatmap's hit test.
 */
#include "habit_heatmap_item.h"

#include "util/dates.h"

#include <QPainter>

namespace veyra {

namespace {

constexpr double cornerRadius = 3;
constexpr double selectionWidth = 1.4;

} // namespace

HabitHeatmapItem::HabitHeatmapItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(HabitHeatmap::width(), HabitHeatmap::height());
    setAntialiasing(true);
    connect(this, &HabitHeatmapItem::colorsChanged, this, [this] { update(); });
}

void HabitHeatmapItem::setController(HabitDetailController* controller)
{
    if (_controller == controller)
        return;
    // Otherwise the former controller would go on triggering repaints of a grid it no longer
    // supplies.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller) {
        connect(_controller, &HabitDetailController::rebuilt, this, [this] { update(); });
        connect(_controller, &HabitDetailController::selectionChanged, this, [this] { update(); });
    }
    update();
    emit controllerChanged();
}

void HabitHeatmapItem::paint(QPainter* painter)
{
    // The controller is held weakly, so it may be gone by the time a scheduled paint runs.
    if (!_controller)
        return;
    const HabitHeatmap& map = _controller->heatmap();
    // With no selection this is -1, which matches no column. The loop compares the column first,
    // so dates are worked out for the selected week only, not for each cell.
    const int selectedColumn = map.columnOf(_controller->selectedKey());
    const QDate selectedDay = dateFromKey(_controller->selectedKey());
    const double margin = (HabitHeatmap::pitch - HabitHeatmap::cellSize) / 2;
    painter->setPen(Qt::NoPen);
    for (int column = 0; column < HabitHeatmap::weeks; ++column) {
        for (int row = 0; row < HabitHeatmap::rows; ++row) {
            const HabitHeatmap::Cell cell = map.cell(column, row);
            if (cell == HabitHeatmap::Cell::future)
                continue;
            const QRectF box(column * HabitHeatmap::pitch + margin, row * HabitHeatmap::pitch + margin,
                             HabitHeatmap::cellSize, HabitHeatmap::cellSize);
            painter->setBrush(cell == HabitHeatmap::Cell::done   ? _doneColor
                              : cell == HabitHeatmap::Cell::miss ? _missColor
                                                                 : _noneColor);
            painter->drawRoundedRect(box, cornerRadius, cornerRadius);
            // Only a day with a record can be selected, so only such a cell shows the ring.
            if (column == selectedColumn && map.dateAt(column, row) == selectedDay
                && cell != HabitHeatmap::Cell::none) {
                painter->setBrush(Qt::NoBrush);
                painter->setPen(QPen(_selectionColor, selectionWidth));
                // A stroke is centred on its outline, so a 1.4 wide ring would reach 0.7 beyond
                // the cell. Drawing it 0.7 further in keeps it within the 12 wide box.
                const double inset = selectionWidth / 2;
                painter->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
                // The cells that follow are filled without an outline, so the ring's pen must not
                // stay set.
                painter->setPen(Qt::NoPen);
            }
        }
    }
}

} // namespace veyra

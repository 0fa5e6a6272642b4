#include "components/reorder_drag.h"

#include <algorithm>

namespace veyra {

ReorderDrag::ReorderDrag(QObject* parent) : QObject(parent) {}

void ReorderDrag::setSpacing(double spacing)
{
    if (spacing == _spacing)
        return;
    _spacing = spacing;
    emit changed();
}

bool ReorderDrag::begin(int index, const QList<double>& tops, const QList<double>& heights, double pointerY)
{
    const qsizetype n = tops.size();
    if (n < 2 || heights.size() != n || index < 0 || index >= n)
        return false;
    _tops = tops;
    _heights = heights;
    const double h = heights[index];
    const double centre = tops[index] + h / 2;
    _minDy = tops.first() + heights.first() / 2 - overshoot * h - centre;
    _maxDy = tops.last() + heights.last() / 2 + overshoot * h - centre;
    _startPointerY = pointerY;
    _dragIndex = index;
    _targetIndex = index;
    _dragOffset = 0;
    emit changed();
    return true;
}

bool ReorderDrag::move(double pointerY)
{
    if (!active())
        return false;
    _dragOffset = std::clamp(pointerY - _startPointerY, _minDy, _maxDy);
    const double probe = _tops[_dragIndex] + _heights[_dragIndex] / 2 + _dragOffset;
    // The slot in the list without the lifted row: the rows whose centre lies above the probe.
    int target = 0;
    for (qsizetype k = 0; k < _tops.size(); ++k) {
        if (k != _dragIndex && _tops[k] + _heights[k] / 2 < probe)
            ++target;
    }
    const bool moved = target != _targetIndex;
    _targetIndex = target;
    emit changed();
    return moved;
}

double ReorderDrag::stepOfLiftedRow() const { return _heights[_dragIndex] + _spacing; }

double ReorderDrag::displacementFor(int index) const
{
    if (!active() || index == _dragIndex)
        return 0;
    if (_dragIndex < _targetIndex && index > _dragIndex && index <= _targetIndex)
        return -stepOfLiftedRow();
    if (_targetIndex < _dragIndex && index >= _targetIndex && index < _dragIndex)
        return stepOfLiftedRow();
    return 0;
}

double ReorderDrag::restingOffset(int to) const
{
    if (!active() || to < 0 || to >= _tops.size())
        return 0;
    const int from = _dragIndex;
    // Moving down, the rows in between close up above it, so the row ends where the bottom of
    // row `to` was; moving up, it takes the top of row `to`.
    if (to > from)
        return _tops[to] + _heights[to] - _heights[from] - _tops[from];
    return _tops[to] - _tops[from];
}

int ReorderDrag::dropIndex() const
{
    if (!active())
        return -1;
    return std::clamp(_targetIndex, 0, int(_tops.size()) - 1);
}

void ReorderDrag::reset()
{
    _dragIndex = -1;
    _targetIndex = -1;
    _dragOffset = 0;
    _tops.clear();
    _heights.clear();
    emit changed();
}

} // namespace veyra

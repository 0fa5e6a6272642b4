/*
 * Turns a horizontal drag into a signed offset and decides at release whether the row fires, opens
 * or closes. A drag runs beginDrag, dragTo, endDrag; the last two do nothing unless a drag is
 * under way. The offset, the open side and the dragging flag change only together in setOffset,
 * and settle brings the row to rest. The scope hears when a pane starts to open and when it closes
 * or is destroyed.
 */
#include "components/swipe_pane.h"

#include "components/swipe_row_scope.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace veyra {

SwipePane::SwipePane(QObject* parent) : QObject(parent) {}

SwipePane::~SwipePane()
{
    if (_scope)
        _scope->paneClosed(this);
}

void SwipePane::setGroup(const QString& group)
{
    if (_group == group)
        return;
    _group = group;
    emit configChanged();
}

QQuickItem* SwipePane::row() const { return _row; }

void SwipePane::setRow(QQuickItem* row)
{
    if (_row == row)
        return;
    _row = row;
    emit configChanged();
}

void SwipePane::setWidth(double width)
{
    if (_width == width)
        return;
    _width = width;
    emit configChanged();
    // An open pane keeps its share of the row when the row is resized.
    if (!_dragging && _openSide != Side::None)
        setOffset(restingOffset(_openSide), _openSide, false);
}

void SwipePane::setStartExtent(double extent)
{
    if (_startExtent == extent)
        return;
    _startExtent = extent;
    emit configChanged();
}

void SwipePane::setEndExtent(double extent)
{
    if (_endExtent == extent)
        return;
    _endExtent = extent;
    emit configChanged();
}

void SwipePane::setStartCount(int count)
{
    if (_startCount == count)
        return;
    _startCount = count;
    emit configChanged();
    // A side left without actions cannot stay revealed. Closing also clears the dragging flag, so
    // a drag under way stops following the finger.
    if (count == 0 && sideOf(_offset) == Side::Start)
        close();
}

void SwipePane::setEndCount(int count)
{
    if (_endCount == count)
        return;
    _endCount = count;
    emit configChanged();
    if (count == 0 && sideOf(_offset) == Side::End)
        close();
}

void SwipePane::setFireThreshold(double threshold)
{
    if (_fireThreshold == threshold)
        return;
    _fireThreshold = threshold;
    emit configChanged();
}

void SwipePane::setFullSwipeFires(bool fires)
{
    if (_fullSwipeFires == fires)
        return;
    _fullSwipeFires = fires;
    emit configChanged();
}

void SwipePane::setFlingVelocity(double velocity)
{
    if (_flingVelocity == velocity)
        return;
    _flingVelocity = velocity;
    emit configChanged();
}

double SwipePane::slideFraction() const { return _width > 0 ? std::min(1.0, std::abs(_offset) / _width) : 0; }

// True only during a drag: with a width of 400 and a threshold of 0.6, from 240 pixels on, if that
// side has actions.
bool SwipePane::armed() const
{
    return _dragging && _fullSwipeFires && _width > 0 && countOf(sideOf(_offset)) > 0
           && std::abs(_offset) >= _fireThreshold * _width;
}

int SwipePane::fireIndex(Side side) const
{
    // The start pane opens at the row's left edge, so its first action is the outer one.
    switch (side) {
    case Side::Start: return _startCount > 0 ? 0 : -1;
    // With no actions this gives -1, the same answer as for an empty start pane.
    case Side::End: return _endCount - 1;
    case Side::None: break;
    }
    return -1;
}

bool SwipePane::holdPointer(bool touch, int pointId)
{
    if (!_row || !_row->window())
        return false;
    if (touch) {
        _row->grabTouchPoints({pointId});
        // The keep flag stops a parent such as a flickable from stealing the grab mid-slide;
        // endDrag clears it again.
        _row->setKeepTouchGrab(true);
    } else {
        _row->grabMouse();
        _row->setKeepMouseGrab(true);
    }
    return true;
}

void SwipePane::beginDrag()
{
    // Translations count from here, so a row resting at -88 and dragged by 30 stands at -58
    // instead of jumping.
    _dragOrigin = _offset;
    setOffset(_offset, _openSide, true);
    joinScope();
}

void SwipePane::dragTo(double translationX)
{
    if (!_dragging)
        return;
    // The row follows the finger across its whole width, but never towards a side without actions.
    const double lowest = _endCount > 0 ? -_width : 0;
    const double highest = _startCount > 0 ? _width : 0;
    setOffset(std::clamp(_dragOrigin + translationX, lowest, highest), _openSide, true);
}

void SwipePane::endDrag(double velocityX)
{
    if (!_dragging)
        return;
    if (_row) {
        _row->setKeepMouseGrab(false);
        _row->setKeepTouchGrab(false);
    }
    const Side side = sideOf(_offset);
    // Must be asked before settle, which clears the dragging flag and the offset that armed()
    // reads. The side is taken beforehand for the same reason.
    if (armed()) {
        const int index = fireIndex(side);
        settle(Side::None);
        emit fired(side, index);
        return;
    }
    if (side == Side::None) {
        settle(Side::None);
        return;
    }
    // Positive when the release moves further open on the revealed side: for the end pane, -500
    // becomes 500 and opens it, while +500 closes it.
    const double outwards = side == Side::Start ? velocityX : -velocityX;
    if (std::abs(velocityX) >= _flingVelocity)
        settle(outwards > 0 ? side : Side::None);
    else
        settle(std::abs(_offset) >= std::abs(restingOffset(side)) / 2 ? side : Side::None);
}

void SwipePane::open(Side side)
{
    if (countOf(side) == 0)
        return;
    joinScope();
    settle(side);
}

void SwipePane::close() { settle(Side::None); }

double SwipePane::restingOffset(Side side) const
{
    switch (side) {
    case Side::Start: return _startExtent * _width;
    case Side::End: return -_endExtent * _width;
    case Side::None: break;
    }
    return 0;
}

SwipePane::Side SwipePane::sideOf(double offset) const
{
    return offset > 0 ? Side::Start : offset < 0 ? Side::End : Side::None;
}

void SwipePane::settle(Side side)
{
    setOffset(restingOffset(side), side, false);
    if (side == Side::None && _scope)
        _scope->paneClosed(this);
}

// All three values are stored before the one signal, so its handlers never see a half-changed
// state; an unchanged state emits nothing.
void SwipePane::setOffset(double offset, Side openSide, bool dragging)
{
    if (_offset == offset && _openSide == openSide && _dragging == dragging)
        return;
    _offset = offset;
    _openSide = openSide;
    _dragging = dragging;
    emit offsetChanged();
}

void SwipePane::joinScope()
{
    // Looked up each time the row starts to open: rows are often reparented after creation.
    _scope = SwipeRowScope::around(_row);
    if (_scope)
        _scope->paneOpening(this);
}

} // namespace veyra

#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of a drag in the reorderable list: where the lifted row may travel, which slot it
// would take, how far every other row steps aside and where the dropped row comes to rest.
// Everything is computed from the rows as they were laid out at the lift (their tops and
// heights), so rows of different heights shift and settle exactly into their slots.
// Coordinates are those of the list; `spacing` is the gap between two rows.
class ReorderDrag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Index of the lifted row, or -1.
    Q_PROPERTY(int dragIndex READ dragIndex NOTIFY changed)
    // Index the lifted row would take if dropped now, or -1.
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY changed)
    // Vertical offset of the lifted row from its place at the lift.
    Q_PROPERTY(double dragOffset READ dragOffset NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY changed)

public:
    // The pointer may carry the lifted row's centre this far (in its own heights) beyond the
    // centres of the first and the last row.
    static constexpr double overshoot = 0.55;

    explicit ReorderDrag(QObject* parent = nullptr);

    [[nodiscard]] int dragIndex() const { return _dragIndex; }
    [[nodiscard]] int targetIndex() const { return _targetIndex; }
    [[nodiscard]] double dragOffset() const { return _dragOffset; }
    [[nodiscard]] bool active() const { return _dragIndex >= 0; }
    [[nodiscard]] double spacing() const { return _spacing; }
    void setSpacing(double spacing);

    // Lifts row `index` with the rows' tops and heights at this moment; false (and nothing
    // lifted) when there are fewer than two rows, the lists disagree or the index is outside.
    Q_INVOKABLE bool begin(int index, const QList<double>& tops, const QList<double>& heights, double pointerY);
    // Follows the pointer; returns true when the target slot changed.
    Q_INVOKABLE bool move(double pointerY);
    // How far row `index` stands aside from its place while the lifted row hovers at the target.
    [[nodiscard]] Q_INVOKABLE double displacementFor(int index) const;
    // The offset at which the lifted row, dropped into slot `to`, lies exactly in its new place.
    [[nodiscard]] Q_INVOKABLE double restingOffset(int to) const;
    // The slot to drop into (the starting slot when the row did not move), -1 without a drag.
    // The row stays lifted until reset(), so the others keep their places while it settles.
    [[nodiscard]] Q_INVOKABLE int dropIndex() const;
    Q_INVOKABLE void reset();

signals:
    void changed();

private:
    [[nodiscard]] double stepOfLiftedRow() const;

    int _dragIndex = -1;
    int _targetIndex = -1;
    double _dragOffset = 0;
    double _spacing = 0;
    double _minDy = 0;
    double _maxDy = 0;
    double _startPointerY = 0;
    QList<double> _tops;
    QList<double> _heights;
};

} // namespace veyra

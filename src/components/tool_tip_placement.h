#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// Where a tool tip stands beside its control: the first of above, below, left of and right of the
// control (then above or below it, off to one side) where the tip lies inside the window, off the
// window's own caption (unless the control is the caption's), and covers no text drawn there (a
// heading, the row above, the line that counts the rows), else where it covers the least of it.
class ToolTipPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The tip's top left corner in the control's coordinates, for a tip of `size` kept `gap` away.
    Q_INVOKABLE [[nodiscard]] QPointF placeFor(QQuickItem* control, QSizeF size, qreal gap) const;
};

} // namespace veyra

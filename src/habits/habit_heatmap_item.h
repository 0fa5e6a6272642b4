#pragma once

#include "habit_detail_controller.h"

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The detail page's year of check-ins, drawn as one item: a cell per day of the controller's
// heatmap in the habit's colour (done), the miss colour or the neutral colour, nothing for days
// after today, and a ring around the selected day.
class HabitHeatmapItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::HabitDetailController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QColor doneColor MEMBER _doneColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor missColor MEMBER _missColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor noneColor MEMBER _noneColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectionColor MEMBER _selectionColor NOTIFY colorsChanged)

public:
    explicit HabitHeatmapItem(QQuickItem* parent = nullptr);

    [[nodiscard]] HabitDetailController* controller() const { return _controller; }
    void setController(HabitDetailController* controller);

    void paint(QPainter* painter) override;

signals:
    void controllerChanged();
    void colorsChanged();

private:
    QPointer<HabitDetailController> _controller;
    QColor _doneColor;
    QColor _missColor;
    QColor _noneColor;
    QColor _selectionColor;
};

} // namespace veyra

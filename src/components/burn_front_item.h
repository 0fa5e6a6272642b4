#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The burning front that eats a deleted row from its right edge to its left: a warm glow, a
// charred edge, an ash line and embers rising from it. It keeps nothing between frames: the
// embers come from a fixed seed, so one progress and size always look the same.
class BurnFrontItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The caller's animation value, meaningful from 0 to 1.
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    // The front's position in pixels from the left edge, frontX(progress, width).
    Q_PROPERTY(double front READ front NOTIFY progressChanged)

public:
    explicit BurnFrontItem(QQuickItem* parent = nullptr);

    [[nodiscard]] double progress() const { return _progress; }
    void setProgress(double progress);
    [[nodiscard]] double front() const { return frontX(_progress, width()); }

    // 18 pixels beyond the right edge at 0, 30 pixels beyond the left edge at 1, along an
    // ease-in-out curve; the progress is clamped to 0 to 1.
    [[nodiscard]] Q_INVOKABLE static double frontX(double progress, double width);

    // Paints the front for progress `t` at `x` into a `size` area.
    static void paintFront(QPainter& painter, double t, double x, QSizeF size);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();

private:
    double _progress = 0;
};

} // namespace veyra

/*
 * Paints the burning edge of a row from two inputs, the progress and the item's size.
 * setProgress() stores the value and schedules a repaint; paint() then has frontX() turn it into a
 * position and passes both to paintFront(), which layers the glow, the charred line, the ash line
 * and the embers. paintFront() is static and takes all it needs as arguments, so it can draw into
 * another painter too.
 */
#include "components/burn_front_item.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>

namespace veyra {

namespace {

constexpr int emberCount = 30;
constexpr unsigned emberSeed = 42;

double easeInOutCubic(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment({0.645, 0.045}, {0.355, 1.0}, {1, 1});
        return c;
    }();
    return curve.valueForProgress(t);
}

// Replaces the alpha byte of argb rather than scaling it: 0x59FF7A1A with opacity 0.55 comes out
// at 0.55.
QColor withOpacity(QRgb argb, double opacity)
{
    QColor colour = QColor::fromRgba(argb);
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

// The ragged front, sampled every 7 pixels from 6 above the row to at least its bottom.
QPainterPath frontLine(double x, double t, double height)
{
    QPainterPath path(QPointF(x, -6));
    // The two sines shift the line by at most 5.6 pixels, and their phases move opposite ways with
    // t, so the edge ripples as it advances.
    for (double d = 0; d <= height + 6; d += 7)
        path.lineTo(x + 3.2 * std::sin(d / 13 + 9 * t) + 2.4 * std::sin(d / 29 - 5 * t), d);
    return path;
}

} // namespace

BurnFrontItem::BurnFrontItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // front depends on the width but shares the signal of progress, so a resize has to emit it as
    // well.
    connect(this, &QQuickItem::widthChanged, this, &BurnFrontItem::progressChanged);
}

void BurnFrontItem::setProgress(double progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    emit progressChanged();
    update();
}

double BurnFrontItem::frontX(double progress, double width)
{
    // For a width of 300 the front runs from 318 to -30, a path of width + 48.
    return 18 + width - easeInOutCubic(std::clamp(progress, 0.0, 1.0)) * (width + 48);
}

void BurnFrontItem::paintFront(QPainter& painter, double t, double x, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    // The front starts and ends outside this range, so the first and last moments of the travel
    // draw nothing.
    if (t <= 0 || t >= 1 || x < -8 || x > w + 8)
        return;
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient glow(x - 30, 0, x + 44, 0);
    glow.setColorAt(0, QColor::fromRgba(0x00FF7A1A));
    glow.setColorAt(0.45, withOpacity(0x59FF7A1A, (1 - t) * 0.55));
    glow.setColorAt(1, QColor::fromRgba(0x00000000));
    painter.fillRect(QRectF(x - 30, 0, 74, h), glow);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(0xE6261A10, 0.8), 7 + 3 * (1 - t), Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.drawPath(frontLine(x, t, h));
    painter.setPen(QPen(withOpacity(0xFF8A5A2E, 0.4), 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(frontLine(x - 4, t, h));

    // Reseeded for each frame, so ember i starts from the same numbers and seems to move instead
    // of flickering.
    std::mt19937 random(emberSeed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const double vigour = std::clamp(1 - t, 0.0, 1.0);
    const QColor light = QColor::fromRgba(0xFFFFC46B);
    const QColor deep = QColor::fromRgba(0xFFE2571E);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < emberCount; ++i) {
        const double r1 = uniform(random), r2 = uniform(random), r3 = uniform(random);
        const double r4 = uniform(random), r5 = uniform(random);
        // With r3 = 0.5 and t = 0.5 the rise is 33 pixels; the ember moves up by 0.35 to 0.9 of
        // that and right by 0.5 to 1.3 of it.
        const double rise = (26 + 80 * r3) * t;
        const double ex = x - 6 + 26 * r2 + (0.5 + 0.8 * r4) * rise;
        const double ey = r1 * h - rise * (0.35 + 0.55 * r5);
        if (ey < -8 || ex > w + 10)
            continue;
        const double r6 = uniform(random);
        QColor colour = QColor::fromRgbF(float(light.redF() + (deep.redF() - light.redF()) * r6),
                                         float(light.greenF() + (deep.greenF() - light.greenF()) * r6),
                                         float(light.blueF() + (deep.blueF() - light.blueF()) * r6));
        colour.setAlphaF(float(0.9 * vigour));
        const double radius = 1.1 + 2.1 * uniform(random) * vigour;
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(ex, ey), radius, radius);
    }
}

void BurnFrontItem::paint(QPainter* painter) { paintFront(*painter, _progress, front(), size()); }

} // namespace veyra

#include "components/wavy_progress_item.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veyra {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double sampleStep = 1.2;

// Ease-out as the cubic Bézier (0.25, 0.1, 0.25, 1.0), and ease-out-cubic (0.215, 0.61, 0.355, 1.0).
double easeOut(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment({0.25, 0.1}, {0.25, 1.0}, {1, 1});
        return c;
    }();
    return curve.valueForProgress(t);
}

double easeOutCubic(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment({0.215, 0.61}, {0.355, 1.0}, {1, 1});
        return c;
    }();
    return curve.valueForProgress(t);
}

double wavelengthFor(double height) { return std::max(2.2 * height, 10.0); }

} // namespace

WavyProgressItem::WavyProgressItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void WavyProgressItem::setProgress(double progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    emit progressChanged();
    update();
}

void WavyProgressItem::setColor(const QColor& color)
{
    if (color == _color)
        return;
    _color = color;
    emit colorChanged();
    update();
}

void WavyProgressItem::advance(double seconds)
{
    if (seconds <= 0)
        return;
    _phase = std::fmod(_phase + seconds / 1.6 * (1 + 1.2 * easeOut(_boost)), 1.0);
    _breath = std::fmod(_breath + seconds / 3, 1.0);
    if (_boost > 0)
        _boost = std::max(_boost - seconds / 0.9, 0.0);
    emit advanced();
    update();
}

void WavyProgressItem::kick()
{
    _boost = 1;
    emit advanced();
}

double WavyProgressItem::amplitudeFor(double height, double easedBoost, double breath)
{
    return (0.1 + 0.15 * easedBoost) * height * (0.88 + 0.12 * std::sin(twoPi * breath));
}

double WavyProgressItem::waveOffset(double s, double filled, double height, double amplitude, double phase)
{
    const double halfWave = wavelengthFor(height) / 2;
    // Flattens to the centre line within half a wavelength of both ends of the fill.
    double e = std::min(s / halfWave, 1.0);
    e = std::min(e, (filled - s) / halfWave);
    e = std::clamp(e, 0.0, 1.0);
    const double envelope = e * e * (3 - 2 * e);
    return amplitude * envelope * std::sin(twoPi * s / wavelengthFor(height) - twoPi * phase);
}

void WavyProgressItem::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const double mid = h / 2;
    const double filled = w * std::clamp(_progress, 0.0, 1.0);
    if (filled < h / 4)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), mid, mid);
    painter->setClipPath(clip);

    const double amplitude = amplitudeFor(h, easeOutCubic(_boost), _breath);
    const auto wave = [&](double amp, double ph) {
        QPainterPath path(QPointF(0, mid + waveOffset(0, filled, h, amp, ph)));
        for (double s = sampleStep; s <= filled; s += sampleStep)
            path.lineTo(s, mid + waveOffset(s, filled, h, amp, ph));
        path.lineTo(filled, mid + waveOffset(filled, filled, h, amp, ph));
        return path;
    };
    QColor back = _color;
    back.setAlphaF(0.25f * _color.alphaF());
    painter->setPen(QPen(back, h / 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(wave(0.72 * amplitude, _phase + 0.16));
    painter->setPen(QPen(_color, h / 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(wave(amplitude, _phase));
}

} // namespace veyra

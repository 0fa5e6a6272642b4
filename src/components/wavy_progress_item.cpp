/*
 * Draws the fill as two waves, a faint one behind and a full one in front, each sampled into a
 * line and turned into a polygon. advance() moves three values that paint() reads: the phase
 * shifts the wave, the breath swells it slowly, and the boost adds speed and height while it runs
 * down to 0. kick() sets the boost back to 1.
 */
#include "components/wavy_progress_item.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veyra {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// Distance in pixels between two samples along the fill.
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

// A bar 10 high gets a wavelength of 22; one 4 high would get 8.8 and is held at 10.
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
    // The phase counts wavelengths, and dropping whole ones leaves the sine unchanged. At full
    // boost, 0.016 s adds 0.016 / 1.6 * 2.2 = 0.022.
    _phase = std::fmod(_phase + seconds / 1.6 * (1 + 1.2 * easeOut(_boost)), 1.0);
    _breath = std::fmod(_breath + seconds / 3, 1.0);
    if (_boost > 0)
        _boost = std::max(_boost - seconds / 0.9, 0.0);
    emit advanced();
    update();
}

void WavyProgressItem::kick()
{
    // No repaint here: the signal tells the view that `moving` is true, and the next advance()
    // draws.
    _boost = 1;
    emit advanced();
}

double WavyProgressItem::amplitudeFor(double height, double easedBoost, double breath)
{
    // The breath factor runs from 0.76 to 1. A bar 10 high peaks at 1 when calm and at 2.5 at full
    // boost.
    return (0.1 + 0.15 * easedBoost) * height * (0.88 + 0.12 * std::sin(twoPi * breath));
}

double WavyProgressItem::waveOffset(double s, double filled, double height, double amplitude, double phase)
{
    const double halfWave = wavelengthFor(height) / 2;
    // Flattens to the centre line within half a wavelength of both ends of the fill.
    double e = std::min(s / halfWave, 1.0);
    e = std::min(e, (filled - s) / halfWave);
    e = std::clamp(e, 0.0, 1.0);
    // Smoothstep: 0.5 stays 0.5, and the slope is 0 at both ends, so the wave joins the flat line
    // without a kink.
    const double envelope = e * e * (3 - 2 * e);
    // Subtracting the phase moves the crests towards larger `s` as it grows.
    return amplitude * envelope * std::sin(twoPi * s / wavelengthFor(height) - twoPi * phase);
}

void WavyProgressItem::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const double mid = h / 2;
    const double filled = w * std::clamp(_progress, 0.0, 1.0);
    // A fill shorter than a quarter of the height draws nothing: below 5 pixels on a bar 20 high.
    if (filled < h / 4)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The round caps reach a quarter of the height past the ends of the line, so the bar's rounded
    // shape has to cut them.
    clip.addRoundedRect(QRectF(0, 0, w, h), mid, mid);
    painter->setClipPath(clip);

    const double amplitude = amplitudeFor(h, easeOutCubic(_boost), _breath);
    const auto wave = [&](double amp, double ph) {
        QPolygonF line;
        line.reserve(qsizetype(filled / sampleStep) + 2);
        line.append(QPointF(0, mid + waveOffset(0, filled, h, amp, ph)));
        for (double s = sampleStep; s <= filled; s += sampleStep)
            line.append(QPointF(s, mid + waveOffset(s, filled, h, amp, ph)));
        // The steps seldom land on the end: for a fill of 10 the last one is at 9.6, and this adds
        // the point at 10.
        line.append(QPointF(filled, mid + waveOffset(filled, filled, h, amp, ph)));
        return roundStrokeOutline(line, h / 2);
    };
    QColor back = _color;
    back.setAlphaF(0.25f * _color.alphaF());
    painter->setPen(Qt::NoPen);
    painter->setBrush(back);
    // Drawn first, so that the front wave covers it, and 0.16 of a wavelength ahead. The winding
    // fill keeps areas solid where the outline overlaps itself.
    painter->drawPolygon(wave(0.72 * amplitude, _phase + 0.16), Qt::WindingFill);
    painter->setBrush(_color);
    painter->drawPolygon(wave(amplitude, _phase), Qt::WindingFill);
}

// The line needs at least one point, since both caps read its ends.
QPolygonF WavyProgressItem::roundStrokeOutline(const QPolygonF& line, double width)
{
    const double radius = width / 2;
    const qsizetype last = line.size() - 1;
    // The unit normal at a point, across the chord of its neighbours.
    const auto normalAt = [&](qsizetype i) {
        const QPointF chord = line.at(std::min(i + 1, last)) - line.at(std::max(i - 1, qsizetype(0)));
        const double length = std::hypot(chord.x(), chord.y());
        // Points that coincide have no direction; they get the normal of a horizontal line.
        return length > 0 ? QPointF(-chord.y() / length, chord.x() / length) : QPointF(0, 1);
    };
    constexpr int capSteps = 12;
    QPolygonF outline;
    outline.reserve(2 * line.size() + 2 * capSteps);
    // Half a circle around `centre` from the side `from` points to, turning away from the line.
    const auto cap = [&](QPointF centre, QPointF from) {
        const double start = std::atan2(from.y(), from.x());
        // The first and last angles are left out because the two sides already add those points.
        // On a horizontal line the cap starts at 90 degrees, and step 6 points straight ahead at
        // 0.
        for (int step = 1; step < capSteps; ++step) {
            const double angle = start - std::numbers::pi * step / capSteps;
            outline.append(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
        }
    };
    for (qsizetype i = 0; i <= last; ++i)
        outline.append(line.at(i) + radius * normalAt(i));
    cap(line.at(last), normalAt(last));
    // The second side runs backwards, so that sides and caps form one closed loop.
    for (qsizetype i = last; i >= 0; --i)
        outline.append(line.at(i) - radius * normalAt(i));
    cap(line.at(0), -normalAt(0));
    return outline;
}

} // namespace veyra

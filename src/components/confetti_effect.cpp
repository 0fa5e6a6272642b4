/*
 * Computes and draws a short particle effect. create() picks a kind and rolls the fixed traits of
 * its particles and rings, and tint() then gives them colours, which create() leaves unset.
 * frameAt() turns a time into a list of rings and sprites without changing the effect, and paint()
 * draws that list. Times can therefore be asked for in any order, and the random source is used
 * only by the first two steps.
 */
#include "components/confetti_effect.h"

#include "util/random_source.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace veyra {

namespace {

constexpr qreal twoPi = 2 * std::numbers::pi;

// A uniform number in [0, 1).
qreal unit(RandomSource& random)
{
    // The largest result is 1 - 2^-30, so 1 itself is never returned.
    constexpr quint32 steps = 1u << 30;
    return qreal(random.bounded(steps)) / steps;
}

QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({x1, y1}, {x2, y2}, {1, 1});
    return curve;
}

qreal easeOutCubic(qreal p)
{
    // Static, so the curve is built once and not for each ring of each frame.
    static const QEasingCurve curve = bezier(0.215, 0.61, 0.355, 1.0);
    return curve.valueForProgress(p);
}

qreal ease(qreal p)
{
    static const QEasingCurve curve = bezier(0.25, 0.1, 0.25, 1.0);
    return curve.valueForProgress(p);
}

qreal easeIn(qreal p)
{
    static const QEasingCurve curve = bezier(0.42, 0.0, 1.0, 1.0);
    return curve.valueForProgress(p);
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp<qreal>(opacity, 0, 1)));
    return color;
}

qreal degrees(qreal radians) { return radians * 180 / std::numbers::pi; }

} // namespace

ConfettiPalette confettiPalette(const QColor& primary, const QColor& secondary, const QColor& tertiary,
                                const QColor& primaryContainer, const QColor& tertiaryContainer)
{
    // A missing tertiary falls back to secondary, and a missing tertiaryContainer to whatever
    // stands in for tertiary. The array order matters to the rings, which take their colours from
    // the front.
    const QColor third = tertiary.isValid() ? tertiary : secondary;
    return {primary, third, secondary, primaryContainer.isValid() ? primaryContainer : primary,
            tertiaryContainer.isValid() ? tertiaryContainer : third};
}

ConfettiEffect ConfettiEffect::create(QSizeF window, RandomSource& random)
{
    // The bound has to equal the number of ConfettiKind values, which are numbered from 0.
    return create(ConfettiKind(random.bounded(4)), window, random);
}

ConfettiEffect ConfettiEffect::create(ConfettiKind kind, QSizeF window, RandomSource& random)
{
    const qreal w = window.width();
    const qreal h = window.height();
    auto r = [&random] { return unit(random); };

    ConfettiEffect effect;
    effect._kind = kind;
    // In a window 400 wide the centre lies between 140 and 260; its height is between 0.3 and 0.48
    // of the window.
    const qreal cx = (0.35 + 0.3 * r()) * w;
    effect._centre = {cx, (0.3 + 0.18 * r()) * h};
    auto& particles = effect._particles;
    switch (kind) {
    case ConfettiKind::starBurst:
        for (int i = 0; i < 30; ++i) {
            ConfettiParticle p;
            // Evenly spaced directions plus a jitter of up to 0.3 radians. The spacing is only
            // about 0.21, so neighbours can overlap and the burst looks irregular.
            p.angle = i / 30.0 * twoPi + 0.3 * r();
            p.speed = 0.55 + 0.45 * r();
            p.size = 5 + 8 * r();
            p.shape = random.bounded(2) == 0 ? ConfettiShape::star : ConfettiShape::dot;
            p.rotation = 6 * r();
            particles.push_back(p);
        }
        break;
    case ConfettiKind::confettiRain:
        for (int i = 0; i < 44; ++i) {
            ConfettiParticle p;
            p.size = 4 + 7 * r();
            p.shape = ConfettiShape::rect;
            p.rotation = (r() - 0.5) * 12;
            // Spread over half the window width around the centre, and starting above it by 0.12
            // of the height plus up to 80 pixels.
            p.x = cx + (r() - 0.5) * w * 0.5;
            p.y = effect._centre.y() - 0.12 * h - 80 * r();
            p.fall = 0.45 + 0.55 * r();
            p.sway = (r() - 0.5) * 60;
            particles.push_back(p);
        }
        break;
    case ConfettiKind::doubleFirework:
        for (int i = 0; i < 22; ++i) {
            ConfettiParticle p;
            p.angle = i / 22.0 * twoPi;
            p.speed = 0.5 + 0.4 * r();
            p.size = 4 + 6 * r();
            particles.push_back(p);
        }
        // The second ring starts at 0.3 and lasts 0.7, so it ends exactly with the effect. A later
        // start would cut it off.
        effect._ripples
            = {ConfettiRipple{.delay = 0}, ConfettiRipple{.delay = 0.3, .offset = {(r() - 0.5) * w * 0.3, -0.05 * h}}};
        break;
    case ConfettiKind::ripple:
        effect._ripples = {ConfettiRipple{.delay = 0}, ConfettiRipple{.delay = 0.12}, ConfettiRipple{.delay = 0.24}};
        for (int i = 0; i < 14; ++i) {
            ConfettiParticle p;
            p.angle = i / 14.0 * twoPi + 0.4 * r();
            p.speed = 0.35 + 0.35 * r();
            p.size = 3 + 5 * r();
            particles.push_back(p);
        }
        break;
    }
    return effect;
}

void ConfettiEffect::tint(const ConfettiPalette& palette, RandomSource& random)
{
    for (ConfettiParticle& particle : _particles)
        particle.color = palette[random.bounded(quint32(palette.size()))];
    for (std::size_t k = 0; k < _ripples.size(); ++k)
        _ripples[k].color = palette[k % palette.size()];
}

ConfettiFrame ConfettiEffect::frameAt(qreal t, QSizeF area) const
{
    const qreal w = area.width();
    const qreal h = area.height();
    ConfettiFrame frame;

    for (const ConfettiRipple& ripple : _ripples) {
        // A ring lives for 0.7 of the effect from its delay: one with delay 0.24 ends at 0.94.
        // Halfway through, its stroke is 3.5 wide and its opacity 0.275.
        const qreal b = (t - ripple.delay) / 0.7;
        if (b <= 0 || b >= 1)
            continue;
        frame.rings.push_back(ConfettiRing{.centre = _centre + ripple.offset,
                                           .radius = easeOutCubic(b) * w * 0.28,
                                           .strokeWidth = (1 - b) * 5 + 1,
                                           .color = withOpacity(ripple.color, (1 - b) * 0.55)});
    }

    for (const ConfettiParticle& particle : _particles) {
        QPointF at;
        qreal opacity = 0;
        qreal progress = 0;
        switch (_kind) {
        case ConfettiKind::starBurst:
        case ConfettiKind::doubleFirework: {
            // The flight is over at t = 0.85, where the opacity reaches 0 and the particles drop
            // out of the frame.
            progress = std::clamp<qreal>(t / 0.85, 0, 1);
            // With an area 400 wide, a particle of speed 1 flies 160 pixels. The squared term
            // below adds a fall of up to 55 pixels that grows like gravity.
            const qreal d = particle.speed * 0.4 * w * ease(progress);
            at = {_centre.x() + std::cos(particle.angle) * d,
                  _centre.y() + std::sin(particle.angle) * d + 55 * progress * progress};
            opacity = 1 - progress;
            break;
        }
        case ConfettiKind::confettiRain:
            // The sway is multiplied by t, so each piece starts exactly at its own x; its size
            // serves as the phase, which keeps pieces from swinging together.
            at = {particle.x + particle.sway * std::sin(particle.size + 3 * t) * t,
                  particle.y + t * h * 0.5 * particle.fall};
            // Pieces more than 20 pixels below the area are left out; the continue goes on to the
            // next particle.
            if (at.y() > h + 20)
                continue;
            // Ease-in keeps the pieces nearly opaque at first and fades them mostly towards the
            // end.
            opacity = 1 - easeIn(t);
            progress = t;
            break;
        case ConfettiKind::ripple: {
            progress = std::clamp<qreal>(t / 0.9, 0, 1);
            const qreal d = 0.4 * w * 0.5 * particle.speed * ease(progress);
            at = {_centre.x() + std::cos(particle.angle) * d,
                  _centre.y() + std::sin(particle.angle) * d + 30 * progress};
            opacity = 1 - progress;
            break;
        }
        }
        if (opacity <= 0)
            continue;
        frame.sprites.push_back(ConfettiSprite{.shape = particle.shape,
                                               .at = at,
                                               .size = particle.size,
                                               .rotation = particle.rotation,
                                               .progress = progress,
                                               .color = withOpacity(particle.color, opacity)});
    }
    return frame;
}

void ConfettiEffect::paint(QPainter& painter, const ConfettiFrame& frame)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const ConfettiRing& ring : frame.rings) {
        painter.setPen(QPen(ring.color, ring.strokeWidth));
        painter.drawEllipse(ring.centre, ring.radius, ring.radius);
    }

    // Rings are outlines without fill and sprites are fills without outline, so pen and brush swap
    // roles here. The rings come first and lie beneath.
    painter.setPen(Qt::NoPen);
    for (const ConfettiSprite& sprite : frame.sprites) {
        painter.setBrush(sprite.color);
        const qreal q = sprite.progress;
        switch (sprite.shape) {
        case ConfettiShape::dot: {
            // size is the starting radius, not the diameter: a dot of size 8 shrinks from radius 8
            // to 4.
            const qreal radius = sprite.size * (1 - 0.5 * q);
            painter.drawEllipse(sprite.at, radius, radius);
            break;
        }
        case ConfettiShape::rect:
            painter.save();
            painter.translate(sprite.at);
            // The turn grows by 60 percent over the flight, so 1 radian becomes 1.6. QPainter
            // takes degrees.
            painter.rotate(degrees(sprite.rotation + q * sprite.rotation * 0.6));
            // Centred on the origin so that it spins about its middle; size 10 gives a piece 8
            // wide and 16 high.
            painter.drawRect(QRectF(-sprite.size * 0.4, -sprite.size * 0.8, sprite.size * 0.8, sprite.size * 1.6));
            painter.restore();
            break;
        case ConfettiShape::star: {
            painter.save();
            painter.translate(sprite.at);
            painter.rotate(degrees(sprite.rotation + 2 * q));
            const qreal reach = sprite.size * (1 - 0.4 * q);
            QPainterPath star;
            // Eight vertices 45 degrees apart, alternating between full reach and 0.42 of it, give
            // a star with four points.
            for (int k = 0; k < 8; ++k) {
                const qreal distance = k % 2 ? reach * 0.42 : reach;
                const QPointF vertex(std::cos(k * std::numbers::pi / 4) * distance,
                                     std::sin(k * std::numbers::pi / 4) * distance);
                k == 0 ? star.moveTo(vertex) : star.lineTo(vertex);
            }
            star.closeSubpath();
            painter.drawPath(star);
            painter.restore();
            break;
        }
        }
    }
}

} // namespace veyra

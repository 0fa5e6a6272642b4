#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <vector>

class QPainter;

namespace veyra {

class RandomSource;

enum class ConfettiKind { starBurst, confettiRain, doubleFirework, ripple };
enum class ConfettiShape { dot, rect, star };

struct ConfettiParticle {
    qreal angle = 0; // direction of flight, radians
    qreal speed = 0; // share of the burst radius the particle reaches
    qreal size = 0;  // base size, logical pixels
    QColor color;
    ConfettiShape shape = ConfettiShape::dot;
    qreal rotation = 0; // radians
    // Falling confetti only: start position, fall speed factor and sideways sway amplitude.
    qreal x = 0;
    qreal y = 0;
    qreal fall = 0;
    qreal sway = 0;
};

struct ConfettiRipple {
    qreal delay = 0; // share of the effect time at which the ring starts
    QColor color;
    QPointF offset; // from the effect's centre
};

// One particle as drawn at a moment of the effect.
struct ConfettiSprite {
    ConfettiShape shape = ConfettiShape::dot;
    QPointF at;
    qreal size = 0;
    qreal rotation = 0;
    qreal progress = 0;
    QColor color; // with the particle's opacity at that moment
};

struct ConfettiRing {
    QPointF centre;
    qreal radius = 0;
    qreal strokeWidth = 0;
    QColor color;
};

struct ConfettiFrame {
    std::vector<ConfettiRing> rings;
    std::vector<ConfettiSprite> sprites; // only the visible ones
};

// The colours a celebration draws with, from the theme's roles; a missing role is stood in for.
using ConfettiPalette = std::array<QColor, 5>;
[[nodiscard]] ConfettiPalette confettiPalette(const QColor& primary, const QColor& secondary, const QColor& tertiary,
                                              const QColor& primaryContainer, const QColor& tertiaryContainer);

// The particle effect of a completion. Its fields are fixed at creation; every moment of it is a
// closed formula of the effect time t in [0, 1], so a frame keeps no state of its own.
class ConfettiEffect {
public:
    // A random effect centred in the upper middle of a window of `window` logical pixels.
    [[nodiscard]] static ConfettiEffect create(QSizeF window, RandomSource& random);
    [[nodiscard]] static ConfettiEffect create(ConfettiKind kind, QSizeF window, RandomSource& random);

    // Gives each particle a random palette colour and ring k colour k mod 5.
    void tint(const ConfettiPalette& palette, RandomSource& random);

    [[nodiscard]] ConfettiFrame frameAt(qreal t, QSizeF area) const;
    static void paint(QPainter& painter, const ConfettiFrame& frame);

    [[nodiscard]] ConfettiKind kind() const { return _kind; }
    [[nodiscard]] QPointF centre() const { return _centre; }
    [[nodiscard]] const std::vector<ConfettiParticle>& particles() const { return _particles; }
    [[nodiscard]] const std::vector<ConfettiRipple>& ripples() const { return _ripples; }

private:
    ConfettiKind _kind = ConfettiKind::starBurst;
    QPointF _centre;
    std::vector<ConfettiParticle> _particles;
    std::vector<ConfettiRipple> _ripples;
};

} // namespace veyra

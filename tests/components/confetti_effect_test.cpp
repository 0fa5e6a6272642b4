/*
 * Checks the particles, rings and colours of each kind of confetti, and how they look at a given
 * share of the run. An effect is created for a window, then tinted from a palette, and frameAt()
 * turns it into the sprites and rings of one moment, which paint() draws. Fixed random shares make
 * positions and speeds predictable, so the tests can compute what they expect.
 */
#include "components/confetti_effect.h"

#include "fixed_random.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace veyra;

namespace {

const QSizeF window(800, 600);

// Creation and tinting draw from the same source, passed by reference, so with several shares the
// tint would go on where creation stopped. The five different colours let a test tell which theme
// role a colour came from.
ConfettiEffect tintedEffect(ConfettiKind kind, test::FixedRandom& random)
{
    ConfettiEffect effect = ConfettiEffect::create(kind, window, random);
    effect.tint(confettiPalette(Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta), random);
    return effect;
}

} // namespace

TEST(ConfettiEffect, EachKindHasItsParticlesAndRings)
{
    const struct Case {
        ConfettiKind kind;
        std::size_t particles;
        std::size_t ripples;
        ConfettiShape shape;
    } cases[] = {
        {ConfettiKind::starBurst, 30, 0, ConfettiShape::dot}, // the middle draw picks dots over stars
        {ConfettiKind::confettiRain, 44, 0, ConfettiShape::rect},
        {ConfettiKind::doubleFirework, 22, 2, ConfettiShape::dot},
        {ConfettiKind::ripple, 14, 3, ConfettiShape::dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        test::FixedRandom random({0.5});
        const ConfettiEffect effect = tintedEffect(c.kind, random);
        EXPECT_EQ(effect.particles().size(), c.particles);
        EXPECT_EQ(effect.ripples().size(), c.ripples);
        EXPECT_EQ(effect.particles().front().shape, c.shape);
        // The centre lies in the upper middle of the window: x in [0.35, 0.65) W, y in [0.3, 0.48) H.
        EXPECT_DOUBLE_EQ(effect.centre().x(), 0.5 * 800);
        // The share 0.5 lands in the middle of both ranges: 0.35 + 0.5 * 0.30 = 0.5 across and 0.3
        // + 0.5 * 0.18 = 0.39 down, which is the point (400, 234).
        EXPECT_DOUBLE_EQ(effect.centre().y(), 0.39 * 600);
        // The rings take the first three palette colours in order. The palette puts the tertiary
        // colour before the secondary one, hence blue before green although green was passed
        // first.
        for (std::size_t k = 0; k < effect.ripples().size(); ++k)
            EXPECT_EQ(effect.ripples()[k].color, QColor(std::array{Qt::red, Qt::blue, Qt::green}[k]));
    }
}

TEST(ConfettiEffect, BurstsStartOnTheCentreFullyOpaqueAndEndInvisible)
{
    for (ConfettiKind kind :
         {ConfettiKind::starBurst, ConfettiKind::doubleFirework, ConfettiKind::ripple, ConfettiKind::confettiRain}) {
        SCOPED_TRACE(int(kind));
        test::FixedRandom random({0.5});
        const ConfettiEffect effect = tintedEffect(kind, random);

        const ConfettiFrame start = effect.frameAt(0, window);
        EXPECT_EQ(start.sprites.size(), effect.particles().size());
        EXPECT_TRUE(start.rings.empty()); // rings start after the first instant
        for (const ConfettiSprite& sprite : start.sprites) {
            EXPECT_EQ(sprite.color.alphaF(), 1.0f);
            // Rain is left out because its particles do not start on the centre.
            if (kind != ConfettiKind::confettiRain) {
                EXPECT_EQ(sprite.at, effect.centre());
            }
        }

        const ConfettiFrame end = effect.frameAt(1, window);
        EXPECT_TRUE(end.sprites.empty());
        EXPECT_TRUE(end.rings.empty());
    }
}

TEST(ConfettiEffect, RingsGrowAndFadeWhileTheyRun)
{
    test::FixedRandom random({0.5});
    const ConfettiEffect effect = tintedEffect(ConfettiKind::ripple, random);
    // Rings start one after another and also end one after another, so the count climbs to 3 and
    // falls again. The last is gone by 0.95, before the run itself ends.
    const struct Case {
        qreal t;
        std::size_t rings;
    } cases[] = {{0.05, 1}, {0.2, 2}, {0.3, 3}, {0.75, 2}, {0.9, 1}, {0.95, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(effect.frameAt(c.t, window).rings.size(), c.rings);
    }
    const ConfettiRing early = effect.frameAt(0.1, window).rings.front();
    const ConfettiRing late = effect.frameAt(0.6, window).rings.front();
    EXPECT_LT(early.radius, late.radius);
    EXPECT_GT(early.strokeWidth, late.strokeWidth);
    EXPECT_GT(early.color.alphaF(), late.color.alphaF());
    EXPECT_LE(early.color.alphaF(), 0.55f);
}

TEST(ConfettiEffect, FallingConfettiBelowTheAreaIsNotDrawn)
{
    // Fast fallers (share 0.99 for every draw) starting high above the centre.
    test::FixedRandom random({0.99});
    const ConfettiEffect effect = tintedEffect(ConfettiKind::confettiRain, random);
    // The fixed share gives the particles the same start and speed, so the first one can speak for
    // all 44.
    const qreal startY = effect.particles().front().y;
    const qreal fall = effect.particles().front().fall;
    // The y where the particle passes the bottom edge plus 20 in a short area.
    const QSizeF shortArea(800, 180);
    // Solves startY + t * (height * 0.5 * fall) = height + 20 for t. The start was set for the 600
    // high window, while the fall scales with the area being drawn, here 180 high.
    const qreal passing = (shortArea.height() + 20 - startY) / (shortArea.height() * 0.5 * fall);
    // The crossing has to lie inside the run; otherwise the frames just before and after it would
    // be empty or full for another reason.
    ASSERT_GT(passing, 0);
    ASSERT_LT(passing, 1);
    EXPECT_EQ(effect.frameAt(passing - 0.01, shortArea).sprites.size(), 44u);
    EXPECT_TRUE(effect.frameAt(passing + 0.01, shortArea).sprites.empty());
}

TEST(ConfettiEffect, MissingThemeRolesAreStoodInFor)
{
    // A default QColor is invalid, which is how a missing role is passed. The secondary colour
    // replaces a missing tertiary, and the primary and tertiary colours replace their missing
    // containers.
    const QColor none;
    const struct Case {
        QColor tertiary;
        QColor primaryContainer;
        QColor tertiaryContainer;
        ConfettiPalette expected;
    } cases[] = {
        {Qt::blue, Qt::cyan, Qt::magenta, {Qt::red, Qt::blue, Qt::green, Qt::cyan, Qt::magenta}},
        {none, Qt::cyan, Qt::magenta, {Qt::red, Qt::green, Qt::green, Qt::cyan, Qt::magenta}},
        {Qt::blue, none, none, {Qt::red, Qt::blue, Qt::green, Qt::red, Qt::blue}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(confettiPalette(Qt::red, Qt::green, c.tertiary, c.primaryContainer, c.tertiaryContainer), c.expected);
}

TEST(ConfettiEffect, PaintsItsShapesInTheirColours)
{
    test::FixedRandom random({0.5});
    ConfettiEffect effect = ConfettiEffect::create(ConfettiKind::starBurst, window, random);
    // With one colour for every palette entry, it does not matter which sprite ends up on top at
    // the centre.
    effect.tint({Qt::red, Qt::red, Qt::red, Qt::red, Qt::red}, random);
    QImage image(window.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // At the start of the run all star burst sprites lie on the centre, so that pixel must be
    // covered and the corner at (10, 10) must stay clear.
    ConfettiEffect::paint(painter, effect.frameAt(0, window));
    painter.end();
    EXPECT_EQ(image.pixelColor(effect.centre().toPoint()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
}

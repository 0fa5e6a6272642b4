#include "components/wavy_progress_item.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace veyra;

TEST(WavyProgress, BothEndsOfTheWaveLieOnTheCentreLine)
{
    const struct Case {
        double filled;
        double height;
        double phase;
    } cases[] = {{300, 6, 0}, {300, 6, 0.37}, {12, 8, 0.5}, {1.5, 6, 0.9}, {4, 5, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        EXPECT_NEAR(WavyProgressItem::waveOffset(0, c.filled, c.height, 2, c.phase), 0, 1e-12);
        EXPECT_NEAR(WavyProgressItem::waveOffset(c.filled, c.filled, c.height, 2, c.phase), 0, 1e-12);
    }
    // Away from the ends the wave swings by the full amplitude: a quarter wavelength (13.2 / 4)
    // past half a wavelength, at phase 0.
    EXPECT_NEAR(WavyProgressItem::waveOffset(6.6 + 3.3, 300, 6, 2, 0), -2, 1e-9);
}

TEST(WavyProgress, AmplitudeGrowsWithTheBoostAndBreathes)
{
    const struct Case {
        double boost;
        double breath;
        double amplitude;
    } cases[] = {
        {0, 0, 0.1 * 8 * 0.88},
        {1, 0, 0.25 * 8 * 0.88},
        {0, 0.25, 0.1 * 8 * 1.0},
        {1, 0.75, 0.25 * 8 * 0.76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost);
        EXPECT_NEAR(WavyProgressItem::amplitudeFor(8, c.boost, c.breath), c.amplitude, 1e-9);
    }
}

TEST(WavyProgress, AChangeSpeedsTheWaveUpAndItCalmsWithinPointNineSeconds)
{
    WavyProgressItem item;
    EXPECT_EQ(item.boost(), 1) << "a new bar starts lively";
    item.advance(0.1);
    EXPECT_NEAR(item.phase(), 0.1 / 1.6 * 2.2, 1e-9);
    item.advance(0.8);
    EXPECT_NEAR(item.boost(), 0, 1e-9);
    const double calm = item.phase();
    item.advance(0.4);
    EXPECT_NEAR(item.phase(), std::fmod(calm + 0.25, 1.0), 1e-9) << "at rest one wavelength per 1.6 s";
    item.advance(0);
    item.advance(-1);
    EXPECT_NEAR(item.phase(), std::fmod(calm + 0.25, 1.0), 1e-9) << "no time, no movement";
    item.kick();
    EXPECT_EQ(item.boost(), 1);
}

// The filled outline covers what a round-capped, round-joined pen covers along the wave: every
// point nearer to the line than half the pen's width, and none farther, ends included.
TEST(WavyProgress, TheWaveIsFilledAsItsRoundStroke)
{
    constexpr double height = 8;
    constexpr double filled = 120;
    constexpr double penWidth = height / 2;
    QPolygonF line;
    for (double s = 0; s <= filled; s += 1.2)
        line.append(QPointF(s, height / 2 + WavyProgressItem::waveOffset(s, filled, height, 0.25 * height, 0.3)));
    line.append(QPointF(filled, height / 2));
    const QPolygonF outline = WavyProgressItem::roundStrokeOutline(line, penWidth);

    const auto distanceToLine = [&](QPointF p) {
        double nearest = std::numeric_limits<double>::max();
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line.at(i - 1);
            const QPointF ab = line.at(i) - a;
            const double length2 = QPointF::dotProduct(ab, ab);
            const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0;
            const QPointF d = p - (a + t * ab);
            nearest = std::min(nearest, std::hypot(d.x(), d.y()));
        }
        return nearest;
    };
    // A tenth of a pixel either side of the pen's edge, on a grid over the whole bar and past its ends.
    constexpr double margin = 0.1;
    int checked = 0;
    for (double x = -4; x <= filled + 4; x += 0.37) {
        for (double y = -2; y <= height + 2; y += 0.23) {
            const QPointF p(x, y);
            const double distance = distanceToLine(p);
            if (std::abs(distance - penWidth / 2) < margin)
                continue;
            ++checked;
            EXPECT_EQ(outline.containsPoint(p, Qt::WindingFill), distance < penWidth / 2)
                << "at " << x << ", " << y << ", " << distance << " from the line";
        }
    }
    EXPECT_GT(checked, 10'000);
}

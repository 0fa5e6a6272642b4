#include "components/wavy_progress_item.h"

#include <gtest/gtest.h>

#include <cmath>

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

/*
 * Checks the sound, the haptic tap and the visual effect that follow a completion. A recording
 * player stands in for real audio and holds back the loading callback, so a test decides when
 * loading ends and how. Random draws and time are fixed too: shares come from a list, and timers
 * move only when a test advances them.
 */
#include "components/celebration.h"

#include "fixed_random.h"
#include "platform/haptics.h"
#include "platform/sound_player.h"
#include "support/manual_timers.h"
#include "support/recording_haptics.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace veyra;
using namespace std::chrono_literals;

namespace {

struct RecordingPlayer final : SoundPlayer {
    void load(QList<QUrl> sounds, std::function<void(bool)> ready) override
    {
        loaded = std::move(sounds);
        // Kept instead of called, which leaves the player in the loading state until a test runs
        // it with true or false.
        finishLoading = std::move(ready);
    }
    void play(int index) override { played.push_back(index); }

    QList<QUrl> loaded;
    std::function<void(bool)> finishLoading;
    std::vector<int> played;
};

class CelebrationTest : public ::testing::Test {
protected:
    test::RecordingHaptics haptics;
    test::ManualTimers timers;
    test::FixedRandom random{{0.0, 0.5, 0.99}};
    // Declared after the random source it installs, so it is destroyed first and no current source
    // is left pointing at a dead object.
    test::ScopedRandom scopedRandom{random};
    // Owned by the celebration through the unique_ptr below; this raw pointer is only for looking
    // at the recording and must not be deleted here.
    RecordingPlayer* player = new RecordingPlayer;
    Celebration celebration{std::unique_ptr<SoundPlayer>(player), timers};
};

} // namespace

TEST_F(CelebrationTest, PreloadLoadsTheThreeBuiltInSoundsInOrder)
{
    celebration.preload();
    EXPECT_EQ(player->loaded, (QList<QUrl>{QUrl(QStringLiteral("qrc:/assets/sounds/chime.wav")),
                                           QUrl(QStringLiteral("qrc:/assets/sounds/sparkle.wav")),
                                           QUrl(QStringLiteral("qrc:/assets/sounds/pop.wav"))}));
    for (const QUrl& sound : player->loaded) {
        // QFile wants a resource path such as ":/assets/sounds/chime.wav", while the URL's path
        // has no leading colon. Opening the file proves the sound is really built in.
        QFile file(u':' + sound.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sound.toString().toStdString();
        EXPECT_TRUE(file.read(4) == "RIFF");
    }
}

TEST_F(CelebrationTest, SoundPlaysOnlyOnceLoadingSucceeded)
{
    const struct Case {
        const char* name;
        bool preload;
        std::optional<bool> loaded; // none: still loading
        std::vector<int> played;
    } cases[] = {
        {"before preload", false, std::nullopt, {}},
        {"while loading", true, std::nullopt, {}},
        {"after a failed load", true, false, {}},
        {"after loading", true, true, {0, 1, 2}}, // a random one of the three each time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The haptics recorder is shared by all cases, so taps of the previous case would add to
        // this one's count.
        haptics.taps.clear();
        auto* recording = new RecordingPlayer;
        Celebration fresh{std::unique_ptr<SoundPlayer>(recording), timers};
        if (c.preload)
            fresh.preload();
        // Without a preload the callback is an empty std::function, and calling it would throw.
        if (c.loaded)
            recording->finishLoading(*c.loaded);
        for (int i = 0; i < 3; ++i)
            fresh.complete(nullptr);
        EXPECT_EQ(recording->played, c.played);
        // Every completion taps, with or without sound.
        EXPECT_EQ(haptics.taps, (std::vector<std::string>{"medium", "medium", "medium"}));
    }
}

TEST_F(CelebrationTest, NoEffectWithoutAnItemInAWindow)
{
    // Hosting is switched on so that the null item is what keeps the effect away.
    celebration.setHosted(true);
    celebration.complete(nullptr);
    EXPECT_EQ(celebration.effects()->rowCount(), 0);
    EXPECT_EQ(haptics.taps.size(), 1u);
}

TEST(CelebrationEffects, EffectsInQuickSuccessionOverlapAndEachLivesItsOwnTime)
{
    const struct Step {
        std::chrono::milliseconds at;
        QList<int> shown;
    } steps[] = {{0ms, {1}}, {500ms, {1, 2}}, {1899ms, {1, 2}}, {1900ms, {2}}, {2399ms, {2}}, {2400ms, {}}};
    test::ManualTimers timers;
    CelebrationEffectModel effects(timers, 1900ms);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.count());
        // Steps hold absolute times but advance() takes a difference: from 500 to 1899 it moves
        // 1399 ms. The effect added at 500 therefore ends at 500 + 1900 = 2400.
        timers.advance(step.at - std::chrono::milliseconds(timers.nowMs()));
        if (step.at == 0ms || step.at == 500ms)
            effects.add();
        QList<int> shown;
        for (int row = 0; row < effects.rowCount(); ++row)
            shown.append(effects.index(row).data(CelebrationEffectModel::EffectIdRole).toInt());
        EXPECT_EQ(shown, step.shown);
    }
}

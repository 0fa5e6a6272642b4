/*
 * Drives a Celebration through its sound, haptic and visual-effect paths with recording doubles in
 * place of the platform services. The fixture sets the haptics recorder as the current one and
 * hands the player over in a unique_ptr, keeping a raw pointer to read what was recorded. A load
 * stays pending until a test calls the stored callback, so each loading state can be held still
 * and examined.
 */
#include "ui/celebration.h"

#include "fixed_random.h"
#include "platform/haptics.h"
#include "platform/sound_player.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;

namespace {

struct RecordingHaptics final : Haptics {
    void selectionClick() override { taps.push_back("selection"); }
    void mediumImpact() override { taps.push_back("medium"); }
    void heavyImpact() override { taps.push_back("heavy"); }
    std::vector<std::string> taps;
};

struct RecordingPlayer final : SoundPlayer {
    void load(QList<QUrl> sounds, std::function<void(bool)> ready) override
    {
        loaded = std::move(sounds);
        // Stored, not called, so the test decides when loading ends and whether it succeeded.
        finishLoading = std::move(ready);
    }
    void play(int index) override { played.push_back(index); }

    QList<QUrl> loaded;
    std::function<void(bool)> finishLoading;
    std::vector<int> played;
};

class CelebrationTest : public ::testing::Test {
protected:
    CelebrationTest() { Haptics::setCurrent(&haptics); }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while haptics still exists.
    ~CelebrationTest() override { Haptics::setCurrent(nullptr); }

    RecordingHaptics haptics;
    // Scaled to three sounds and rounded down, these give 0, 1 (from 1.5) and 2 (from 2.97), the
    // order expected after loading.
    test::FixedRandom random{{0.0, 0.5, 0.99}};
    test::ScopedRandom scopedRandom{random};
    // Must be declared before celebration, whose initialiser wraps this pointer and takes
    // ownership of it.
    RecordingPlayer* player = new RecordingPlayer;
    Celebration celebration{std::unique_ptr<SoundPlayer>(player)};
};

} // namespace

TEST_F(CelebrationTest, PreloadLoadsTheThreeSoundsInOrder)
{
    celebration.preload();
    EXPECT_EQ(player->loaded, (QList<QUrl>{QUrl(QStringLiteral("qrc:/assets/sounds/chime.wav")),
                                           QUrl(QStringLiteral("qrc:/assets/sounds/sparkle.wav")),
                                           QUrl(QStringLiteral("qrc:/assets/sounds/pop.wav"))}));
}

TEST_F(CelebrationTest, SoundPlaysOnlyOnceLoadingSucceeded)
{
    const struct Case {
        const char* name;
        bool preload;
        std::optional<bool> loaded;  // none: still loading
        std::vector<int> played;
    } cases[] = {
        {"before preload", false, std::nullopt, {}},
        {"while loading", true, std::nullopt, {}},
        {"after a failed load", true, false, {}},
        {"after loading", true, true, {0, 1, 2}},  // a random one of the three each time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's recorder, so taps from the previous case would otherwise
        // be counted again.
        haptics.taps.clear();
        auto* recording = new RecordingPlayer;
        Celebration fresh{std::unique_ptr<SoundPlayer>(recording)};
        if (c.preload)
            fresh.preload();
        if (c.loaded)
            recording->finishLoading(*c.loaded);
        for (int i = 0; i < 3; ++i)
            fresh.complete(nullptr);
        EXPECT_EQ(recording->played, c.played);
        // Every completion taps, with or without sound.
        EXPECT_EQ(haptics.taps, (std::vector<std::string>{"medium", "medium", "medium"}));
    }
}

TEST_F(CelebrationTest, EffectNeedsTheHostLayerAndAnItemInAWindow)
{
    QSignalSpy effects(&celebration, &Celebration::effectRequested);
    celebration.complete(nullptr);
    celebration.setHosted(true);
    celebration.complete(nullptr);
    // The first call had neither host layer nor item, the second had the layer but still a null
    // item. Both still tapped.
    EXPECT_EQ(effects.count(), 0);
    EXPECT_EQ(haptics.taps.size(), 2u);
}

/*
 * Plays short sounds through one QSoundEffect per URL, held in list order so that a play index is
 * the sound's place in the loaded list. Loading replaces the whole set and judges readiness by the
 * first sound alone. The answer comes either during the call or later from that effect's status
 * signal, so callers must cope with both.
 */
#include "platform/sound_player.h"

#include <QSoundEffect>

#include <vector>

namespace veyra {

namespace {

// One effect per sound keeps each one decoded, so a play never waits for loading.
class SoundEffectPlayer final : public SoundPlayer {
public:
    void load(QList<QUrl> sounds, std::function<void(bool ready)> ready) override
    {
        // Destroying the old effects also ends whatever they were playing.
        _effects.clear();
        for (const QUrl& sound : sounds) {
            auto& effect = _effects.emplace_back(std::make_unique<QSoundEffect>());
            effect->setSource(sound);
        }
        // With no sounds there is no first effect to watch, so the answer is given here.
        if (_effects.empty()) {
            ready(false);
            return;
        }
        QSoundEffect* first = _effects.front().get();
        const auto settled
            = [first] { return first->status() == QSoundEffect::Ready || first->status() == QSoundEffect::Error; };
        // An effect that has already settled may send no further status change, so waiting for the
        // signal could leave the caller unanswered.
        if (settled()) {
            ready(first->status() == QSoundEffect::Ready);
            return;
        }
        // Loading passes through several states; report the first settled one, once.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(first, &QSoundEffect::statusChanged, first,
                                       [first, settled, connection, ready = std::move(ready)] {
                                           if (!settled())
                                               return;
                                           // Disconnecting before the report keeps it single. The
                                           // handle sits in a shared pointer because the lambda is
                                           // built before connect returns it.
                                           QObject::disconnect(*connection);
                                           ready(first->status() == QSoundEffect::Ready);
                                       });
    }

    void play(int index) override
    {
        // An index outside the list is ignored; with three sounds, 0 to 2 play.
        if (index < 0 || index >= int(_effects.size()))
            return;
        for (const auto& effect : _effects)
            effect->stop();
        _effects[index]->play();
    }

private:
    std::vector<std::unique_ptr<QSoundEffect>> _effects;
};

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::createSystem() { return std::make_unique<SoundEffectPlayer>(); }

} // namespace veyra

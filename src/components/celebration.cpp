/*
 * Rewards a completion with a haptic tap, a random sound and an entry in the effect model. The tap
 * needs nothing else, the sound needs a finished preload(), and the effect needs both a host and
 * an item in a window. Hosting switched off also drops the running effects.
 */
#include "components/celebration.h"

#include "platform/haptics.h"
#include "platform/sound_player.h"
#include "util/random_source.h"

#include <QQuickItem>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

const QStringList Celebration::soundFiles = {u"sounds/chime.wav"_s, u"sounds/sparkle.wav"_s, u"sounds/pop.wav"_s};

Celebration::Celebration(std::unique_ptr<SoundPlayer> player, DelayTimers& timers, QObject* parent)
    : QObject(parent), _player(std::move(player)), _effects(timers, std::chrono::milliseconds(lifetimeMs))
{
}

Celebration::~Celebration() = default;

void Celebration::preload()
{
    QList<QUrl> sounds;
    for (const QString& file : soundFiles)
        sounds.append(QUrl(u"qrc:/assets/"_s + file));
    // Cleared before load(), so the result stands even if the callback runs during the call.
    _soundsReady = false;
    // The player belongs to this object, so it never reports after this object is gone.
    _player->load(sounds, [this](bool ready) { _soundsReady = ready; });
}

void Celebration::complete(QQuickItem* context)
{
    Haptics::current().mediumImpact();
    playRandomSound();
    if (_hosted && context && context->window())
        _effects.add();
}

void Celebration::setHosted(bool hosted)
{
    if (_hosted == hosted)
        return;
    _hosted = hosted;
    if (!hosted)
        _effects.clear();
    emit hostedChanged();
}

void Celebration::playRandomSound()
{
    // The index matches the order in which preload() passed the files.
    if (_soundsReady)
        _player->play(int(RandomSource::current().bounded(quint32(soundFiles.size()))));
}

} // namespace veyra

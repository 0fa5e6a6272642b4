#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace veyra {

// Short sounds played on demand. A machine without an audio device stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Loads the sounds in the background; `ready` reports once whether the first one can play.
    virtual void load(QList<QUrl> sounds, std::function<void(bool ready)> ready) = 0;
    // Cuts off whatever plays and starts sound `index` of the loaded list.
    virtual void play(int index) = 0;

    // Plays through Qt Multimedia's low-latency sound effects.
    [[nodiscard]] static std::unique_ptr<SoundPlayer> createSystem();
};

} // namespace veyra

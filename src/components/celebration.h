#pragma once

#include "components/celebration_effect_model.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QQuickItem;

namespace veyra {

class SoundPlayer;

// The reward of a completion: a medium haptic tap, one of three short sounds and a particle effect
// over the whole window. Completions are not throttled: each one plays, cutting off the previous
// sound, and their effects overlap.
class Celebration : public QObject {
    Q_OBJECT
    // True while the root view hosts the effect layer that draws `effects`.
    Q_PROPERTY(bool hosted READ hosted WRITE setHosted NOTIFY hostedChanged)
    Q_PROPERTY(QAbstractItemModel* effects READ effects CONSTANT)
    Q_PROPERTY(int effectMs MEMBER effectMs CONSTANT)
    Q_PROPERTY(int lifetimeMs MEMBER lifetimeMs CONSTANT)

public:
    static constexpr int effectMs = 1800;
    // An effect stays a little longer than its animation, which ends fully transparent.
    static constexpr int lifetimeMs = 1900;

    static const QStringList soundFiles;

    explicit Celebration(std::unique_ptr<SoundPlayer> player, DelayTimers& timers = DelayTimers::current(),
                         QObject* parent = nullptr);
    ~Celebration() override;

    // Starts loading the sounds; completions stay silent until they can play. Never fails.
    void preload();
    // `context` is the completed row or cell; without a window above it no effect is shown.
    Q_INVOKABLE void complete(QQuickItem* context);

    [[nodiscard]] bool soundsReady() const { return _soundsReady; }
    [[nodiscard]] bool hosted() const { return _hosted; }
    [[nodiscard]] CelebrationEffectModel* effects() { return &_effects; }
    void setHosted(bool hosted);

signals:
    void hostedChanged();

private:
    void playRandomSound();

    std::unique_ptr<SoundPlayer> _player;
    CelebrationEffectModel _effects;
    bool _soundsReady = false;
    bool _hosted = false;
};

} // namespace veyra

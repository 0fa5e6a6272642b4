#include "platform/window_effects.h"

#include <QWindow>

namespace veyra {

bool CompositorWindowEffects::initialize() { return _window != nullptr; }

bool CompositorWindowEffects::setEffect(WindowEffect effect, QRgb)
{
    return effect == WindowEffect::transparent && _window && _window->format().hasAlpha();
}

} // namespace veyra

#include "platform/window_effects.h"

#include <QSurfaceFormat>
#include <QWindow>

namespace veyra {

void CompositorWindowEffects::prepareWindows()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

bool CompositorWindowEffects::initialize() { return _window != nullptr; }

bool CompositorWindowEffects::setEffect(WindowEffect effect, QRgb)
{
    return effect == WindowEffect::transparent && _window && _window->format().hasAlpha();
}

} // namespace veyra

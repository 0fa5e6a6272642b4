/*
 * Offers transparency when the desktop composites and the window has an alpha channel. Changes in
 * compositing are passed on as changes in availability.
 */
#include "platform/window_effects.h"

#include "platform/desktop_compositing.h"

#include <QSurfaceFormat>
#include <QWindow>

namespace veyra {

CompositorWindowEffects::CompositorWindowEffects(QWindow* window, DesktopCompositing& compositing)
    : _window(window), _compositing(compositing)
{
    connect(&compositing, &DesktopCompositing::activeChanged, this, &WindowEffects::availabilityChanged);
}

void CompositorWindowEffects::prepareWindows()
{
    // Starting from the current default keeps its other settings and changes only the alpha size.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

bool CompositorWindowEffects::isAvailable() const
{
    return _compositing.isActive() && _window && _window->format().hasAlpha();
}

bool CompositorWindowEffects::initialize() { return _window != nullptr; }

// Nothing is applied here: the answer only says whether transparency stands now, and the tint is
// ignored.
bool CompositorWindowEffects::setEffect(WindowEffect effect, QRgb)
{
    return effect == WindowEffect::transparent && isAvailable();
}

} // namespace veyra

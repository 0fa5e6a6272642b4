/*
 * Picks the compositing watcher by Qt's platform name.
 */
#include "platform/desktop_compositing.h"

#include "platform/x11_compositing.h"

#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

std::unique_ptr<DesktopCompositing> DesktopCompositing::forPlatform()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb"_s)
        return std::make_unique<X11Compositing>();
    // The prefix also takes in names such as "wayland-egl"; anything else, "offscreen" for one,
    // counts as not composited.
    return std::make_unique<FixedCompositing>(platform.startsWith(u"wayland"_s));
}

} // namespace veyra

#include "desktop/windows_title_bar.h"

#include "desktop/window_bridge.h"

namespace veyra {

// The buttons do not wait: the host answers when the window has changed.
void WindowsTitleBar::minimize() { WindowBridge::minimize(); }
void WindowsTitleBar::toggleMaximize() { WindowBridge::toggleMaximize(); }
void WindowsTitleBar::closeWindow() { WindowBridge::closeWindow(); }

} // namespace veyra

#pragma once

// The desktop shell's helpers as the QML module `Veyra.Shell` offers them.

#include "desktop/windows_title_bar.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace veyra::qml {

// The title bar's measures and buttons; every bar makes its own.
struct TitleBarControllerType {
    Q_GADGET
    QML_FOREIGN(veyra::WindowsTitleBar)
    QML_NAMED_ELEMENT(TitleBarController)
};

} // namespace veyra::qml

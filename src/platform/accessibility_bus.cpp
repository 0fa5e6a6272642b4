/*
 * Sets Qt's always-on accessibility variable to 1 unless the environment already has it, even
 * empty.
 */
#include "platform/accessibility_bus.h"

#include <QByteArray>
#include <QtGlobal>

namespace veyra {

void joinAccessibilityBusWhenItAppears()
{
    constexpr char alwaysOn[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    if (!qEnvironmentVariableIsSet(alwaysOn))
        qputenv(alwaysOn, QByteArrayLiteral("1"));
}

} // namespace veyra

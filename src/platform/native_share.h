#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// Sharing to other applications and the battery-saver exemption. This desktop has neither a share
// sheet nor battery optimisation, so the answers are fixed: exempt, no targets, nothing shared.
struct NativeShare {
    [[nodiscard]] static bool isIgnoringBatteryOptimizations() { return true; }
    [[nodiscard]] static QStringList installedShareTargets() { return {}; }
    [[nodiscard]] static bool shareImageTo(const QString& /*target*/, const QString& /*imagePath*/) { return false; }
};

} // namespace veyra

#pragma once

#include <QString>

#include <optional>

namespace veyra {

// What installing a downloaded package comes to: the folder to show in the file manager, where
// the user starts the new version, or why it failed. Nothing is ever started from here.
struct UpdateInstall {
    std::optional<QString> folderToOpen;
    std::optional<QString> error; // the reason, for "安装更新失败："
};

// Unpacks a zip package beside itself into "veyra-" + version, replacing an earlier folder of that
// name. Entries may not leave the folder: absolute names, ".." and links out refuse the whole
// package, and the half-made folder is removed. Any other package is not opened, since a desktop
// may run it: its folder is shown instead.
class UpdateInstaller {
public:
    // Nothing to do (no folder, no error) when no file exists at `packagePath`.
    [[nodiscard]] static UpdateInstall install(const QString& packagePath, const QString& latest);

    // "veyra-" + the version reduced to [0-9A-Za-z._-], or "veyra-update" when that leaves nothing.
    [[nodiscard]] static QString folderNameFor(const QString& latest);

    // Unpacks the zip into the existing folder; the reason when it failed.
    [[nodiscard]] static std::optional<QString> unpack(const QString& zipPath, const QString& folder);
};

} // namespace veyra

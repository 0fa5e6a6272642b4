#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace veyra {

// Replaces the file at `path` with `bytes` in one step: a reader finds either what the file held
// before or all of `bytes`, never a part, and a write that fails (a full disk) leaves the old file
// as it was. `permissions` apply before the first byte is written. Empty once the file reads back
// as `bytes`; otherwise the error's text.
[[nodiscard]] QString replaceWholeFile(const QString& path, const QByteArray& bytes,
                                       std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace veyra

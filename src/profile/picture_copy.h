#pragma once

#include <QSize>
#include <QString>

namespace veyra {

// Pictures larger than this many pixels are refused before they are decoded (the size Qt's own
// allocation limit of 256 MiB allows at four bytes a pixel).
inline constexpr qint64 maxPicturePixels = 64LL * 1024 * 1024;

// Decodes a picture the person chose (its orientation applied), scales it down to fit `bounds`
// keeping its proportions, and writes it to `target` as a real JPEG, replacing the file there
// only once the whole copy is written. False, with nothing written, when the source is no picture
// Qt can read, is too large to decode, or the target cannot be written.
[[nodiscard]] bool writeJpegCopy(const QString& source, const QString& target, QSize bounds);

} // namespace veyra

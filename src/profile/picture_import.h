#pragma once

#include <QSize>
#include <QString>

namespace veyra {

// A picture the person picked, made into a file of the product's own: decoded within Qt's bound
// on the memory one picture may take, turned upright as its camera recorded, scaled down to fit
// `bounds` (never up) and written as a JPEG. False, with nothing written at `target`, when the
// source is no picture this machine reads or the target cannot be written.
[[nodiscard]] bool importPictureAsJpeg(const QString& source, const QString& target, QSize bounds);

} // namespace veyra

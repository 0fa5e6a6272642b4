#pragma once

#include <QColor>
#include <QString>

namespace veyra {

// The colour given when a stored colour text cannot be read: opaque 0xB9B4A4.
inline constexpr QRgb fallbackColor = 0xFFB9B4A4;

// A stored colour text, six (RRGGBB) or eight (AARRGGBB) hexadecimal digits; "#" and surrounding
// white space are tolerated. Anything else gives fallbackColor.
[[nodiscard]] QColor colorFromHex(const QString& text);

} // namespace veyra

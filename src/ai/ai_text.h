#pragma once

#include <QString>

namespace veyra {

// The first `count` characters of the text, counted as whole code points: a cut never falls between
// the two halves of a surrogate pair.
[[nodiscard]] QString leftCharacters(const QString& text, qsizetype count);
// The number of whole characters (code points) in the text.
[[nodiscard]] qsizetype characterCount(const QString& text);

} // namespace veyra

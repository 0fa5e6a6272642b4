#pragma once

#include <string>
#include <string_view>

// UTF-16 to UTF-8 for the runner's command-line arguments. Pure, shared by every build.
namespace veyra::runner {

// The longest text converted, in UTF-16 units; a longer one is cut there.
inline constexpr std::size_t kMaxConvertedUnits = 32767;

// An unpaired surrogate makes the whole text invalid: the result is then empty, never a text with
// a replacement character.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

} // namespace veyra::runner

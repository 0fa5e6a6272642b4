#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a second start hands to the running instance: its arguments, each UTF-8 text ended by a
// zero byte. Pure, shared by every build of the runner.
namespace veyra::runner {

// Larger hand-overs are refused: they come from no start of this program.
inline constexpr std::size_t kMaxActivationBytes = 64 * 1024;

[[nodiscard]] std::string packArguments(const std::vector<std::string>& arguments);
// Nothing for a hand-over that is too large or whose last text is not ended.
[[nodiscard]] std::optional<std::vector<std::string>> unpackArguments(std::string_view packed);

} // namespace veyra::runner

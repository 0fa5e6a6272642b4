#pragma once

#include <string>
#include <vector>

namespace veyra::runner {

// UTF-16 to UTF-8; an absent text, an empty result or an invalid text (an unpaired surrogate)
// gives an empty text.
[[nodiscard]] std::string WideToUtf8(const wchar_t* text);

// The arguments of a command line after the program path, each as UTF-8; nothing when the line
// cannot be split.
[[nodiscard]] std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);
// The same for this process's command line.
[[nodiscard]] std::vector<std::string> CommandLineArgumentsUtf8();

} // namespace veyra::runner

/*
 * Turns a list of arguments into one flat byte string and back, so that they can cross between
 * processes in a single message.
 */
#include "activation.h"

namespace veyra::runner {

std::string packArguments(const std::vector<std::string>& arguments)
{
    std::string packed;
    for (const std::string& argument : arguments) {
        // An argument never holds a zero byte: it came from a command line.
        packed += argument;
        packed += '\0';
    }
    return packed;
}

std::optional<std::vector<std::string>> unpackArguments(std::string_view packed)
{
    if (packed.size() > kMaxActivationBytes || (!packed.empty() && packed.back() != '\0'))
        return std::nullopt;
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < packed.size();) {
        // The last byte is known to be zero, so the search cannot miss; two zero bytes in a row
        // give an empty argument.
        const std::size_t end = packed.find('\0', start);
        arguments.emplace_back(packed.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

} // namespace veyra::runner

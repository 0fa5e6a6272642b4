/*
 * Splits a command line by the shell's rules and converts each argument after the program path to
 * UTF-8.
 */
#include "command_line.h"

#include "utf8.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace veyra::runner {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide characters are UTF-16 units");

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // The bounded length stops the scan at the converter's own limit.
    const std::size_t length = wcsnlen(text, kMaxConvertedUnits);
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    // The array and its strings are one block, so a single LocalFree releases both, once the
    // copies are made.
    LocalFree(split);
    return arguments;
}

std::vector<std::string> CommandLineArgumentsUtf8() { return ArgumentsFromCommandLine(GetCommandLineW()); }

} // namespace veyra::runner

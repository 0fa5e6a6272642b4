/*
 * Runs the whole runner in real processes by starting this test program again with a probe
 * argument, and checks the command line conversion directly. RunnerProcess owns one such child.
 * The test finds the child's window by class and process, and judges it from outside by its exit
 * code, its window and the log file it writes.
 */
#include "win32_test_support.h"

#include "runner/win32/command_line.h"
#include "runner/win32/win32_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veyra::runner;
using namespace veyra::runner::test;

namespace {

std::wstring thisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring temporaryFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    // The probe appends to its log, so lines left by an earlier run would spoil the comparison
    // with the whole file.
    DeleteFileW(path.c_str());
    return path;
}

// This program started again as the runner, with the given arguments.
class RunnerProcess {
public:
    explicit RunnerProcess(const std::wstring& arguments)
    {
        // CreateProcessW may write into the command line, so it gets a string of its own and not a
        // literal. The quotes keep a program path with blanks in one piece.
        std::wstring line = L"\"" + thisProgram() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        _started
            = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &_process);
    }
    ~RunnerProcess()
    {
        if (!_started)
            return;
        // A limit of 0 only asks whether the process still runs. 99 sets a terminated child apart
        // from the exit codes 0 and 1 that the tests expect.
        if (WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(_process.hProcess, 99);
        CloseHandle(_process.hThread);
        CloseHandle(_process.hProcess);
    }
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    [[nodiscard]] bool started() const { return _started; }
    [[nodiscard]] DWORD id() const { return _process.dwProcessId; }
    // The exit code, or nothing when the process has not ended within a generous limit.
    [[nodiscard]] std::optional<DWORD> exitCode() const
    {
        if (!pumpUntil([this] { return WaitForSingleObject(_process.hProcess, 0) == WAIT_OBJECT_0; }))
            return std::nullopt;
        // Asked only after the process has ended; before that the system would report the code for
        // "still active".
        DWORD code = 0;
        GetExitCodeProcess(_process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION _process{};
    bool _started = false;
};

HWND runnerWindowOf(DWORD processId)
{
    HWND found = nullptr;
    pumpUntil([&] {
        // The class name alone could match the window of another runner, so the owning process is
        // compared too. The search is repeated because the child needs time to create its window.
        found = FindWindowW(Win32Window::kWindowClassName, nullptr);
        DWORD owner = 0;
        GetWindowThreadProcessId(found, &owner);
        return found && owner == processId;
    });
    return found;
}

TEST(RunnerProcess, ASecondStartHandsItsArgumentsToTheFirstAndEndsWithZero)
{
    const std::wstring log = temporaryFile(L"veyra-runner-probe.log");
    RunnerProcess first(L"--runner-probe \"" + log + L"\"");
    ASSERT_TRUE(first.started());
    const HWND window = runnerWindowOf(first.id());
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_HIDE); // as hidden in the tray

    // The second start hands over all its arguments, the probe's own included, which is why the
    // log path turns up in the first one's line. The two characters 8ba1 and 5212 arrive there as
    // three UTF-8 bytes each.
    RunnerProcess second(L"--runner-probe \"" + log + L"\" \x8ba1\x5212 --from-notification");
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.exitCode(), 0u);

    // The first instance's own log line: the probe's arguments come first on its command line.
    const std::string expected
        = "activate --runner-probe|" + WideToUtf8(log.c_str()) + "|\xe8\xae\xa1\xe5\x88\x92|--from-notification\n";
    // Polled, because the first process may write the line only after the second has ended.
    EXPECT_TRUE(pumpUntil([&] { return readWholeFile(log) == expected; })) << readWholeFile(log).value_or("no log");
    EXPECT_TRUE(IsWindowVisible(window)) << "brought back from the tray";

    // Posted and not sent, so the test does not wait inside the other process's window procedure.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.exitCode(), 0u);
    DeleteFileW(log.c_str());
}

TEST(RunnerProcess, AnEngineThatCannotStartEndsWithOne)
{
    RunnerProcess runner(L"--runner-probe-without-engine");
    ASSERT_TRUE(runner.started());
    EXPECT_EQ(runner.exitCode(), 1u);
}

TEST(CommandLine, OnlyTheArgumentsAfterTheProgramReachTheApplicationAsUtf8)
{
    struct Case {
        const wchar_t* line;
        // The program itself is left out. An argument that cannot be converted, like the one with
        // the lone surrogate d800, becomes empty but keeps its place, so "b" stays the second.
        std::vector<std::string> expected;
    } const cases[] = {
        {L"veyra.exe", {}},
        {L"\"C:\\Program Files\\Veyra\\veyra.exe\" --open \"two words\"", {"--open", "two words"}},
        {L"veyra.exe \x8ba1\x5212 \"\"", {"\xe8\xae\xa1\xe5\x88\x92", ""}},
        {L"veyra.exe a\xd800z b", {"", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentsFromCommandLine(c.line), c.expected);
}

TEST(CommandLine, WideToUtf8AgreesWithTheSystemsConversion)
{
    const std::wstring texts[] = {L"", L"plain", L"\x8ba1\x5212", L"\xd83d\xde00", L"lone \xd83d", L"\xdc00 first"};
    for (const std::wstring& text : texts) {
        std::string system;
        // The first call only measures and the second one fills. With WC_ERR_INVALID_CHARS a lone
        // surrogate makes the length 0, just as empty text does, so the expected result is empty
        // in both cases.
        const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), nullptr,
                                               0, nullptr, nullptr);
        if (length > 0) {
            system.resize(std::size_t(length));
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.c_str(), int(text.size()), system.data(), length,
                                nullptr, nullptr);
        }
        EXPECT_EQ(WideToUtf8(text.c_str()), system);
    }
    // Checked apart from the table, whose std::wstring entries cannot express a null pointer.
    EXPECT_EQ(WideToUtf8(nullptr), "");
}

} // namespace

/*
 * Turns the test program into the runner when its first argument asks for it: a fake engine and a
 * recording window system are built here and live until RunRunner returns its exit code.
 */
#include "runner_probe.h"

#include "fake_engine.h"
#include "recording_window_system.h"

#include "runner/win32/runner_entry.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace veyra::runner::test {

namespace {

std::string describe(const std::string& method, const ChannelValue& argument)
{
    std::string line = method + ' ';
    // An element that is not text becomes "?", and an argument that is not a list leaves the
    // method and a blank.
    if (const auto list = argument.as<ChannelList>()) {
        for (std::size_t i = 0; i < list->size(); ++i)
            line += (i ? "|" : "") + (*list)[i].as<std::string>().value_or("?");
    }
    return line;
}

} // namespace

int runProbeIfAsked(int argc, wchar_t** argv)
{
    if (argc < 2)
        return -1;
    const std::wstring mode = argv[1];
    FakeEngineHost engine;
    RecordingWindowSystem system;
    if (mode == L"--runner-probe-without-engine") {
        engine.canCreateEngine = false;
        return RunRunner(engine, system);
    }
    if (mode != L"--runner-probe" || argc < 3)
        return -1;
    const std::wstring log = argv[2];
    // The file is opened and closed for each call, so the line is there for another process at
    // once. Binary mode keeps the line end a single '\n'.
    engine.onInvoke = [log](const std::string& method, const ChannelValue& argument) {
        std::ofstream(std::filesystem::path(log), std::ios::app | std::ios::binary)
            << describe(method, argument) << '\n';
    };
    return RunRunner(engine, system);
}

} // namespace veyra::runner::test

/*
 * Runs the program from start to exit code. It settles the console first, then the single-instance
 * claim, so a second start ends before COM is initialised or a window exists. The first instance
 * then opens its window and pumps messages until it quits.
 */
#include "runner_entry.h"

#include "command_line.h"
#include "engine_host.h"
#include "single_instance.h"
#include "view_host_window.h"

#include <windows.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

namespace veyra::runner {

namespace {

void reopenOnConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

EngineProject EngineProject::forFolder(const std::wstring& folder)
{
    return {.dataFolder = folder,
            .assetsFolder = folder + L"\\assets",
            .icuDataPath = folder + L"\\icudtl.dat",
            .applicationLibraryPath = folder + L"\\app.so",
            .entrypointArguments = {},
            .engineSetting = 0};
}

void AttachOrCreateConsole(EngineHost& engine)
{
    if (!AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
    engine.resynchroniseOutput();
}

int RunRunner(EngineHost& engine, WindowSystem& system)
{
    // The parent's console is tried first; a new one is opened only if that fails under a
    // debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        AttachOrCreateConsole(engine);

    if (!ClaimSingleInstance()) {
        SurfaceRunningInstance(CommandLineArgumentsUtf8());
        return 0;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EngineProject project = EngineProject::forFolder(L"data");
    project.engineSetting = 2;
    project.entrypointArguments = CommandLineArgumentsUtf8();

    int exitCode = 0;
    {
        // The inner scope destroys the window, and with it the taskbar button and the view, before
        // CoUninitialize ends COM on this thread.
        ViewHostWindow window(std::move(project), engine, system);
        if (window.OpenWindow(L"Veyra", {10, 10}, {1200, 800})) {
            window.SetQuitWhenClosed(true);
            MSG message;
            // GetMessageW gives 0 for WM_QUIT and −1 for an error, so the test for a positive
            // result ends the loop on both.
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        } else {
            exitCode = 1;
        }
    }
    CoUninitialize();
    return exitCode;
}

} // namespace veyra::runner

#pragma once

namespace veyra::runner {

class EngineHost;
class WindowSystem;

// Opens a console for diagnostics when the program was started under a debugger without one;
// standard output and error then write to it.
void AttachOrCreateConsole(EngineHost& engine);

// The whole life of the program, which the Windows entry point `wWinMain` runs with its engine:
// one instance only (a second start hands over to the first and ends with 0), the window, the
// message loop. Returns the exit code: 0 after a normal end or a hand-over, 1 when the window
// cannot be opened.
int RunRunner(EngineHost& engine, WindowSystem& system);

} // namespace veyra::runner

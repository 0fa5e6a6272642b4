#include "single_instance.h"

#include "activation.h"
#include "view_host_window.h"
#include "win32_window.h"

#include <windows.h>

namespace veyra::runner {

namespace {

// The running instance answers at once; a hung one does not hold the second start for long.
constexpr UINT kHandOverTimeoutMs = 5000;

} // namespace

bool ClaimSingleInstance()
{
    // Never closed: the system releases it when the process ends.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Tessary_SingleInstance_Mutex");
    return mutex && GetLastError() != ERROR_ALREADY_EXISTS;
}

bool SurfaceRunningInstance(const std::vector<std::string>& arguments)
{
    const HWND window = FindWindowW(Win32Window::kWindowClassName, nullptr);
    if (!window)
        return false;
    // This process was started by the user and may give the foreground to the running one.
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    AllowSetForegroundWindow(processId);
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);

    std::string packed = packArguments(arguments);
    COPYDATASTRUCT data{ViewHostWindow::kActivationTag, DWORD(packed.size()), packed.data()};
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                               kHandOverTimeoutMs, &answer)
           && answer;
}

} // namespace veyra::runner

/*
 * Carries out the WindowSystem and TaskbarButton interfaces with real Windows calls: desktop
 * window manager, window composition, taskbar list and registry. WindowSystem::system() hands out
 * one shared object without state, and createTaskbarButton returns a button that owns its COM
 * object. A missing composition call, taskbar object or theme setting is reported as 0, null or an
 * empty optional.
 */
#include "window_system.h"

#include <dwmapi.h>
#include <shobjidl.h>

namespace veyra::runner {

namespace {

// The records of the window-composition call, which the system headers do not declare.
struct AccentPolicy {
    // The system reads this record by its layout, so the order and size of the fields must stay.
    int state;
    int flags;
    std::uint32_t gradientColour;
    int animationId;
};
struct CompositionAttributeData {
    DWORD attribute;
    void* data;
    SIZE_T size;
};
constexpr DWORD kAccentPolicyAttribute = 19;
using SetCompositionAttribute = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

class SystemTaskbarButton final : public TaskbarButton {
public:
    // Takes over the caller's reference without adding one; the destructor releases it, so a copy
    // would release it twice.
    explicit SystemTaskbarButton(ITaskbarList3* list) : _list(list) {}
    ~SystemTaskbarButton() override { _list->Release(); }
    SystemTaskbarButton(const SystemTaskbarButton&) = delete;
    SystemTaskbarButton& operator=(const SystemTaskbarButton&) = delete;

    // A plain cast works because State has the numbers of the system's flags: 0 for no progress, 2
    // for normal.
    void setState(HWND window, State state) override { _list->SetProgressState(window, TBPFLAG(state)); }
    void setValue(HWND window, std::uint64_t done, std::uint64_t total) override
    {
        _list->SetProgressValue(window, done, total);
    }

private:
    ITaskbarList3* _list;
};

class SystemWindowSystem final : public WindowSystem {
public:
    HRESULT setDwmAttribute(HWND window, DwmAttribute attribute, DWORD value) override
    {
        return DwmSetWindowAttribute(window, DWORD(attribute), &value, sizeof value);
    }

    void extendFrameIntoClientArea(HWND window, int margin) override
    {
        const MARGINS margins{margin, margin, margin, margin};
        DwmExtendFrameIntoClientArea(window, &margins);
    }

    int setAccentPolicy(HWND window, int state, std::uint32_t colour) override
    {
        // This lookup adds no reference to the module, so there is nothing to free afterwards.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32)
            return 0;
        const auto call = reinterpret_cast<SetCompositionAttribute>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetWindowCompositionAttribute")));
        if (!call)
            return 0;
        // The colour is expected with alpha on top, then blue, green and red, as accentColour
        // builds it.
        AccentPolicy accent{state, 2, colour, 0};
        CompositionAttributeData data{kAccentPolicyAttribute, &accent, sizeof accent};
        return call(window, &data);
    }

    std::unique_ptr<TaskbarButton> createTaskbarButton() override
    {
        ITaskbarList3* list = nullptr;
        // Needs COM initialised on the calling thread; otherwise it fails and there is no button.
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&list))))
            return nullptr;
        // HrInit must succeed before the list is used; on failure the reference has no owner yet
        // and is released here.
        if (FAILED(list->HrInit())) {
            list->Release();
            return nullptr;
        }
        return std::make_unique<SystemTaskbarButton>(list);
    }

    std::optional<DWORD> appsUseLightTheme() override
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        // The type filter turns a value that is not a DWORD into an error, so it counts as
        // unreadable.
        if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                         L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
};

} // namespace

WindowSystem& WindowSystem::system()
{
    static SystemWindowSystem calls;
    return calls;
}

} // namespace veyra::runner

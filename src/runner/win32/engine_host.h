#pragma once

#include "window_calls.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the runner needs from the UI engine's embedding, by role. The Windows program implements
// it around its engine; the tests implement it with a plain child window.
namespace veyra::runner {

// The engine's project: its folder beside the program, the files inside it, and what the
// application's entry point receives.
struct EngineProject {
    std::wstring dataFolder;
    std::wstring assetsFolder;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
    std::vector<std::string> entrypointArguments; // UTF-8
    int engineSetting = 0;                        // meaning defined by the engine host

    [[nodiscard]] static EngineProject forFolder(const std::wstring& folder);
};

// One method channel on the engine's messenger with the standard codec.
class EngineChannel {
public:
    using CallHandler = std::function<MethodReply(const std::string& method, const ChannelValue& argument)>;

    virtual ~EngineChannel() = default;
    virtual void setCallHandler(CallHandler handler) = 0;
    // A call to the application that expects no reply.
    virtual void invokeMethod(const std::string& method, const ChannelValue& argument) = 0;
};

// The engine's view controller: the engine and its view for one client size.
class EngineView {
public:
    virtual ~EngineView() = default;
    [[nodiscard]] virtual bool hasEngine() const = 0;
    // The view's native window; none when the view could not be made.
    [[nodiscard]] virtual HWND nativeWindow() const = 0;
    virtual void registerNativePlugins() = 0;
    [[nodiscard]] virtual std::unique_ptr<EngineChannel> openChannel(const std::string& name) = 0;
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    // The engine's top-level window-procedure hook: a result when it claims the message.
    [[nodiscard]] virtual std::optional<LRESULT> claimTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                                      LPARAM lparam)
        = 0;
    virtual void reloadSystemFonts() = 0;
    virtual void forceRedraw() = 0;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;
    [[nodiscard]] virtual unsigned monitorDpi(HMONITOR monitor) const = 0;
    [[nodiscard]] virtual unsigned windowDpi(HWND window) const = 0;
    [[nodiscard]] virtual std::unique_ptr<EngineView> createView(int width, int height, const EngineProject& project)
        = 0;
    // After a console was opened: the engine's output streams follow the process's again.
    virtual void resynchroniseOutput() = 0;
};

} // namespace veyra::runner

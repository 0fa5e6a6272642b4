#pragma once

#include "runner/win32/engine_host.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace veyra::runner::test {

// What the fake engine saw: the application's end of the window channel and the engine's calls.
struct EngineRecord {
    std::vector<std::pair<std::string, ChannelValue>> toApplication; // the runner's calls
    EngineChannel::CallHandler channelHandler;                       // the runner's end
    std::function<void()> nextFrame;
    int plugInRegistrations = 0;
    int fontReloads = 0;
    int redraws = 0;
    HWND view = nullptr;

    // A call of the application on the window channel, as the engine delivers it.
    MethodReply call(const std::string& method, const ChannelValue& argument = {}) const
    {
        return channelHandler ? channelHandler(method, argument) : MethodReply{false, {}};
    }
};

// The engine's embedding without an engine: its view is a plain child window, its DPI is set by
// the test, and the runner's calls to the application are recorded (and handed to `onInvoke`).
class FakeEngineHost final : public EngineHost {
public:
    unsigned dpi = 96;
    bool canCreateEngine = true;
    EngineRecord record;
    std::function<void(const std::string&, const ChannelValue&)> onInvoke;

    [[nodiscard]] unsigned monitorDpi(HMONITOR) const override { return dpi; }
    [[nodiscard]] unsigned windowDpi(HWND) const override { return dpi; }
    [[nodiscard]] std::unique_ptr<EngineView> createView(int width, int height, const EngineProject& project) override;
    void resynchroniseOutput() override {}

    EngineProject lastProject;
};

} // namespace veyra::runner::test

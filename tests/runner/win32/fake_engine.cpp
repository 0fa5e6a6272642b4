/*
 * Plays the engine behind the EngineHost interface, so that the runner can be driven without one.
 * The host creates the view and the view opens the channel; both keep a reference to the host and
 * write what the runner asks of them into its record, where a test reads it. Their destructors
 * write there too, so the host has to outlive them.
 */
#include "fake_engine.h"

namespace veyra::runner::test {

namespace {

class FakeChannel final : public EngineChannel {
public:
    explicit FakeChannel(FakeEngineHost& host) : _host(host) {}
    // With the handler gone, a later EngineRecord::call answers {false, {}} and no longer calls
    // into a runner that may have been destroyed.
    ~FakeChannel() override { _host.record.channelHandler = nullptr; }
    FakeChannel(const FakeChannel&) = delete;
    FakeChannel& operator=(const FakeChannel&) = delete;

    void setCallHandler(CallHandler handler) override { _host.record.channelHandler = std::move(handler); }
    void invokeMethod(const std::string& method, const ChannelValue& argument) override
    {
        // Recorded before the hook runs, so onInvoke already finds the call in the record.
        _host.record.toApplication.emplace_back(method, argument);
        if (_host.onInvoke)
            _host.onInvoke(method, argument);
    }

private:
    FakeEngineHost& _host;
};

class FakeView final : public EngineView {
public:
    FakeView(FakeEngineHost& host, int width, int height) : _host(host)
    {
        // Without an engine no window is made and nativeWindow() stays null. STATIC is a system
        // class, so nothing has to be registered first.
        if (host.canCreateEngine)
            _window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        _host.record.view = _window;
    }
    ~FakeView() override
    {
        if (_window)
            DestroyWindow(_window);
        // Cleared so that a test cannot use the handle of a destroyed window or run a frame
        // callback left over from it.
        _host.record.view = nullptr;
        _host.record.nextFrame = nullptr;
    }
    FakeView(const FakeView&) = delete;
    FakeView& operator=(const FakeView&) = delete;

    [[nodiscard]] bool hasEngine() const override { return _host.canCreateEngine; }
    [[nodiscard]] HWND nativeWindow() const override { return _window; }
    void registerNativePlugins() override { ++_host.record.plugInRegistrations; }
    // Any other name gives a null pointer, so a runner that opened the wrong channel would be
    // noticed.
    [[nodiscard]] std::unique_ptr<EngineChannel> openChannel(const std::string& name) override
    {
        return name == "tessary/window" ? std::make_unique<FakeChannel>(_host) : nullptr;
    }
    void setNextFrameCallback(std::function<void()> callback) override { _host.record.nextFrame = std::move(callback); }
    [[nodiscard]] std::optional<LRESULT> claimTopLevelMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        return std::nullopt;
    }
    void reloadSystemFonts() override { ++_host.record.fontReloads; }
    void forceRedraw() override { ++_host.record.redraws; }

private:
    FakeEngineHost& _host;
    HWND _window = nullptr;
};

} // namespace

std::unique_ptr<EngineView> FakeEngineHost::createView(int width, int height, const EngineProject& project)
{
    lastProject = project;
    return std::make_unique<FakeView>(*this, width, height);
}

} // namespace veyra::runner::test

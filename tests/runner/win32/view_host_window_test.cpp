/*
 * Drives a real top-level window over a fake engine and a recording window system, then checks its
 * geometry, hit tests, saved placement, tray behaviour and response to system changes. Tests send
 * window messages or channel calls and read the outcome from the handle, the engine's record or
 * the placement file. That file outlives a window, so the fixture deletes it around each test. The
 * engine and its record are shared by the windows a test opens one after another, so counts add up
 * over a loop.
 */
#include "fake_engine.h"
#include "recording_window_system.h"
#include "win32_test_support.h"

#include "runner/win32/single_instance.h"
#include "runner/win32/view_host_window.h"
#include "runner/win32/window_frame.h"
#include "runner/win32/window_placement_file.h"

#include <gtest/gtest.h>

using namespace veyra::runner;
using namespace veyra::runner::test;

namespace {

class ViewHostWindowTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteFileW(PlacementFilePath().c_str()); }
    void TearDown() override
    {
        // The window goes while the engine and system it was given still exist, and before the
        // file, so that a late write cannot reach the next test.
        window.reset();
        DeleteFileW(PlacementFilePath().c_str());
    }

    // Builds a new window over the same engine and system; the assignment destroys one still held,
    // before OpenWindow runs. The origin of 10,10 is only a request: the window ends up centred or
    // at its saved place.
    HWND open()
    {
        window = std::make_unique<ViewHostWindow>(EngineProject::forFolder(L"data"), engine, system);
        EXPECT_TRUE(window->OpenWindow(L"Veyra", {10, 10}, {kDefaultWidth, kDefaultHeight}));
        return window->NativeHandle();
    }

    // A real close: the window is destroyed and its placement written.
    void closeAndWait(HWND handle)
    {
        // Posted, so the close is handled by the loop in pumpUntil. A failing ASSERT leaves only
        // this helper; the calling test goes on.
        PostMessageW(handle, WM_CLOSE, 0, 0);
        ASSERT_TRUE(pumpUntil([handle] { return !IsWindow(handle); }));
    }

    [[nodiscard]] std::optional<std::string> placementFile() const { return readWholeFile(PlacementFilePath()); }

    FakeEngineHost engine;
    RecordingWindowSystem system;
    std::unique_ptr<ViewHostWindow> window;
};

TEST_F(ViewHostWindowTest, OpensCentredOnTheWorkAreaAtTheMonitorsScaleWithTheViewFillingIt)
{
    const ScreenRect workArea = primaryWorkArea();
    for (const unsigned dpi : {96u, 144u}) {
        engine.dpi = dpi;
        const HWND handle = open();
        ASSERT_NE(handle, nullptr) << dpi;
        // The default size is meant for 96 dpi, so 144 dpi makes it half as large again, but 16
        // pixels of the work area stay free: on one 1920 wide, the width stops at 1904.
        const int width = std::min(int(kDefaultWidth * dpi / 96), workArea.width() - 16);
        const int height = std::min(int(kDefaultHeight * dpi / 96), workArea.height() - 16);
        const int left = (workArea.left + workArea.right - width) / 2;
        const int top = (workArea.top + workArea.bottom - height) / 2;
        EXPECT_EQ(windowRect(handle), (ScreenRect{left, top, left + width, top + height})) << dpi;
        EXPECT_TRUE(IsWindowVisible(handle)) << "shown at once";

        // No frame of its own: the client area is the whole window, and the view fills it.
        const RECT client = window->ClientBounds();
        EXPECT_EQ(client.right - client.left, width) << dpi;
        EXPECT_EQ(client.bottom - client.top, height) << dpi;
        EXPECT_EQ(GetAncestor(engine.record.view, GA_PARENT), handle);
        RECT view{};
        GetClientRect(engine.record.view, &view);
        EXPECT_EQ(view.right, width) << dpi;
        EXPECT_EQ(view.bottom, height) << dpi;
        window.reset();
    }
    // Totals over both rounds: one registration and one redraw for each window opened.
    EXPECT_EQ(engine.record.plugInRegistrations, 2);
    EXPECT_EQ(engine.record.redraws, 2);
    EXPECT_EQ(engine.lastProject.dataFolder, L"data");
    EXPECT_EQ(Win32Window::LiveWindowCount(), 0);
}

TEST_F(ViewHostWindowTest, EdgesResizeTheCaptionBandDragsAndTheRestIsClient)
{
    for (const unsigned dpi : {96u, 144u}) {
        engine.dpi = dpi;
        const HWND handle = open();
        const ScreenRect r = windowRect(handle);
        const HitBands bands = hitBandsForDpi(dpi);
        // The points sit on the limits of the bands. If the border were 8 pixels, left + 7 would
        // be the last column that resizes on the left and right - 8 the first on the right. The
        // caption buttons lie within the caption's height but answer as client, so the view gets
        // their clicks.
        struct Case {
            const char* name;
            int x, y;
            LRESULT expected;
        } const cases[] = {
            {"top-left", r.left, r.top, HTTOPLEFT},
            {"top-right", r.right - 1, r.top, HTTOPRIGHT},
            {"bottom-left", r.left, r.bottom - 1, HTBOTTOMLEFT},
            {"bottom-right", r.right - bands.border, r.bottom - bands.border, HTBOTTOMRIGHT},
            {"left", r.left + bands.border - 1, r.top + 300, HTLEFT},
            {"right", r.right - 1, r.top + 300, HTRIGHT},
            {"top", r.left + 300, r.top, HTTOP},
            {"bottom", r.left + 300, r.bottom - 1, HTBOTTOM},
            {"caption", r.left + 300, r.top + bands.caption - 1, HTCAPTION},
            {"caption buttons", r.right - bands.captionButtons, r.top + 20, HTCLIENT},
            {"below the caption", r.left + 300, r.top + bands.caption, HTCLIENT},
        };
        for (const Case& c : cases)
            EXPECT_EQ(SendMessageW(handle, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.expected)
                << c.name << " at " << dpi;
        window.reset();
    }
}

TEST_F(ViewHostWindowTest, TheSmallestSizeScalesWithTheMonitor)
{
    for (const unsigned dpi : {96u, 144u}) {
        engine.dpi = dpi;
        const HWND handle = open();
        // Zeroed, so the limits must be filled in by the window's answer: 900 × 640 at 96 dpi,
        // 1350 × 960 at 144.
        MINMAXINFO limits{};
        SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_EQ(limits.ptMinTrackSize.x, LONG(900 * dpi / 96)) << dpi;
        EXPECT_EQ(limits.ptMinTrackSize.y, LONG(640 * dpi / 96)) << dpi;
        window.reset();
    }
}

TEST_F(ViewHostWindowTest, ARealCloseSavesThePlacementAndTheNextOpenRestoresIt)
{
    HWND handle = open();
    // Saved as left, top, width, height and a maximised flag, so 100,80,1000,700 comes back as the
    // rectangle from 100,80 to 1100,780.
    SetWindowPos(handle, nullptr, 100, 80, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
    closeAndWait(handle);
    EXPECT_EQ(placementFile(), "100,80,1000,700,0");

    handle = open();
    EXPECT_EQ(windowRect(handle), (ScreenRect{100, 80, 1100, 780}));
    ShowWindow(handle, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(handle));
    closeAndWait(handle);
    EXPECT_EQ(placementFile(), "100,80,1000,700,1") << "the normal rectangle, and maximised";

    // Maximised again on the next start, and still after the first frame shows the window.
    handle = open();
    EXPECT_TRUE(IsZoomed(handle));
    ASSERT_TRUE(engine.record.nextFrame);
    // Plays the engine's first frame by hand; showing the window then must not drop it back to its
    // normal size.
    engine.record.nextFrame();
    EXPECT_TRUE(IsZoomed(handle));
    EXPECT_TRUE(IsWindowVisible(handle));
}

TEST_F(ViewHostWindowTest, APlacementIsRestoredOnlyWhenReadableAndOnTheWorkArea)
{
    const ScreenRect workArea = primaryWorkArea();
    // Taken unscaled, so the test counts on the fake reporting 96 dpi by default and on a work
    // area with room for the default size.
    const int width = kDefaultWidth;
    const int height = kDefaultHeight;
    const int left = (workArea.left + workArea.right - width) / 2;
    const int top = (workArea.top + workArea.bottom - height) / 2;
    const ScreenRect centred{left, top, left + width, top + height};
    // A file that does not parse or lies off the monitors counts as none, and the window is
    // centred. The small one keeps its corner and gets the smallest size: 50 + 900 = 950 and 60 +
    // 640 = 700.
    struct Case {
        const char* name;
        std::string file;
        ScreenRect expected;
        bool maximised;
    } const cases[] = {
        {"only four numbers", "120,80,1000,700", centred, false},
        {"not numbers", "left,top,width,height,0", centred, false},
        {"off every monitor", "-5000,80,1000,700,0", centred, false},
        // Widened to 600 × 500 when restored, and the window keeps its smallest size besides.
        {"too small", "50,60,300,200,0", {50, 60, 950, 700}, false},
        {"a blank before a separator", "100 ,200,1000,700,1", {100, 200, 1100, 900}, true},
    };
    for (const Case& c : cases) {
        writeWholeFile(PlacementFilePath(), c.file);
        const HWND handle = open();
        EXPECT_EQ(IsZoomed(handle) != 0, c.maximised) << c.name;
        // A maximised window reports its maximised rectangle, so it is restored first to see the
        // saved one.
        if (c.maximised)
            ShowWindow(handle, SW_RESTORE);
        EXPECT_EQ(windowRect(handle), c.expected) << c.name;
        window.reset();
    }
}

TEST_F(ViewHostWindowTest, ACloseHidesToTheTrayWhileAskedUntilAQuit)
{
    const HWND handle = open();
    ASSERT_TRUE(engine.record.call("setMinimizeToTray", true).value.as<bool>().value_or(false));
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_FALSE(IsWindowVisible(handle));
    ASSERT_EQ(engine.record.toApplication.size(), 1u);
    EXPECT_EQ(engine.record.toApplication[0].first, "onCloseRequested");
    EXPECT_EQ(engine.record.toApplication[0].second.as<bool>(), true);
    EXPECT_FALSE(placementFile()) << "hiding writes no placement";

    // A quit posts the close; asking to hide again before it is handled changes nothing.
    EXPECT_TRUE(engine.record.call("quitApp").value.as<bool>().value_or(false));
    EXPECT_TRUE(IsWindow(handle)) << "the reply goes out before the window closes";
    engine.record.call("setMinimizeToTray", true);
    ASSERT_TRUE(pumpUntil([handle] { return !IsWindow(handle); }));
    // The quit's own close is not announced: the one entry is still from the close that hid the
    // window.
    EXPECT_EQ(engine.record.toApplication.size(), 1u);
    EXPECT_TRUE(placementFile());
}

TEST_F(ViewHostWindowTest, ASecondStartShowsTheWindowEvenFromTheTrayAndHandsOverItsArguments)
{
    const HWND handle = open();
    struct Case {
        const char* name;
        int hide;
    } const cases[] = {{"hidden in the tray", SW_HIDE}, {"minimised", SW_MINIMIZE}};
    for (const Case& c : cases) {
        engine.record.toApplication.clear();
        ShowWindow(handle, c.hide);
        // The window is shown and the arguments delivered by the time this returns, as nothing is
        // pumped here. The first argument is UTF-8 outside ASCII and must arrive byte for byte.
        ASSERT_TRUE(SurfaceRunningInstance({"\xe8\xae\xa1\xe5\x88\x92", "--from-notification"})) << c.name;
        EXPECT_TRUE(IsWindowVisible(handle)) << c.name;
        // Windows counts a minimised window as visible, so this has to be asked as well.
        EXPECT_FALSE(IsIconic(handle)) << c.name;
        ASSERT_EQ(engine.record.toApplication.size(), 1u) << c.name;
        EXPECT_EQ(engine.record.toApplication[0].first, "activate");
        const auto arguments = engine.record.toApplication[0].second.as<ChannelList>();
        ASSERT_TRUE(arguments);
        ASSERT_EQ(arguments->size(), 2u);
        EXPECT_EQ((*arguments)[0].as<std::string>(), "\xe8\xae\xa1\xe5\x88\x92");
        EXPECT_EQ((*arguments)[1].as<std::string>(), "--from-notification");
    }
}

TEST_F(ViewHostWindowTest, WithoutAnEngineTheWindowDoesNotOpen)
{
    engine.canCreateEngine = false;
    window = std::make_unique<ViewHostWindow>(EngineProject::forFolder(L"data"), engine, system);
    EXPECT_FALSE(window->OpenWindow(L"Veyra", {10, 10}, {kDefaultWidth, kDefaultHeight}));
}

TEST_F(ViewHostWindowTest, FontChangesReachTheEngineAndTheThemeFollowsTheSystem)
{
    // Zero means a dark system, so the dark-mode attribute is the inverse: 0 gives 1, and 1 gives
    // 0.
    system.lightTheme = 0;
    const HWND handle = open();
    ASSERT_FALSE(system.attributes.empty());
    EXPECT_EQ(system.attributes.back(), std::make_pair(DwmAttribute::immersiveDarkMode, DWORD(1)));
    system.lightTheme = 1;
    SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(system.attributes.back(), std::make_pair(DwmAttribute::immersiveDarkMode, DWORD(0)));
    system.lightTheme.reset();
    system.clear();
    SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_TRUE(system.attributes.empty()) << "an unreadable setting changes nothing";

    SendMessageW(handle, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engine.record.fontReloads, 1);
}

} // namespace

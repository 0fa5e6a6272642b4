/*
 * Calls the window's channel methods as the application would and checks both the reply and what
 * reaches the system. A call goes through the engine's record to the window, which acts on its
 * handle or on the recording system; the tests then compare the recorded attributes, margins,
 * accents and progress. Answers set on the recording system beforehand make it refuse a request,
 * which brings out the fallbacks. The records grow with each call, so they are cleared wherever a
 * case compares a whole list.
 */
#include "fake_engine.h"
#include "recording_window_system.h"
#include "win32_test_support.h"

#include "runner/win32/view_host_window.h"
#include "runner/win32/window_frame.h"

#include <gtest/gtest.h>

using namespace veyra::runner;
using namespace veyra::runner::test;

namespace {

using Attributes = std::vector<std::pair<DwmAttribute, DWORD>>;
using Accent = RecordingWindowSystem::Accent;
using Progress = RecordingWindowSystem::Progress;
using State = TaskbarButton::State;

class WindowChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.OpenWindow(L"Veyra", {10, 10}, {kDefaultWidth, kDefaultHeight}));
        handle = window.NativeHandle();
        // Opening has already set a theme attribute; dropping it leaves only what the test's own
        // calls cause.
        system.clear();
    }

    MethodReply call(const std::string& method, const ChannelValue& argument = {})
    {
        return engine.record.call(method, argument);
    }

    FakeEngineHost engine;
    RecordingWindowSystem system;
    ViewHostWindow window{EngineProject::forFolder(L"data"), engine, system};
    HWND handle = nullptr;
};

TEST_F(WindowChannelTest, SetThemeColoursTheCaption)
{
    // Colours arrive as ARGB and leave as COLORREF, without alpha and with red and blue swapped:
    // 0xFF203040 has red 0x20 and blue 0x40 and becomes 0x00403020. Missing entries take their
    // defaults, while a negative colour sends no attribute at all.
    struct Case {
        const char* name;
        ChannelValue argument;
        Attributes expected;
    } const cases[] = {
        {"dark with both colours",
         ChannelMap{{"dark", true}, {"caption", std::int64_t(0xFF203040)}, {"captionText", std::int64_t(0xFFAABBCC)}},
         {{DwmAttribute::immersiveDarkMode, 1},
          {DwmAttribute::captionColour, 0x00403020},
          {DwmAttribute::captionTextColour, 0x00CCBBAA}}},
        {"no argument: the defaults",
         {},
         {{DwmAttribute::immersiveDarkMode, 0},
          {DwmAttribute::captionColour, 0x00181010},
          {DwmAttribute::captionTextColour, 0x00F5F0F0}}},
        {"a negative caption leaves the caption colour",
         ChannelMap{{"caption", std::int64_t(-1)}},
         {{DwmAttribute::immersiveDarkMode, 0}, {DwmAttribute::captionTextColour, 0x00F5F0F0}}},
    };
    for (const Case& c : cases) {
        system.clear();
        const MethodReply reply = call("setTheme", c.argument);
        EXPECT_TRUE(reply.implemented) << c.name;
        EXPECT_EQ(reply.value.as<bool>(), true) << c.name;
        EXPECT_EQ(system.attributes, c.expected) << c.name;
    }
}

TEST_F(WindowChannelTest, SetBackdropFallsBackFromMicaToAcrylicToBlurToNothing)
{
    // Each accent attempt takes the next of accentAnswers, where 0 is a refusal. With 0, 0, 1,
    // acrylic (4) and blur (3) are refused, then the accent is switched off (0), and the margins
    // go from -1, the frame spread over the whole window, back to 0. The tint keeps its alpha but
    // swaps red and blue: 0xCC101018 becomes 0xCC181010.
    struct Case {
        const char* name;
        ChannelValue argument;
        HRESULT mica;
        std::deque<int> accentAnswers;
        // The reply says whether a see-through backdrop is in place, so solid answers false
        // although nothing failed.
        bool applied;
        std::vector<int> margins;
        std::vector<Accent> accents;
    } const cases[] = {
        {"mica accepted", ChannelMap{{"mode", "mica"}}, S_OK, {}, true, {-1}, {}},
        {"mica refused: acrylic", ChannelMap{{"mode", "mica"}}, E_FAIL, {1}, true, {-1}, {{4, 0xCC181010}}},
        {"acrylic",
         ChannelMap{{"mode", "acrylic"}, {"tint", std::int64_t(0xCC101018)}},
         S_OK,
         {1},
         true,
         {-1},
         {{4, 0xCC181010}}},
        {"acrylic refused: blur",
         ChannelMap{{"mode", "acrylic"}},
         S_OK,
         {0, 1},
         true,
         {-1},
         {{4, 0xCC181010}, {3, 0xCC181010}}},
        {"everything refused",
         ChannelMap{{"mode", "acrylic"}},
         S_OK,
         {0, 0, 1},
         false,
         {-1, 0},
         {{4, 0xCC181010}, {3, 0xCC181010}, {0, 0}}},
        {"solid", ChannelMap{{"mode", "solid"}}, S_OK, {}, false, {-1, 0}, {{0, 0}}},
        {"no argument is solid", {}, S_OK, {}, false, {-1, 0}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        system.clear();
        system.micaAnswer = c.mica;
        system.accentAnswers = c.accentAnswers;
        EXPECT_EQ(call("setBackdrop", c.argument).value.as<bool>(), c.applied) << c.name;
        EXPECT_EQ(system.frameMargins, c.margins) << c.name;
        EXPECT_EQ(system.accents, c.accents) << c.name;
    }
}

TEST_F(WindowChannelTest, ProgressGoesToTheTaskbarButtonInWholePercent)
{
    // The fraction is rounded to the nearest percent, halves upwards: 0.004 is 0.4 percent and
    // gives 0, 0.005 is 0.5 and gives 1. A 32-bit integer is not read as a number and counts as 0,
    // yet the call still answers true.
    struct Case {
        const char* name;
        const char* method;
        ChannelValue argument;
        Progress expected;
    } const cases[] = {
        {"half", "setProgress", 0.5, {State::normal, 50}},
        {"below half a percent", "setProgress", 0.004, {State::normal, 0}},
        {"half a percent", "setProgress", 0.005, {State::normal, 1}},
        {"one as a 32-bit integer is no number", "setProgress", std::int32_t(1), {State::normal, 0}},
        {"one as a 64-bit integer", "setProgress", std::int64_t(1), {State::normal, 100}},
        {"cleared", "clearProgress", {}, {State::none, 0}},
    };
    for (const Case& c : cases) {
        // Only this list is emptied, so that the creation count below covers all the cases.
        system.progress.clear();
        EXPECT_EQ(call(c.method, c.argument).value.as<bool>(), true) << c.name;
        EXPECT_EQ(system.progress, std::vector<Progress>{c.expected}) << c.name;
    }
    EXPECT_EQ(system.taskbarCreations, 1) << "made once, at first use";
}

TEST_F(WindowChannelTest, AFailedTaskbarObjectIsMadeAgainAtTheNextCall)
{
    FakeEngineHost otherEngine;
    RecordingWindowSystem failing;
    failing.failingTaskbarCreations = 1;
    ViewHostWindow other(EngineProject::forFolder(L"data"), otherEngine, failing);
    ASSERT_TRUE(other.OpenWindow(L"Veyra", {10, 10}, {kDefaultWidth, kDefaultHeight}));
    // The first creation fails and this progress is dropped, not kept for later: after the next
    // call only 40 is recorded. The failed attempt counts among the two creations.
    other.SetTaskbarProgress(0.3, true);
    EXPECT_TRUE(failing.progress.empty());
    other.SetTaskbarProgress(0.4, true);
    EXPECT_EQ(failing.progress, (std::vector<Progress>{{State::normal, 40}}));
    EXPECT_EQ(failing.taskbarCreations, 2);
}

TEST_F(WindowChannelTest, WindowCallsChangeTheWindowAndUnknownOnesAreNotImplemented)
{
    // The order matters, as each case starts from the state the last one left: the first toggle
    // maximises the minimised window and the second restores it. The margins must hold a single 0,
    // so no earlier case may touch the frame.
    struct Case {
        const char* method;
        std::function<bool()> holds;
    } const cases[] = {
        {"minimize", [this] { return IsIconic(handle) != 0; }},
        {"toggleMaximize", [this] { return IsZoomed(handle) != 0; }},
        {"toggleMaximize", [this] { return !IsZoomed(handle) && !IsIconic(handle); }},
        {"hideToTray", [this] { return !IsWindowVisible(handle); }},
        {"showFromTray", [this] { return IsWindowVisible(handle) != 0; }},
        {"resetFrame", [this] { return system.frameMargins == std::vector<int>{0}; }},
    };
    for (const Case& c : cases) {
        const MethodReply reply = call(c.method);
        EXPECT_EQ(reply.value.as<bool>(), true) << c.method;
        EXPECT_TRUE(c.holds()) << c.method;
    }
    EXPECT_FALSE(call("setFullScreen").implemented);
    EXPECT_FALSE(call("Minimize").implemented);

    // A close asked through the channel is posted: the window lives until the message is handled.
    EXPECT_EQ(call("closeWindow").value.as<bool>(), true);
    EXPECT_TRUE(IsWindow(handle));
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(handle); }));
    // Called on the object itself, which outlives its window. The backdrop answers false because
    // no argument means solid.
    EXPECT_EQ(window.HandleChannelCall("minimize", {}).value.as<bool>(), true) << "answered without a window";
    EXPECT_EQ(window.HandleChannelCall("setBackdrop", {}).value.as<bool>(), false);
}

} // namespace

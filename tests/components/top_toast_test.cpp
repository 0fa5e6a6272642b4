/*
 * Follows a toast through its life: 3.4 seconds in place, 180 ms sliding out, then gone, unless a
 * tap, a newer toast or the loss of its host comes first. The tests move time by hand through
 * ManualTimers, so they can look one millisecond before a change and right at it. An activeCount
 * of zero at the end shows that no timer outlives its toast.
 */
#include "components/top_toast.h"

#include "support/manual_timers.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

class TopToastTest : public ::testing::Test {
protected:
    // A toast without a host shows nothing, so the fixture hosts it before any test calls show.
    TopToastTest() { toast.setHosted(true); }

    // Must stay above the toast, which is built with it: members are constructed in this order and
    // destroyed in reverse.
    test::ManualTimers timers;
    TopToast toast{timers};
    int undone = 0;
    std::function<void()> undo = [this] { ++undone; };
};

} // namespace

TEST_F(TopToastTest, ANewToastReplacesTheCurrentOneAndGetsItsOwnFullTime)
{
    toast.show(u"已删除"_s, u"撤销"_s, undo);
    const int first = toast.serial();
    timers.advance(3000ms);
    toast.show(u"已保存"_s);

    EXPECT_TRUE(toast.shown());
    EXPECT_NE(toast.serial(), first);
    EXPECT_EQ(toast.text(), u"已保存"_s);
    EXPECT_EQ(toast.actionLabel(), QString());
    toast.tapAction(); // the replaced toast's action went with it
    EXPECT_EQ(undone, 0);

    // The first toast's 3.4 seconds would end here; the second toast is still fully shown.
    timers.advance(399ms);
    EXPECT_TRUE(toast.shown());
    EXPECT_FALSE(toast.leaving());
    timers.advance(3001ms); // 3.4 seconds after the second show
    EXPECT_TRUE(toast.leaving());
    timers.advance(180ms);
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(TopToastTest, TimingOfOneToast)
{
    // Times are absolute, counted from show, and must ascend, because the loop can only advance:
    // 3400 + 180 = 3580 is the first moment without a toast.
    const struct Step {
        std::chrono::milliseconds at;
        bool shown;
        bool leaving;
    } steps[] = {
        {0ms, true, false}, {3399ms, true, false}, {3400ms, true, true}, {3579ms, true, true}, {3580ms, false, false},
    };
    toast.show(u"已完成"_s);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.count());
        // Turns the absolute time into the distance still to go, such as 3400 − 3399 = 1 ms.
        timers.advance(step.at - std::chrono::milliseconds(timers.nowMs()));
        EXPECT_EQ(toast.shown(), step.shown);
        EXPECT_EQ(toast.leaving(), step.leaving);
    }
}

TEST_F(TopToastTest, TappingTheActionRemovesTheToastAtOnceAndRunsTheActionOnce)
{
    toast.show(u"已删除"_s, u"撤销"_s, [this] {
        EXPECT_FALSE(toast.shown()); // the action runs after the toast is gone
        ++undone;
    });
    toast.tapCard(); // the message part of a toast with an action does nothing
    EXPECT_TRUE(toast.shown());
    EXPECT_FALSE(toast.leaving());

    toast.tapAction();
    toast.tapAction();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(TopToastTest, ActionTappedWhileSlidingOutStillRuns)
{
    toast.show(u"已删除"_s, u"撤销"_s, undo);
    // 50 ms into the slide, which runs from 3400 to 3580 ms.
    timers.advance(3450ms);
    ASSERT_TRUE(toast.leaving());
    toast.tapAction();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(toast.shown());
}

TEST_F(TopToastTest, AToastWithoutActionSlidesOutEarlyWhenTapped)
{
    toast.show(u"已复制"_s);
    timers.advance(1000ms);
    toast.tapCard();
    EXPECT_TRUE(toast.leaving());
    timers.advance(180ms);
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(timers.activeCount(), 0); // its 3.4-second timer went with it
}

TEST_F(TopToastTest, ANewToastDuringTheSlideOutIsNotRemovedByIt)
{
    toast.show(u"一"_s);
    toast.tapCard();
    // The first slide would end at 180 ms. The second toast comes at 100 ms and is checked at 200
    // ms, so a slide timer left running would have removed it.
    timers.advance(100ms);
    toast.show(u"二"_s);
    timers.advance(100ms); // past the end of the first toast's slide
    EXPECT_TRUE(toast.shown());
    EXPECT_FALSE(toast.leaving());
    EXPECT_EQ(toast.text(), u"二"_s);
}

TEST_F(TopToastTest, ALabelWithoutCallbackOrACallbackWithoutLabelShowsNoAction)
{
    // An action needs both its label and its callback; with either missing, the toast behaves as a
    // plain one, and a tap on the card sends it away.
    toast.show(u"一"_s, u"撤销"_s, std::function<void()>());
    EXPECT_EQ(toast.actionLabel(), QString());
    toast.show(u"二"_s, QString(), undo);
    EXPECT_EQ(toast.actionLabel(), QString());
    toast.tapCard(); // acts as a toast without action
    EXPECT_TRUE(toast.leaving());
    toast.tapAction();
    EXPECT_EQ(undone, 0);
}

TEST_F(TopToastTest, HideWithoutToastDoesNothing)
{
    int changes = 0;
    QObject::connect(&toast, &TopToast::changed, [&changes] { ++changes; });
    toast.hide();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(toast.shown());
}

TEST(TopToastHosting, WithoutAHostOrAnInstanceNothingIsShown)
{
    test::ManualTimers timers;
    TopToast toast(timers);
    toast.show(u"已保存"_s);
    EXPECT_FALSE(toast.shown());

    showTopToast(u"无处显示"_s); // no current toast: a no-op
    TopToast::setCurrent(&toast);
    toast.setHosted(true);
    showTopToast(u"已删除"_s, u"撤销"_s, [] {});
    EXPECT_EQ(toast.text(), u"已删除"_s);
    EXPECT_EQ(toast.actionLabel(), u"撤销"_s);

    // Losing the host removes the toast at once, with no slide, and stops its timers.
    toast.setHosted(false); // the root view went away
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(timers.activeCount(), 0);
    // Clears the current toast while this local one still exists, so no later test finds it there.
    TopToast::setCurrent(nullptr);
}

/*
 * Drives a SwipePane through whole gestures and checks where the row rests, which side is open and
 * which action fired. A gesture is beginDrag, dragTo calls and endDrag with the release velocity;
 * the release table runs it through PaneFixture::swipe, while other tests make the calls
 * themselves to look at the pane in mid-drag. Offsets are pixels: positive ones uncover the start
 * pane, negative ones the end pane.
 */
#include "components/swipe_pane.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veyra;
using Side = SwipePane::Side;

namespace {

// A 400-pixel row with a start pane of 36 % (two actions) and an end pane of 22 % (two actions);
// releases past 60 % of the width fire.
struct PaneFixture {
    // At a width of 400 the start pane rests at 0.36 × 400 = 144 and the end pane at −0.22 × 400 =
    // −88, the offsets expected below.
    PaneFixture(int startCount = 2, int endCount = 2, bool fires = true)
    {
        pane.setWidth(400);
        pane.setStartExtent(0.36);
        pane.setEndExtent(0.22);
        pane.setStartCount(startCount);
        pane.setEndCount(endCount);
        pane.setFullSwipeFires(fires);
        QObject::connect(&pane, &SwipePane::fired, [this](Side side, int index) { fired.push_back({side, index}); });
    }

    void swipe(double translationX, double velocityX)
    {
        pane.beginDrag();
        // Translations count from the start of the drag, not from the last step: 240 is reached as
        // 120 and then 240.
        pane.dragTo(translationX / 2);
        pane.dragTo(translationX);
        pane.endDrag(velocityX);
    }

    struct Fired {
        Side side;
        int index;
        // Lets EXPECT_EQ compare whole vectors, so a missing, extra or reordered firing fails a
        // case.
        bool operator==(const Fired&) const = default;
    };

    SwipePane pane;
    std::vector<Fired> fired;
};

} // namespace

TEST(SwipePane, AReleaseOpensClosesOrFires)
{
    // Half of the start pane is 72, so 70 closes and 80 opens; half of the end pane is 44, so −60
    // opens it. Firing begins at 0.6 × 400 = 240 exactly. The 800 flings decide against the
    // position.
    const struct Case {
        const char* name;
        int startCount;
        bool fires;
        double translation;
        double velocity;
        Side openSide;
        double offset;
        std::vector<PaneFixture::Fired> fired;
    } cases[] = {
        {"short of half the pane closes", 2, true, 70, 0, Side::None, 0, {}},
        {"past half the pane opens it", 2, true, 80, 0, Side::Start, 144, {}},
        {"a fling outwards opens a barely moved row", 2, true, 20, 800, Side::Start, 144, {}},
        {"a fling back closes a widely moved row", 2, true, 130, -800, Side::None, 0, {}},
        {"towards the left the end pane opens", 2, true, -60, 0, Side::End, -88, {}},
        {"past the threshold the start pane's outer action fires", 2, true, 240, 0, Side::None, 0, {{Side::Start, 0}}},
        {"past the threshold the end pane's outer action fires", 2, true, -260, -900, Side::None, 0, {{Side::End, 1}}},
        {"far beyond the row it still fires only once", 2, true, 5000, 0, Side::None, 0, {{Side::Start, 0}}},
        {"without firing a long slide just opens", 2, false, 300, 0, Side::Start, 144, {}},
        {"a side without actions does not move", 0, true, 300, 900, Side::None, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f(c.startCount, 2, c.fires);
        f.swipe(c.translation, c.velocity);
        EXPECT_EQ(f.pane.openSide(), c.openSide);
        EXPECT_DOUBLE_EQ(f.pane.offset(), c.offset);
        EXPECT_EQ(f.fired, c.fired);
        EXPECT_FALSE(f.pane.dragging());
        EXPECT_FALSE(f.pane.armed());
    }
}

TEST(SwipePane, TheRowFollowsTheFingerWithinItsWidthAndArmsPastTheThreshold)
{
    PaneFixture f;
    f.pane.beginDrag();
    // All steps belong to one drag, so the armed state has to drop again when the finger comes
    // back from 900 to −100.
    const struct Step {
        double translation;
        double offset;
        bool armed;
    } steps[] = {{100, 100, false}, {239, 239, false},   {240, 240, true},
                 {900, 400, true},  {-100, -100, false}, {-900, -400, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.translation);
        f.pane.dragTo(s.translation);
        EXPECT_DOUBLE_EQ(f.pane.offset(), s.offset);
        EXPECT_EQ(f.pane.armed(), s.armed);
    }
    EXPECT_TRUE(f.fired.empty()) << "nothing fires before the release";
}

TEST(SwipePane, ADragStartsFromWhereTheRowRests)
{
    PaneFixture f;
    f.pane.open(Side::Start);
    ASSERT_DOUBLE_EQ(f.pane.offset(), 144);
    f.pane.beginDrag();
    // 144 − 100 leaves 44, less than half the pane (72), so the release closes it.
    f.pane.dragTo(-100);
    EXPECT_DOUBLE_EQ(f.pane.offset(), 44);
    f.pane.endDrag(0);
    EXPECT_EQ(f.pane.openSide(), Side::None);

    f.pane.open(Side::End);
    f.pane.beginDrag();
    // −88 − 200 = −288 lies past −240, so the end pane's outer action fires.
    f.pane.dragTo(-200);
    f.pane.endDrag(0);
    EXPECT_EQ(f.fired, (std::vector<PaneFixture::Fired>{{Side::End, 1}}));
}

TEST(SwipePane, AnOpenPaneKeepsItsShareWhenTheRowIsResized)
{
    PaneFixture f;
    f.pane.open(Side::End);
    f.pane.setWidth(1000);
    EXPECT_DOUBLE_EQ(f.pane.offset(), -220);
    EXPECT_DOUBLE_EQ(f.pane.slideFraction(), 0.22);
}

TEST(SwipePane, APaneWhoseActionsGoCloses)
{
    PaneFixture f;
    f.pane.open(Side::Start);
    f.pane.setStartCount(0);
    EXPECT_EQ(f.pane.openSide(), Side::None);
    EXPECT_DOUBLE_EQ(f.pane.offset(), 0);
    f.pane.open(Side::Start);
    EXPECT_EQ(f.pane.openSide(), Side::None) << "a side without actions cannot be opened";
}

#include "components/reorder_drag.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// Rows laid out one under the other with `spacing` between them.
QList<double> topsOf(const QList<double>& heights, double spacing)
{
    QList<double> tops;
    double y = 0;
    for (double h : heights) {
        tops << y;
        y += h + spacing;
    }
    return tops;
}

} // namespace

TEST(ReorderDrag, PointerMovementPicksTheSlotFromTheRowGeometry)
{
    const QList<double> uniform{50, 50, 50, 50};
    const QList<double> mixed{40, 120, 30, 80};
    const struct Case {
        const char* name;
        QList<double> heights;
        int from;
        double dy;
        int target;
    } cases[] = {
        {"still", uniform, 0, 0, 0},
        {"not past the next centre", uniform, 0, 49, 0},
        {"exactly on the next centre does not count", uniform, 0, 50, 0},
        {"just past the next centre", uniform, 0, 50.5, 1},
        {"first below the last", uniform, 0, 160, 3},
        {"far past the last stops at the last slot", uniform, 0, 5000, 3},
        {"last above the first", uniform, 3, -160, 0},
        {"far above the first", uniform, 3, -5000, 0},
        // Row centres 20, 100, 175 and 230: a slot counted in rows of the first row's height
        // would put the probe at 176 below the fourth row; the real centres say slot 2.
        {"tall rows: just past the tall centre", mixed, 0, 81, 1},
        {"tall rows: past the short centre", mixed, 0, 156, 2},
        {"tall rows: down to the end", mixed, 0, 211, 3},
        {"tall row lifted upwards", mixed, 1, -81, 0},
        {"tall row lifted downwards one slot", mixed, 1, 76, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReorderDrag drag;
        ASSERT_TRUE(drag.begin(c.from, topsOf(c.heights, 0), c.heights, 300));
        drag.move(300 + c.dy);
        EXPECT_EQ(drag.targetIndex(), c.target);
        EXPECT_EQ(drag.dropIndex(), c.target);
    }
}

TEST(ReorderDrag, TheLiftedRowTravelsAtMostPastTheOuterCentres)
{
    const QList<double> heights{40, 120, 30, 80};
    const struct Case {
        int from;
        double dy;
        double offset;
    } cases[] = {
        // Row 2 (centre 175, height 30) may reach 20 − 16.5 and 230 + 16.5.
        {2, -1000, 20 - 16.5 - 175},
        {2, 1000, 230 + 16.5 - 175},
        {2, 10, 10},
        {0, -1000, -22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ReorderDrag drag;
        ASSERT_TRUE(drag.begin(c.from, topsOf(heights, 0), heights, 0));
        drag.move(c.dy);
        EXPECT_DOUBLE_EQ(drag.dragOffset(), c.offset);
    }
}

// The other rows step aside by the lifted row's height and spacing, and the dropped row comes to
// rest where its slot is, so nothing jumps when the list is rebuilt in the new order.
TEST(ReorderDrag, RowsStepAsideAndTheDroppedRowRestsInItsNewSlot)
{
    const struct Case {
        const char* name;
        QList<double> heights;
        double spacing;
        int from;
        double dy;
        int to;
        QList<double> displacements;
    } cases[] = {
        {"uniform down", {50, 50, 50, 50}, 0, 0, 160, 3, {0, -50, -50, -50}},
        {"uniform up", {50, 50, 50, 50}, 0, 3, -160, 0, {50, 50, 50, 0}},
        {"mixed down with spacing", {40, 120, 30, 80}, 8, 0, 300, 3, {0, -48, -48, -48}},
        {"mixed up with spacing", {40, 120, 30, 80}, 8, 3, -300, 0, {88, 88, 88, 0}},
        {"mixed one slot down", {40, 120, 30, 80}, 0, 1, 76, 2, {0, 0, -120, 0}},
        {"start slot", {40, 120, 30, 80}, 0, 2, 3, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> tops = topsOf(c.heights, c.spacing);
        ReorderDrag drag;
        drag.setSpacing(c.spacing);
        ASSERT_TRUE(drag.begin(c.from, tops, c.heights, 0));
        drag.move(c.dy);
        ASSERT_EQ(drag.dropIndex(), c.to);
        for (int i = 0; i < c.heights.size(); ++i)
            EXPECT_DOUBLE_EQ(drag.displacementFor(i), c.displacements[i]) << i;

        // The list in the new order, laid out afresh: the moved row's top there must be where
        // the lifted row rests.
        QList<double> reordered = c.heights;
        reordered.move(c.from, c.to);
        const double newTop = topsOf(reordered, c.spacing)[c.to];
        EXPECT_DOUBLE_EQ(tops[c.from] + drag.restingOffset(c.to), newTop);
    }
}

TEST(ReorderDrag, NothingIsLiftedWithoutTwoMeasuredRows)
{
    const struct Case {
        const char* name;
        QList<double> tops;
        QList<double> heights;
        int index;
    } cases[] = {
        {"one row", {0}, {50}, 0},
        {"no rows", {}, {}, 0},
        {"heights missing", {0, 50}, {50}, 0},
        {"index outside", {0, 50}, {50, 50}, 2},
        {"negative index", {0, 50}, {50, 50}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReorderDrag drag;
        EXPECT_FALSE(drag.begin(c.index, c.tops, c.heights, 0));
        EXPECT_FALSE(drag.active());
        EXPECT_FALSE(drag.move(100));
        EXPECT_EQ(drag.dropIndex(), -1);
        EXPECT_EQ(drag.displacementFor(1), 0);
    }
}

TEST(ReorderDrag, ResetEndsTheDrag)
{
    ReorderDrag drag;
    ASSERT_TRUE(drag.begin(0, {0, 50, 100}, {50, 50, 50}, 0));
    EXPECT_TRUE(drag.move(80));
    EXPECT_FALSE(drag.move(81)) << "the same slot again is no change";
    drag.reset();
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(drag.dragOffset(), 0);
    EXPECT_EQ(drag.displacementFor(1), 0);
}

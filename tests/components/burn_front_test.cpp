/*
 * Checks where the burning edge stands at a given progress and what gets painted there. One helper
 * paints a single moment onto a transparent image and the other tells whether it left a mark. No
 * animation runs, because the tests pass the progress in directly.
 */
#include "components/burn_front_item.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace veyra;

namespace {

QImage paintedFront(double t, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BurnFrontItem::paintFront(painter, t, BurnFrontItem::frontX(t, size.width()), size);
    return image;
}

bool isBlank(const QImage& image)
{
    QImage blank(image.size(), image.format());
    blank.fill(Qt::transparent);
    return image == blank;
}

} // namespace

TEST(BurnEffect, TheFrontRunsFromBeyondTheRightEdgeToBeyondTheLeft)
{
    // Progress outside 0 to 1 counts as the nearest end, so -0.4 gives 318 just as 0 does. The
    // margins stay 18 on the right and 30 on the left even when the width is 0.
    const struct Case {
        double progress;
        double width;
        double front;
    } cases[] = {
        {0, 300, 318}, {1, 300, -30}, {-0.4, 300, 318}, {1.7, 300, -30}, {0, 0, 18}, {1, 0, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_NEAR(BurnFrontItem::frontX(c.progress, c.width), c.front, 1e-3);
    }
}

TEST(BurnEffect, NothingIsPaintedBeforeTheStartOrAfterTheEnd)
{
    const struct Case {
        double progress;
        bool painted;
    } cases[]
        = {// At 0.9 the front has already left the row on the left.
           {-0.2, false}, {0, false}, {0.3, true}, {0.5, true}, {0.6, true}, {0.9, false}, {1, false}, {1.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(!isBlank(paintedFront(c.progress, {300, 56})), c.painted);
    }
}

TEST(BurnEffect, TheSameProgressAndSizeGiveTheSameEmbers)
{
    for (double t : {0.2, 0.4, 0.6}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(paintedFront(t, {320, 64}) == paintedFront(t, {320, 64}));
        // Two blank images would also be equal, so a step of 0.05 has to change the picture.
        EXPECT_FALSE(paintedFront(t, {320, 64}) == paintedFront(t + 0.05, {320, 64}));
    }
}

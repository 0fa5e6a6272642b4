/*
 * Checks the rules that turn a window size into a layout: the width class, and the limits and
 * timings of dialogs and sheets. Dialogs::dialog() and Dialogs::sheet() each return a presentation
 * for a window, and widthFor() then fits a content's width into it. The last test covers how the
 * result of a closed dialog is read as consent.
 */
#include "components/breakpoints.h"
#include "components/dialog_presentation.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

constexpr qreal unlimited = DialogPresentation::unlimited;

} // namespace

TEST(WidthClasses, ThresholdsOnTheWindowWidth)
{
    // Each limit belongs to the wider class, so 600 is medium and 1000 is expanded. Fractions are
    // not rounded: 599.5 stays compact and 999.9 stays medium.
    const struct Case {
        qreal width;
        BreakpointSize expected;
    } cases[] = {
        {0, BreakpointSize::compact},     {320, BreakpointSize::compact},   {599, BreakpointSize::compact},
        {599.5, BreakpointSize::compact}, {600, BreakpointSize::medium},    {999, BreakpointSize::medium},
        {999.9, BreakpointSize::medium},  {1000, BreakpointSize::expanded}, {2560, BreakpointSize::expanded},
    };
    const Breakpoints breakpoints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Breakpoints::of(c.width), c.expected);
        EXPECT_EQ(breakpoints.isExpanded(c.width), c.expected == BreakpointSize::expanded);
        EXPECT_EQ(breakpoints.isCompact(c.width), c.expected == BreakpointSize::compact);
    }
}

TEST(DialogPlacement, DialogsAreCappedFromMediumWidthsOn)
{
    const struct Case {
        // The cap of 520 sets in at 600 and does not grow with the window. Below that a dialog has
        // no maximum of its own, and widthFor() holds it to the window instead.
        qreal width;
        qreal maxWidth;
    } cases[] = {{360, unlimited}, {599, unlimited}, {600, 520}, {999, 520}, {1000, 520}, {1600, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const DialogPresentation dialog = Dialogs::dialog({c.width, 800});
        EXPECT_FALSE(dialog.bottomSheet);
        EXPECT_EQ(dialog.minWidth, 280);
        EXPECT_EQ(dialog.maxWidth, c.maxWidth);
        EXPECT_EQ(dialog.maxHeight, unlimited);
        EXPECT_EQ(dialog.scaleFrom, 0.92);
        EXPECT_EQ(dialog.enterMs, 350);
        EXPECT_EQ(dialog.exitMs, 350);
    }
}

TEST(DialogPlacement, SheetsAreBottomSheetsBelowExpandedAndDialogsFromIt)
{
    // The form changes between 999 and 1000. A bottom sheet carries over the caller's scroll and
    // drag flags, while a centred one drops both. Its height limit is 0.86 of the window: 700
    // gives 602 and 1000 gives 860. Fields not named in an expected value keep the defaults of
    // DialogPresentation.
    const struct Case {
        QSizeF window;
        bool scrollControlled;
        bool enableDrag;
        DialogPresentation expected;
    } cases[] = {
        {{400, 800},
         false,
         true,
         {.bottomSheet = true, .dragEnabled = true, .scrollControlled = false, .enterMs = 350, .exitMs = 200}},
        {{999, 700},
         true,
         false,
         {.bottomSheet = true, .dragEnabled = false, .scrollControlled = true, .enterMs = 350, .exitMs = 200}},
        // As a dialog a sheet cannot be dragged and its content is bounded by the window.
        {{1000, 700}, true, true, {.minWidth = 360, .maxWidth = 640, .maxHeight = 602, .scaleFrom = 0.94}},
        {{1920, 1000}, false, true, {.minWidth = 360, .maxWidth = 640, .maxHeight = 860, .scaleFrom = 0.94}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        const DialogPresentation sheet = Dialogs::sheet(c.window, c.scrollControlled, c.enableDrag);
        EXPECT_EQ(sheet.bottomSheet, c.expected.bottomSheet);
        EXPECT_EQ(sheet.minWidth, c.expected.minWidth);
        EXPECT_EQ(sheet.maxWidth, c.expected.maxWidth);
        // The height limit is calculated from the window, so it is compared with a tolerance for
        // rounding.
        EXPECT_DOUBLE_EQ(sheet.maxHeight, c.expected.maxHeight);
        EXPECT_EQ(sheet.dragEnabled, c.expected.dragEnabled);
        EXPECT_EQ(sheet.scrollControlled, c.expected.scrollControlled);
        EXPECT_EQ(sheet.enterMs, c.expected.enterMs);
        EXPECT_EQ(sheet.exitMs, c.expected.exitMs);
        EXPECT_EQ(sheet.scaleFrom, c.expected.scaleFrom);
    }
}

// A content that reports no width (a Flickable) must not open a sheet or dialog as a sliver
// whose rows cannot be chosen.
TEST(DialogPlacement, ACentredDialogTakesItsContentsWidthWithinItsLimits)
{
    // The content's width is first brought between the minimum and maximum, and the window has the
    // last word. A content of 580 becomes 520 in a wide window; at 400 there is no maximum, so the
    // window cuts it to 400. In a window of 250 even the minimum of 280 gives way.
    const struct Case {
        const char* name;
        DialogPresentation presentation;
        qreal content;
        qreal window;
        qreal expected;
    } cases[] = {
        {"sheet without a width of its own", Dialogs::sheet({1200, 800}, false, true), 0, 1200, 360},
        {"sheet as wide as its content", Dialogs::sheet({1400, 900}, false, true), 420, 1400, 420},
        {"sheet capped", Dialogs::sheet({1400, 900}, false, true), 900, 1400, 640},
        {"dialog without a width of its own", Dialogs::dialog({1200, 800}), 0, 1200, 280},
        {"dialog as wide as its content", Dialogs::dialog({1200, 800}), 380, 1200, 380},
        {"dialog capped", Dialogs::dialog({1200, 800}), 580, 1200, 520},
        {"compact dialog bounded by the window", Dialogs::dialog({400, 800}), 580, 400, 400},
        {"a window narrower than the minimum", Dialogs::dialog({250, 800}), 0, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.presentation.widthFor(c.content, c.window), c.expected);
    }
}

TEST(DialogResults, OnlyTheValueTrueIsConsent)
{
    // The type counts as well as the value. QVariant would convert both 1 and the text "true" to
    // true, so a plain toBool() would take them for consent.
    const struct Case {
        QVariant result;
        bool consent;
    } cases[] = {
        {QVariant(true), true},
        {QVariant(false), false},
        {QVariant(), false}, // dismissed by the barrier or the back action
        {QVariant(1), false},
        {QVariant(QStringLiteral("true")), false},
        {QVariant::fromValue(nullptr), false},
    };
    const Dialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.toString().toStdString());
        EXPECT_EQ(Dialogs::isConsent(c.result), c.consent);
        // The method called on an object must agree with the static function in every case.
        EXPECT_EQ(dialogs.consents(c.result), c.consent);
    }
}

/*
 * Checks that startAtNow takes hour and minute from the clock and that values outside the day stop
 * at its ends.
 */
#include "components/time_of_day_picker.h"

#include "support/scoped_clock.h"

#include <gtest/gtest.h>

using namespace veyra;

TEST(TimeOfDayPicker, OpensAtTheCurrentTimeOfDay)
{
    const struct Case {
        int h;
        int min;
        const char* text;
    } cases[] = {{0, 0, "00:00"}, {7, 5, "07:05"}, {23, 59, "23:59"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::ScopedClock clock(test::shanghaiTime(2025, 3, 7, c.h, c.min));
        TimeOfDayPicker picker;
        // 12 is no expected hour, so a case passes only if startAtNow overwrites it.
        picker.setHour(12);
        picker.startAtNow();
        EXPECT_EQ(picker.hour(), c.h);
        EXPECT_EQ(picker.minute(), c.min);
        EXPECT_EQ(picker.text(), QString::fromUtf8(c.text));
    }
}

TEST(TimeOfDayPicker, HoldsValuesOutsideTheDayAtItsEnds)
{
    // The ends hold instead of wrapping: 24:60 becomes 23:59, where wrapping the hour would give
    // 0.
    const struct Case {
        int hour;
        int minute;
        const char* text;
    } cases[] = {{-1, -5, "00:00"}, {24, 60, "23:59"}, {9, 30, "09:30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TimeOfDayPicker picker;
        picker.setHour(c.hour);
        picker.setMinute(c.minute);
        EXPECT_EQ(picker.text(), QString::fromUtf8(c.text));
    }
}

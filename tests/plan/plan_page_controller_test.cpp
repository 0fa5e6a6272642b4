#include "plan/plan_page_controller.h"

#include "data/app_store.h"
#include "plan/history_page_controller.h"
#include "plan/week_view_controller.h"
#include "support/memory_secret_store.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class PlanPageTest : public StoreFixture {
protected:
    PlanPageTest()
    {
        plan.setStore(store.get());
        plan.setSync(&sync);
    }

    void setCouple(CoupleStatus status)
    {
        sync.status = status;
        sync.notifyListeners();
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    PlanPageController plan;
};

} // namespace

// The fixture's clock stands on Tuesday 2024-03-05 at noon.
TEST_F(PlanPageTest, StartsOnTodayAndComesBackToIt)
{
    EXPECT_EQ(plan.dayKey(), u"2024-03-05"_s);
    EXPECT_EQ(plan.dayTitle(), u"3月5日 星期二"_s);
    EXPECT_TRUE(plan.showingToday());

    plan.shiftDay(1);
    EXPECT_EQ(plan.dayKey(), u"2024-03-06"_s);
    EXPECT_FALSE(plan.showingToday());
    plan.showToday();
    EXPECT_TRUE(plan.showingToday());

    plan.showDay(u"2024-02-30"_s);
    EXPECT_EQ(plan.dayKey(), u"2024-03-05"_s);
    plan.showDay(u"2023-12-31"_s);
    EXPECT_EQ(plan.dayTitle(), u"12月31日 星期日"_s);
}

// The picker offers two years either side of today and opens at the shown day, or at the nearest
// day it offers when the arrows went further.
TEST_F(PlanPageTest, TheDatePickerOpensAtTheShownDayWithinTwoYears)
{
    const struct Case {
        const char* name;
        int shift;
        QString opensAt;
    } cases[] = {
        {"today", 0, u"2024-03-05"_s},
        {"the picker's first day", -730, u"2022-03-06"_s},
        {"a day before the range", -731, u"2022-03-06"_s},
        {"the picker's last day", 730, u"2026-03-05"_s},
        {"a day after the range", 800, u"2026-03-05"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan.showToday();
        plan.shiftDay(c.shift);
        EXPECT_EQ(plan.datePickerFirst(), u"2022-03-06"_s);
        EXPECT_EQ(plan.datePickerLast(), u"2026-03-05"_s);
        EXPECT_EQ(plan.datePickerInitial(), c.opensAt);
    }
}

// A day of 23 or 25 hours is still one step: the arrows never skip or repeat a date.
TEST(PlanPageDays, StepsAreCalendarDaysAcrossDaylightSavingChanges)
{
    struct Case {
        const char* name;
        QDateTime now;
        int steps;
        QString expected;
    };
    const QTimeZone berlin("Europe/Berlin");
    const Case cases[] = {
        {"back over the spring change", QDateTime(QDate(2026, 3, 30), QTime(0, 10), berlin), -1, u"2026-03-29"_s},
        {"back twice over it", QDateTime(QDate(2026, 3, 30), QTime(0, 10), berlin), -2, u"2026-03-28"_s},
        {"forward over the autumn change", QDateTime(QDate(2026, 10, 24), QTime(23, 50), berlin), 2, u"2026-10-26"_s},
        {"forward over a year end", QDateTime(QDate(2026, 12, 31), QTime(12, 0), berlin), 1, u"2027-01-01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedClock clock(c.now);
        PlanPageController plan;
        for (int i = 0; i < std::abs(c.steps); ++i)
            plan.shiftDay(c.steps > 0 ? 1 : -1);
        EXPECT_EQ(plan.dayKey(), c.expected);
    }
}

TEST_F(PlanPageTest, FilterCountsOnlyWhilePairedAndFallsBackToAllWhenUnpaired)
{
    RecordingHaptics haptics;
    plan.setFilter(PlanFilter::Ta);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection"}));
    EXPECT_EQ(plan.effectiveFilter(), PlanFilter::All);

    setCouple(CoupleStatus::bound);
    plan.setFilter(PlanFilter::Ta);
    EXPECT_TRUE(plan.paired());
    EXPECT_EQ(plan.effectiveFilter(), PlanFilter::Ta);

    setCouple(CoupleStatus::waiting);
    EXPECT_FALSE(plan.paired());
    EXPECT_EQ(plan.filter(), PlanFilter::All);
    setCouple(CoupleStatus::bound);
    EXPECT_EQ(plan.effectiveFilter(), PlanFilter::All);
}

TEST_F(PlanPageTest, AFastSidewaysFlingSwitchesBetweenDayAndWeek)
{
    struct Case {
        PlanViewMode::Value from;
        qreal velocity;
        PlanViewMode::Value expected;
        bool haptic;
    };
    const Case cases[] = {
        {PlanViewMode::Day, -351, PlanViewMode::Week, true},  {PlanViewMode::Day, -350, PlanViewMode::Day, false},
        {PlanViewMode::Day, 900, PlanViewMode::Day, false},   {PlanViewMode::Week, 351, PlanViewMode::Day, true},
        {PlanViewMode::Week, 350, PlanViewMode::Week, false}, {PlanViewMode::Week, -900, PlanViewMode::Week, false},
    };
    for (const Case& c : cases) {
        plan.setMode(c.from);
        RecordingHaptics haptics;
        plan.flingEnded(c.velocity);
        EXPECT_EQ(plan.mode(), c.expected) << c.velocity;
        EXPECT_EQ(haptics.taps.size(), c.haptic ? 1U : 0U) << c.velocity;
    }
}

TEST_F(PlanPageTest, TheDayTurningFollowsTodayButNotAnotherChosenDay)
{
    struct Case {
        const char* name;
        int shownOffset;  // days from today before the day turns
        QDate stayingDay; // the shown day afterwards, unless it follows to the new today
    };
    const Case cases[] = {
        {"left on today", 0, QDate()},
        {"left on yesterday", -1, QDate(2024, 3, 4)},
        {"left on tomorrow", 1, QDate(2024, 3, 6)}, // once today, or still a day of its own
    };
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(turn.name) + ", " + c.name);
            days.startAt(turn.before);
            PlanPageController page;
            page.shiftDay(c.shownOffset);
            turn.turn(days);
            const QDate expected = c.stayingDay.isValid() ? c.stayingDay : turn.after;
            EXPECT_EQ(page.dayKey(), dateKey(expected));
            EXPECT_EQ(page.showingToday(), expected == turn.after);
        }
    }
}

// The clock set by hand on a Monday, forward into Tuesday or back into the Sunday before: the day
// or week shown as today goes with it either way, another day stays, and "本周" counts the week
// the clock now stands in.
TEST_F(PlanPageTest, AClockSetByHandMovesWhatShowsTodayEitherWay)
{
    store->mutableData().tasks = {PlanTask{.id = u"wed"_s, .date = u"2024-03-13"_s}};
    store->_changed();
    const struct Case {
        const char* name;
        PlanViewMode::Value mode;
        int shownOffset;  // days from today before the clock is set
        QDate stayingDay; // the shown day afterwards, unless it follows to the new today
    } cases[] = {
        {"day view on today", PlanViewMode::Day, 0, QDate()},
        {"day view on another day", PlanViewMode::Day, 3, QDate(2024, 3, 14)},
        {"week view on this week", PlanViewMode::Week, 0, QDate()},
    };
    for (const DayTurn& turn : clockSetsFrom(QDate(2024, 3, 11))) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(turn.name) + ", " + c.name);
            days.startAt(turn.before);
            PlanPageController page;
            page.setStore(store.get());
            page.setMode(c.mode);
            page.shiftDay(c.shownOffset);
            ASSERT_EQ(page.weekTotal(), 1);
            turn.turn(days);

            const QDate expected = c.stayingDay.isValid() ? c.stayingDay : turn.after;
            EXPECT_EQ(page.dayKey(), dateKey(expected));
            EXPECT_EQ(page.showingToday(), expected == turn.after);
            EXPECT_EQ(page.isCurrentWeek(), weekStartOf(expected) == weekStartOf(turn.after));
            EXPECT_EQ(page.weekTotal(), weekStartOf(turn.after) == QDate(2024, 3, 11) ? 1 : 0);
        }
    }
}

TEST_F(PlanPageTest, WeekProgressCountsTheCurrentWeekWhateverDayIsShown)
{
    store->mutableData().tasks = {
        PlanTask{.id = u"mon"_s, .date = u"2024-03-04"_s, .done = true},
        PlanTask{.id = u"tue"_s, .date = u"2024-03-05"_s},
        PlanTask{.id = u"next-week"_s, .date = u"2024-03-12"_s},
        PlanTask{.id = u"week"_s, .done = true},
    };
    store->_changed();
    plan.shiftDay(7);
    EXPECT_EQ(plan.weekDone(), 2);
    EXPECT_EQ(plan.weekTotal(), 3);

    store->setTaskDoneOn(u"tue"_s, QDate(2024, 3, 5), true);
    EXPECT_EQ(plan.weekDone(), 3);
}

// The progress follows each step by the tasks it touched alone; after every kind of change it
// stands where a count over the whole document does.
TEST_F(PlanPageTest, WeekProgressFollowsEachChangeAsACountOfEveryTask)
{
    store->mutableData().tasks = {
        PlanTask{.id = u"mon"_s, .date = u"2024-03-04"_s, .done = true},
        PlanTask{.id = u"tue"_s, .date = u"2024-03-05"_s},
        PlanTask{.id = u"next-week"_s, .date = u"2024-03-12"_s},
        PlanTask{.id = u"daily"_s, .date = u"2024-03-01"_s, .repeatMode = TaskRepeatMode::daily},
        PlanTask{.id = u"week"_s},
    };
    store->_changed();
    const QDate tuesday(2024, 3, 5);
    const struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a day's task ticked", [&] { store->setTaskDoneOn(u"tue"_s, tuesday, true); }},
        {"a repeating task ticked on another day", [&] { store->setTaskDoneOn(u"daily"_s, tuesday.addDays(1), true); }},
        {"the week's task done", [&] { store->setTaskDoneOn(u"week"_s, tuesday, true); }},
        {"a task moved into the week", [&] { store->moveTask(u"next-week"_s, u"2024-03-07"_s); }},
        {"a done task moved out of it", [&] { store->moveTask(u"mon"_s, u"2024-02-26"_s); }},
        {"a task added", [&] { (void)store->addTask(u"2024-03-08"_s, u"新"_s); }},
        {"a repeating task archived", [&] { store->archiveTask(u"daily"_s); }},
        {"a done task deleted", [&] { store->deleteTask(u"tue"_s); }},
        {"the document written whole",
         [&] {
             store->mutableData().tasks.clear();
             store->_changed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int doneBefore = plan.weekDone();
        const int totalBefore = plan.weekTotal();
        c.change();
        const AppStore::WeekStat counted = store->weekStat(QDate(2024, 3, 4));
        EXPECT_TRUE(counted.done != doneBefore || counted.total != totalBefore); // the case moves the count
        EXPECT_EQ(plan.weekDone(), counted.done);
        EXPECT_EQ(plan.weekTotal(), counted.total);
    }
}

// A listener told before the page runs a step of its own: the page is told of that step first,
// then of the tick, by the tasks of each.
TEST_F(PlanPageTest, WeekProgressFollowsAStepRunWhileAnotherIsBeingTold)
{
    store->mutableData().tasks = {PlanTask{.id = u"tue"_s, .date = u"2024-03-05"_s}};
    store->_changed();
    bool added = false;
    QObject::connect(store.get(), &AppStore::changed, store.get(), [&] {
        if (!std::exchange(added, true))
            (void)store->addTask(u"2024-03-06"_s, u"新"_s);
    });
    PlanPageController page;
    page.setStore(store.get());

    store->setTaskDoneOn(u"tue"_s, QDate(2024, 3, 5), true);
    ASSERT_TRUE(added);
    EXPECT_EQ(page.weekDone(), 1);
    EXPECT_EQ(page.weekTotal(), 2);
}

TEST_F(PlanPageTest, WeeksStepBySevenDaysAndTheWayBackShowsOnlyOffTheCurrentWeek)
{
    RecordingHaptics haptics;
    plan.setMode(PlanViewMode::Week);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection"}));
    EXPECT_EQ(plan.weekStartKey(), u"2024-03-04"_s);
    EXPECT_TRUE(plan.isCurrentWeek());

    plan.shiftWeek(1);
    EXPECT_EQ(plan.dayKey(), u"2024-03-12"_s);
    EXPECT_EQ(plan.weekStartKey(), u"2024-03-11"_s);
    EXPECT_FALSE(plan.isCurrentWeek());
    plan.showToday();
    EXPECT_TRUE(plan.isCurrentWeek());

    // The day stays when the mode changes: the day view comes back to the same day.
    plan.shiftWeek(-2);
    plan.setMode(PlanViewMode::Day);
    EXPECT_EQ(plan.dayKey(), u"2024-02-20"_s);
}

TEST(PlanPageWeeks, WeekStepsAreCalendarWeeksAcrossDaylightSavingChanges)
{
    const QTimeZone berlin("Europe/Berlin");
    const struct Case {
        const char* name;
        QDateTime now;
        int weeks;
        QString expectedDay;
        QString expectedMonday;
    } cases[] = {
        {"forward over the spring change", QDateTime(QDate(2026, 3, 23), QTime(0, 10), berlin), 1, u"2026-03-30"_s,
         u"2026-03-30"_s},
        {"back over the autumn change", QDateTime(QDate(2026, 11, 1), QTime(23, 50), berlin), -1, u"2026-10-25"_s,
         u"2026-10-19"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedClock clock(c.now);
        PlanPageController plan;
        plan.shiftWeek(c.weeks);
        EXPECT_EQ(plan.dayKey(), c.expectedDay);
        EXPECT_EQ(plan.weekStartKey(), c.expectedMonday);
    }
}

TEST_F(PlanPageTest, TheWeekViewFollowsTheNewWeekOnlyFromTheCurrentWeek)
{
    store->mutableData().tasks = {PlanTask{.id = u"tue"_s, .date = u"2024-03-12"_s}};
    store->_changed();
    const struct Case {
        const char* name;
        int shownWeeks;     // weeks from this one before the day turns into the next week
        QString stayingDay; // the shown day afterwards, unless it follows to the new today
    } cases[] = {
        {"left on this week", 0, QString()},
        {"left on last week", -1, u"2024-03-03"_s},
    };
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 10))) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(turn.name) + ", " + c.name);
            days.startAt(turn.before);
            PlanPageController page;
            page.setStore(store.get());
            page.setMode(PlanViewMode::Week);
            page.shiftWeek(c.shownWeeks);
            ASSERT_EQ(page.weekTotal(), 0);
            turn.turn(days);
            EXPECT_EQ(page.dayKey(), c.stayingDay.isEmpty() ? dateKey(turn.after) : c.stayingDay);
            EXPECT_EQ(page.isCurrentWeek(), c.stayingDay.isEmpty());
            EXPECT_EQ(page.weekTotal(), 1); // "本周" counts the new week
        }
    }
}

// Done just after Monday's midnight in Berlin is done late on Sunday in London or New York: set
// there on the same day, the task leaves this week's progress, the week view and the history's
// week tiles, and the week view of the week before holds it.
TEST_F(PlanPageTest, AZoneSetOnTheSameDayMovesADoneUndatedTaskToTheWeekItWasDoneIn)
{
    for (const char* zone : {"Europe/London", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const QString id = QString::fromLatin1(zone); // a new task each time, stamped as it is put in
        days.startAt(berlinTime(2024, 3, 11, 0, 30));
        store->mutableData().tasks = {PlanTask{.id = id, .title = u"周计划"_s, .done = true}};
        store->_changed();
        days.wakeAt(berlinTime(2024, 3, 11, 12));
        PlanPageController page;
        page.setStore(store.get());
        WeekViewController thisWeek;
        thisWeek.setStore(store.get());
        WeekViewController weekBefore;
        weekBefore.setStore(store.get());
        weekBefore.setWeekStartKey(u"2024-03-04"_s);
        HistoryPageController history;
        history.setStore(store.get());
        ASSERT_EQ(page.weekDone(), 1);
        ASSERT_EQ(thisWeek.weekTasks()->ids(), QStringList{id});
        ASSERT_EQ(history.weekTasks().size(), 1);

        days.moveToZone(QTimeZone(zone));

        EXPECT_EQ(page.dayKey(), u"2024-03-11"_s);
        EXPECT_EQ(page.weekDone(), 0);
        EXPECT_EQ(page.weekTotal(), 0);
        EXPECT_EQ(thisWeek.weekTasks()->ids(), QStringList());
        EXPECT_EQ(weekBefore.weekTasks()->ids(), QStringList{id});
        EXPECT_TRUE(history.weekTasks().isEmpty());
    }
}

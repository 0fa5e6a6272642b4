/*
 * Checks the habit and milestone operations of the store by calling them on the fixture's store
 * and reading back the stored data, the display order, the tombs and the stamps. Habits are seeded
 * by writing the data directly and running one change step, after which the clock moves on and the
 * counter of changed signals returns to zero. A stamp equal to now() on a seeded habit can then
 * only come from the operation under test, and the counter tells a refused call from one that ran
 * the change step. The milestone tests use the same fixture but add their data through the store
 * itself.
 */
#include "support/store_fixture.h"

#include "util/dates.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class HabitOperations : public StoreFixture {
protected:
    HabitOperations()
    {
        // Connected without a context object, so the connection lasts as long as this store
        // object; a store created later would not be counted.
        QObject::connect(store.get(), &AppStore::changed, [this] { ++changeSteps; });
    }

    // Habits stored in the given order, stamped once, with the clock moved on afterwards.
    void seedHabits(QList<Habit> habits)
    {
        // Writing through mutableData() replaces the whole list, which lets a test seed again
        // within a loop.
        store->mutableData().habits = std::move(habits);
        store->_changed();
        clock.clock().advanceMs(1000);
        // Cleared last, so that whatever the seeding step signalled is not counted against the
        // operation under test.
        changeSteps = 0;
    }

    // A copy, so a habit read earlier does not follow later edits; value() throws for an unknown
    // id, which fails the test instead of comparing an empty habit.
    [[nodiscard]] Habit habit(const QString& id) { return store->habitById(id).value(); }

    [[nodiscard]] QStringList displayedIds()
    {
        QStringList ids;
        for (const Habit& h : store->habitsDisplay())
            ids.append(h.id);
        return ids;
    }

    int changeSteps = 0;
};

using MilestoneOperations = HabitOperations;

const QDate day(2024, 3, 5);

} // namespace

TEST_F(HabitOperations, CyclingADayGoesDoneMissNone)
{
    seedHabits({Habit{.id = u"h1"_s, .name = u"跑步"_s}});
    const std::optional<HabitStatus> expected[] = {HabitStatus::done, HabitStatus::miss, std::nullopt};
    for (const std::optional<HabitStatus>& status : expected) {
        // Without this move the stamp of the previous round would still equal now(), and the check
        // below could not show that this round stamped the habit.
        clock.clock().advanceMs(10);
        store->cycleHabitRecord(u"h1"_s, day);
        const Habit h = habit(u"h1"_s);
        const HabitStatus* record = h.records.find(u"2024-03-05"_s);
        // The pointer is null when the day has no record, so the third round demands that the
        // record is gone, not stored with some third status.
        EXPECT_EQ(record ? std::optional<HabitStatus>(*record) : std::nullopt, status);
        EXPECT_EQ(h.updatedAt, now());
    }
    EXPECT_EQ(changeSteps, 3);

    // An unknown id and an invalid date are both refused before the change step, so the counter
    // stays at 3.
    store->cycleHabitRecord(u"nope"_s, day);
    store->cycleHabitRecord(u"h1"_s, QDate());
    EXPECT_EQ(changeSteps, 3);
}

TEST_F(HabitOperations, SetHabitRecordSetsAndClearsOneDay)
{
    seedHabits({Habit{.id = u"h1"_s}});
    store->setHabitRecord(u"h1"_s, day, HabitStatus::miss);
    store->setHabitRecord(u"h1"_s, day.addDays(1), HabitStatus::done);
    // Clearing removes the key itself: of the 5th (miss, then cleared) and the 6th (done), only
    // 2024-03-06 is left.
    store->setHabitRecord(u"h1"_s, day, std::nullopt);
    const Habit h = habit(u"h1"_s);
    EXPECT_EQ(h.records.keys(), QStringList{u"2024-03-06"_s});
    store->setHabitRecord(u"nope"_s, day, HabitStatus::done);
    EXPECT_EQ(changeSteps, 3);
}

TEST_F(HabitOperations, AddPutsTheHabitFirstAndRefusesABlankName)
{
    seedHabits({Habit{.id = u"h1"_s, .name = u"读书"_s, .sort = 10}});
    store->addHabit(u"   "_s, u"B0623C"_s);
    EXPECT_EQ(changeSteps, 0);

    // This habit ends at index 1, because the next call puts its own in front of it; h1 moves down
    // to index 2. The name is stored without its outer spaces.
    store->addHabit(u"  读书 "_s, u"3E6B4F"_s, u"07:30"_s, true);
    store->addHabit(u"读书"_s, u"3E6B4F"_s); // the same name twice is allowed here
    const QList<Habit>& habits = store->data().habits;
    ASSERT_EQ(habits.size(), 3);
    EXPECT_EQ(habits[1].name, u"读书"_s);
    EXPECT_EQ(habits[1].time, u"07:30"_s);
    EXPECT_TRUE(habits[1].remind);
    EXPECT_EQ(habits[1].updatedAt, now());
    EXPECT_EQ(displayedIds().front(), habits[0].id);
    // Each new habit needs a sort below the one it precedes, so both end under the 10 that h1 was
    // seeded with.
    EXPECT_LT(habits[0].sort, habits[1].sort);
    EXPECT_LT(habits[1].sort, habits[2].sort);
}

// Habits never reordered show by their time; a new one without a time still comes first, and
// the others keep the order they were shown in.
TEST_F(HabitOperations, ANewHabitComesFirstAlsoAmongHabitsShownByTime)
{
    // None of these has a sort, so the times decide the order, 07:00 before 21:00, and the untimed
    // habit comes last although it is stored first.
    seedHabits({Habit{.id = u"untimed"_s}, Habit{.id = u"evening"_s, .time = u"21:00"_s},
                Habit{.id = u"morning"_s, .time = u"07:00"_s}});
    ASSERT_EQ(displayedIds(), (QStringList{u"morning"_s, u"evening"_s, u"untimed"_s}));
    store->addHabit(u"喝水"_s, u"3E6B4F"_s);
    const QString added = store->data().habits.front().id;
    EXPECT_EQ(displayedIds(), (QStringList{added, u"morning"_s, u"evening"_s, u"untimed"_s}));
    // The new habit and the kept order of the other three arrive in a single change step.
    EXPECT_EQ(changeSteps, 1);

    store->addHabit(u"早起"_s, u"3E6B4F"_s, u"06:00"_s);
    EXPECT_EQ(displayedIds().front(), store->data().habits.front().id);
    EXPECT_EQ(displayedIds().size(), 5);
}

TEST_F(HabitOperations, UpdateKeepsNamesUnique)
{
    struct Case {
        const char* what;
        QString name;
        QString expectedName;
        QString expectedColor;
        // Also the expected reminder flag: the seeded habit has it off and the update asks for it
        // on, so it turns on only if the update was accepted.
        bool changeStep;
    };
    const Case cases[] = {
        {"another habit's name changes nothing at all", u" 读书 "_s, u"跑步"_s, u"000000"_s, false},
        {"its own name keeps it and takes the rest", u"跑步"_s, u"跑步"_s, u"FFFFFF"_s, true},
        {"an empty name keeps the old one", u"  "_s, u"跑步"_s, u"FFFFFF"_s, true},
        {"a new name", u"快走"_s, u"快走"_s, u"FFFFFF"_s, true},
    };
    for (const Case& c : cases) {
        seedHabits(
            {Habit{.id = u"h1"_s, .name = u"跑步"_s, .color = u"000000"_s}, Habit{.id = u"h2"_s, .name = u"读书"_s}});
        // The name is compared after trimming: " 读书 " clashes with h2, so the colour, time and
        // reminder are dropped along with it. A blank name is no clash; it only leaves the name
        // alone while the other values are taken.
        store->updateHabit(u"h1"_s, c.name, u"FFFFFF"_s, u"06:00"_s, true);
        const Habit h = habit(u"h1"_s);
        EXPECT_EQ(h.name, c.expectedName) << c.what;
        EXPECT_EQ(h.color, c.expectedColor) << c.what;
        EXPECT_EQ(h.remind, c.changeStep) << c.what;
        EXPECT_EQ(changeSteps, c.changeStep ? 1 : 0) << c.what;
    }
}

TEST_F(HabitOperations, DisplayOrderIsPlacedThenTimedThenStored)
{
    // Sorted habits come first, 10, 10, 20, with the tie left in stored order; then the timed
    // ones, 06:30 before 08:00; then the rest as they are stored.
    seedHabits({Habit{.id = u"timed"_s, .time = u"08:00"_s}, Habit{.id = u"untimed"_s},
                Habit{.id = u"twenty"_s, .sort = 20}, Habit{.id = u"ten"_s, .sort = 10},
                Habit{.id = u"early"_s, .time = u"06:30"_s}, Habit{.id = u"untimed2"_s},
                Habit{.id = u"ten2"_s, .sort = 10}});
    EXPECT_EQ(displayedIds(),
              (QStringList{u"ten"_s, u"ten2"_s, u"twenty"_s, u"early"_s, u"timed"_s, u"untimed"_s, u"untimed2"_s}));
}

TEST_F(HabitOperations, ReorderStoresTheDisplayOrder)
{
    seedHabits({Habit{.id = u"a"_s, .sort = 5}, Habit{.id = u"b"_s, .time = u"09:00"_s}, Habit{.id = u"c"_s}});
    // With three habits the valid positions are 0 to 2: a move onto itself, a target of 3 and a
    // source of -1 are each ignored without a change step.
    for (const auto& [from, to] : {std::pair{1, 1}, std::pair{0, 3}, std::pair{-1, 0}})
        store->reorderHabit(from, to);
    EXPECT_EQ(changeSteps, 0);

    // Positions refer to the displayed list a, b, c, so this takes c to the front. The stored list
    // takes that order too, and the sorts are renumbered 10, 20, 30 in place of the seeded 5 and
    // the two unset ones.
    store->reorderHabit(2, 0);
    QStringList ids;
    QList<qint64> sorts;
    for (const Habit& h : store->data().habits) {
        ids.append(h.id);
        sorts.append(h.sort);
    }
    EXPECT_EQ(ids, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(sorts, (QList<qint64>{10, 20, 30}));
    EXPECT_EQ(displayedIds(), ids);
    EXPECT_EQ(changeSteps, 1);
}

TEST_F(HabitOperations, DeleteRunsTheChangeStepEvenForAnUnknownId)
{
    seedHabits({Habit{.id = u"h1"_s}, Habit{.id = u"h2"_s}});
    // The step runs, but no tomb is left for an id that was never there.
    store->deleteHabit(u"nope"_s);
    EXPECT_EQ(changeSteps, 1);
    EXPECT_TRUE(store->tombs().isEmpty());
    store->deleteHabit(u"h1"_s);
    EXPECT_EQ(changeSteps, 2);
    EXPECT_EQ(store->tombs().value(u"h1"_s), now());
    EXPECT_FALSE(store->habitById(u"h1"_s));
    EXPECT_TRUE(store->habitById(u"h2"_s));
}

TEST_F(MilestoneOperations, AddedWithDefaultsAndReplacedInPlace)
{
    const Milestone plain = store->addMilestone(day, u"  相识  "_s);
    EXPECT_EQ(plain.title, u"相识"_s);
    EXPECT_EQ(plain.date, u"2024-03-05"_s);
    EXPECT_EQ(plain.color, u"B0623C"_s);
    EXPECT_EQ(plain.icon, u"favorite"_s);
    EXPECT_EQ(plain.repeat, u"none"_s);
    EXPECT_EQ(plain.reminds, QList<int>{0});
    EXPECT_TRUE(plain.featured);
    EXPECT_FALSE(plain.pinned || plain.lunar || plain.plusOne || plain.highlight);
    EXPECT_EQ(plain.updatedAt, now());

    // Asking for yearly is stored as the repeat "year"; the reminders given replace the default of
    // {0}.
    const Milestone yearly = store->addMilestone(
        day, u"生日"_s, {.yearly = true, .reminds = {0, 3}, .lunar = true, .lunarMonth = 4, .lunarDay = 8});
    EXPECT_EQ(yearly.repeat, u"year"_s);
    EXPECT_EQ(yearly.reminds, (QList<int>{0, 3}));
    EXPECT_EQ(store->data().milestones.last(), yearly);
    EXPECT_EQ(store->milestoneById(yearly.id), yearly);

    // A copy read before another edit carries an old stamp; only the change step may stamp.
    clock.clock().advanceMs(1000);
    Milestone stale = yearly;
    stale.updatedAt = 1;
    // Differs from the stored milestone in its stamp alone, which does not count as a change: the
    // old stamp of 1 is not taken over and no new one is given.
    store->replaceMilestone(stale);
    EXPECT_EQ(store->milestoneById(yearly.id)->updatedAt, yearly.updatedAt);
    stale.pinned = true;
    store->replaceMilestone(stale);
    EXPECT_EQ(store->milestoneById(yearly.id)->updatedAt, now());
    // Still second after the edit: replacing keeps the position in the list.
    EXPECT_EQ(store->data().milestones.indexOf(*store->milestoneById(yearly.id)), 1);

    changeSteps = 0;
    // Replacing an unknown id does nothing at all, while deleting one still runs the change step.
    store->replaceMilestone(Milestone{.id = u"nope"_s});
    EXPECT_EQ(changeSteps, 0);
    store->deleteMilestone(u"nope"_s);
    EXPECT_EQ(changeSteps, 1);
    store->deleteMilestone(plain.id);
    EXPECT_EQ(store->tombs().value(plain.id), now());
    EXPECT_EQ(store->data().milestones.size(), 1);
}

TEST_F(MilestoneOperations, AnyRepeatIsStoredInTheStepThatAddsTheMilestone)
{
    struct Case {
        bool yearly;
        QString repeat;
        QString stored;
    };
    // An empty repeat falls back on the yearly flag, giving "none" or "year"; a repeat that is
    // given wins, so yearly with "month" is stored as "month".
    const Case cases[] = {
        {false, {}, u"none"_s},         {true, {}, u"year"_s},         {false, u"week"_s, u"week"_s},
        {true, u"month"_s, u"month"_s}, {false, u"year"_s, u"year"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat.toStdString());
        changeSteps = 0;
        const Milestone added = store->addMilestone(day, u"周会"_s, {.yearly = c.yearly, .repeat = c.repeat});
        // One step means the repeat is already part of the addition and not set by a second edit.
        EXPECT_EQ(changeSteps, 1);
        EXPECT_EQ(added.repeat, c.stored);
        EXPECT_EQ(store->milestoneById(added.id)->repeat, c.stored);
    }
}

TEST_F(MilestoneOperations, RemindersReadTheSameBeforeAndAfterARestart)
{
    struct Case {
        QList<int> given;
        QList<int> kept;
    };
    // Reminders are kept ascending and without duplicates, so {7, 7, 1} becomes {1, 7}. An empty
    // list stays empty and does not turn into the default {0}.
    const Case cases[] = {
        {{3, 0}, {0, 3}},
        {{7, 7, 1}, {1, 7}},
        {{}, {}},
        {{0}, {0}},
    };
    for (const Case& c : cases) {
        const Milestone added = store->addMilestone(day, u"纪念"_s, {.reminds = c.given});
        EXPECT_EQ(added.reminds, c.kept);
        Milestone edited = added;
        edited.reminds = c.given;
        // Gives replaceMilestone a list in another order, such as {1, 7, 7}, so that it has to
        // tidy the list as addMilestone does.
        std::reverse(edited.reminds.begin(), edited.reminds.end());
        store->replaceMilestone(edited);
        const Milestone stored = store->milestoneById(added.id).value();
        EXPECT_EQ(stored.reminds, c.kept);
        // Encoding and decoding stands in for the restart; last() is this round's milestone
        // because each addition goes to the end.
        const std::optional<AppData> reloaded = AppData::decode(store->data().encode());
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(reloaded->milestones.last().remindLabel(), stored.remindLabel());
    }
}

/*
 * Checks how a store places, orders, counts, changes and deletes tasks, both those with a day and
 * the undated ones that belong to a week. Tests put tasks into the document with `seed()`, which
 * commits them and moves the clock on a second, then call an operation and compare ids, sort
 * numbers and stamps. Sort 0 means unplaced; larger numbers are manual places, smallest first. A
 * repeating task is a single entry whose date is its first day and whose finished days are kept in
 * `doneDates`, so many checks depend on which day is asked about. Dates are fixed around the
 * fixture's clock.
 */
#include "data/week_task.h"
#include "support/store_fixture.h"

#include "util/dates.h"
#include "util/entity_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
const QString todayKey = u"2024-03-05"_s;
// Must name the same day as the key above. The week around it runs from Monday 2024-03-04 to
// Sunday 2024-03-10, the range that the week tests count in.
const QDate todayDate(2024, 3, 5);

// Keeps the order of the tasks, so comparing the result checks order as well as membership.
QStringList idsOf(const QList<PlanTask>& tasks)
{
    QStringList ids;
    for (const PlanTask& task : tasks)
        ids.append(task.id);
    return ids;
}

// A task that does not repeat, on today unless told otherwise. Sort 0 leaves it unplaced.
PlanTask dayTask(const QString& id, qint64 sort = 0, const QString& date = todayKey)
{
    return PlanTask{.id = id, .title = id, .date = date, .sort = sort};
}

// Occurs on each day from firstDay on. Being done is recorded day by day in `doneDates`, not in
// the done flag.
PlanTask dailyTask(const QString& id, const QString& firstDay, qint64 sort = 0)
{
    return PlanTask{.id = id, .title = id, .date = firstDay, .repeatMode = TaskRepeatMode::daily, .sort = sort};
}

class TaskOps : public StoreFixture {
protected:
    // Puts the tasks into the document as one earlier change.
    void seed(QList<PlanTask> tasks)
    {
        // Replaces the tasks of an earlier seeding, so loops can call this once per case. The list
        // is taken by value, which leaves the caller's own list whole.
        store->mutableData().tasks = std::move(tasks);
        // Writing into the document directly runs no change step, so it is run here.
        store->_changed();
        // Puts later stamps after the seeding stamp, so a changed task can be told from an
        // untouched one.
        clock.clock().advanceMs(1000);
    }

    // An unknown id reads as 0, the same as an unplaced task, so a 0 does not prove that the task
    // exists.
    [[nodiscard]] qint64 sortOf(const QString& id) const { return store->taskById(id).value_or(PlanTask{}).sort; }

    [[nodiscard]] QList<qint64> sortsOf(const QStringList& ids) const
    {
        QList<qint64> sorts;
        for (const QString& id : ids)
            sorts.append(sortOf(id));
        return sorts;
    }

    // Counts change steps from now on.
    int& countChanges()
    {
        // Each call adds another listener. A test that calls this in a loop has to disconnect at
        // the end of a round, or one change would be counted several times.
        QObject::connect(store.get(), &AppStore::changed, [this] { ++changes; });
        return changes;
    }

    int changes = 0;
};

} // namespace

TEST(TaskDayKeys, ParseKeyRollsOverAndFallsBackToTheEpoch)
{
    struct Case {
        QString key;
        QDate expected;
    };
    const QDate epoch(1970, 1, 1);
    // Months and days beyond their range carry over: month 13 is January of the next year, month 0
    // is the December before, and 30 February 2024 is one day past the 29th, so 1 March. A missing
    // or non-numeric part gives the epoch instead.
    const Case cases[] = {
        {u"2024-03-05"_s, QDate(2024, 3, 5)},
        {u"2024-3-5"_s, QDate(2024, 3, 5)},
        {u"2024-13-01"_s, QDate(2025, 1, 1)},
        {u"2024-02-30"_s, QDate(2024, 3, 1)},
        {u"2024-00-10"_s, QDate(2023, 12, 10)},
        {u"2024-03"_s, epoch},
        {u"2024-03-x"_s, epoch},
        {u""_s, epoch},
        {u"0-01-01"_s, epoch}, // there is no year 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppStore::_parseKey(c.key), c.expected) << c.key.toStdString();
}

TEST_F(TaskOps, NewTaskTakesTheFrontPlaceAmongItsUndoneSiblings)
{
    struct Case {
        const char* name;
        QList<qint64> siblingSorts; // undone tasks of today, ids s0, s1, ...
        qint64 newSort;
        QList<qint64> siblingSortsAfter;
    };
    // A new task takes the smallest place less one, so 10 gives 9. From 1 that would be 0, which
    // means unplaced, so the siblings are renumbered first.
    const Case cases[] = {
        {"below the smallest place", {10, 20}, 9, {10, 20}},
        // The renumbered set holds the new task too (in its place among the unplaced ones, first
        // in the document), which then takes 10.
        {"smallest place 1 renumbers", {1, 5, 0}, 10, {20, 40, 80}},
        {"no manual places", {0, 0}, 0, {0, 0}},
    };
    // In the second case the order before renumbering is s0, s1, the new task, s2. Twenty apart,
    // that is 20, 40, 60 and 80; the new task then leaves 60 and takes 10, which is why the
    // siblings show a gap.
    for (const Case& c : cases) {
        QList<PlanTask> tasks;
        QStringList siblings;
        for (qsizetype i = 0; i < c.siblingSorts.size(); ++i) {
            siblings.append(u"s%1"_s.arg(i));
            tasks.append(dayTask(siblings.last(), c.siblingSorts[i]));
        }
        // Neither a done task nor another day's task is a sibling.
        tasks.append(PlanTask{.id = u"done"_s, .date = todayKey, .done = true, .sort = 1});
        // Both outsiders have place 1. If either counted as a sibling, the first case would
        // renumber instead of giving 9.
        tasks.append(dayTask(u"tomorrow"_s, 1, u"2024-03-06"_s));
        seed(tasks);

        const PlanTask added = store->addTask(todayKey, u"新任务"_s);
        EXPECT_EQ(added.sort, c.newSort) << c.name;
        EXPECT_EQ(added.updatedAt, now()) << c.name;
        // The new task is first in the document whatever its sort number is.
        EXPECT_EQ(store->data().tasks.first().id, added.id) << c.name;
        EXPECT_EQ(sortsOf(siblings), c.siblingSortsAfter) << c.name;
        EXPECT_EQ(sortsOf({u"done"_s, u"tomorrow"_s}), (QList<qint64>{1, 1})) << c.name;
        // With no manual places the day's order is decided by star, start time and the other keys,
        // so being first is checked just for placed tasks.
        if (c.newSort != 0) {
            EXPECT_EQ(store->tasksOn(todayKey).first().id, added.id) << c.name;
        }
    }
}

TEST_F(TaskOps, NewWeekTaskIsPlacedAmongTheWeekTasks)
{
    // Tasks without a date form the week's list. The dated task has the smaller place 5; if it
    // counted, the new task would get 4 and not 9.
    seed({PlanTask{.id = u"w1"_s, .sort = 10}, PlanTask{.id = u"w2"_s, .sort = 20}, dayTask(u"d"_s, 5)});
    const PlanTask added = store->addTask(QString(), u"本周"_s);
    EXPECT_EQ(added.sort, 9);
    EXPECT_EQ(idsOf(store->weekTasks()), (QStringList{added.id, u"w1"_s, u"w2"_s}));
}

// Done outranks the other keys: the done task with place 1 still comes after undone tasks without
// a place. A star beats a start time, so the starred task without one precedes 08:00.
TEST_F(TaskOps, DayOrderPutsDoneLastThenPlaceStarAndStartTime)
{
    seed({
        PlanTask{.id = u"done-placed"_s, .date = todayKey, .done = true, .sort = 1},
        PlanTask{.id = u"no-start"_s, .date = todayKey},
        PlanTask{.id = u"late"_s, .date = todayKey, .start = u"18:00"_s},
        PlanTask{.id = u"early"_s, .date = todayKey, .start = u"08:00"_s},
        PlanTask{.id = u"starred-no-start"_s, .date = todayKey, .starred = true},
        PlanTask{.id = u"placed"_s, .date = todayKey, .sort = 50},
        PlanTask{.id = u"archived"_s, .date = todayKey, .archived = true},
        dailyTask(u"daily-ticked"_s, u"2024-03-01"_s),
    });
    // The repeating task was seeded last, so `last()` is that one. Ticking it for today makes it
    // count as done on this day, and it sorts with the done tasks.
    store->mutableData().tasks.last().doneDates = {todayKey};
    store->_changed();
    EXPECT_EQ(idsOf(store->tasksOn(todayKey)), (QStringList{u"placed"_s, u"starred-no-start"_s, u"early"_s, u"late"_s,
                                                            u"no-start"_s, u"done-placed"_s, u"daily-ticked"_s}));
}

TEST_F(TaskOps, WeekOrderPutsDoneLastThenPlaceStarAndTitle)
{
    seed({
        PlanTask{.id = u"done"_s, .title = u"a"_s, .done = true, .sort = 1},
        PlanTask{.id = u"b"_s, .title = u"b"_s},
        PlanTask{.id = u"a"_s, .title = u"a"_s},
        PlanTask{.id = u"starred"_s, .title = u"z"_s, .starred = true},
        PlanTask{.id = u"placed"_s, .title = u"y"_s, .sort = 30},
        PlanTask{.id = u"archived"_s, .title = u"0"_s, .archived = true},
        dayTask(u"dated"_s),
    });
    // The done task has the smallest place and the title "a" and is still last; the starred "z"
    // precedes the unstarred "a". Archived and dated tasks are not in the list.
    EXPECT_EQ(idsOf(store->weekTasks()), (QStringList{u"placed"_s, u"starred"_s, u"a"_s, u"b"_s, u"done"_s}));
}

TEST_F(TaskOps, MovesUpAndDownStopAtTheEnds)
{
    struct Case {
        const char* name;
        std::function<void(AppStore&)> move;
        QStringList order; // undone tasks of today afterwards; unchanged is a, b, c
        bool changes;
    };
    // Three undone tasks have the indexes 0 to 2, so 3 and -1 are out of range. A move past either
    // end, a done task and a task of another day leave everything as it was.
    const Case cases[] = {
        {"first up", [](AppStore& s) { s.moveTaskUpDown(todayKey, u"a"_s, -1); }, {u"a"_s, u"b"_s, u"c"_s}, false},
        {"last down", [](AppStore& s) { s.moveTaskUpDown(todayKey, u"c"_s, 1); }, {u"a"_s, u"b"_s, u"c"_s}, false},
        {"middle up", [](AppStore& s) { s.moveTaskUpDown(todayKey, u"b"_s, -1); }, {u"b"_s, u"a"_s, u"c"_s}, true},
        {"first down", [](AppStore& s) { s.moveTaskUpDown(todayKey, u"a"_s, 1); }, {u"b"_s, u"a"_s, u"c"_s}, true},
        {"not on that day",
         [](AppStore& s) { s.moveTaskUpDown(todayKey, u"other"_s, -1); },
         {u"a"_s, u"b"_s, u"c"_s},
         false},
        {"done task", [](AppStore& s) { s.moveTaskUpDown(todayKey, u"done"_s, -1); }, {u"a"_s, u"b"_s, u"c"_s}, false},
        {"reorder to the count", [](AppStore& s) { s.reorderTaskOn(todayKey, 0, 3); }, {u"a"_s, u"b"_s, u"c"_s}, false},
        {"reorder from the count",
         [](AppStore& s) { s.reorderTaskOn(todayKey, 3, 0); },
         {u"a"_s, u"b"_s, u"c"_s},
         false},
        {"reorder from -1", [](AppStore& s) { s.reorderTaskOn(todayKey, -1, 0); }, {u"a"_s, u"b"_s, u"c"_s}, false},
        {"reorder last to first", [](AppStore& s) { s.reorderTaskOn(todayKey, 2, 0); }, {u"c"_s, u"a"_s, u"b"_s}, true},
    };
    for (const Case& c : cases) {
        // All three begin unplaced, so their order comes from the document until a move gives them
        // numbers.
        seed({dayTask(u"a"_s, 0), dayTask(u"b"_s, 0), dayTask(u"c"_s, 0),
              PlanTask{.id = u"done"_s, .date = todayKey, .done = true}, dayTask(u"other"_s, 0, u"2024-03-06"_s)});
        // Seeding ran before the listener is connected, so its own notification is not in the
        // count.
        changes = 0;
        int& counted = countChanges();
        c.move(*store);
        QStringList undone;
        for (const PlanTask& task : store->tasksOn(todayKey)) {
            if (!task.done)
                undone.append(task.id);
        }
        EXPECT_EQ(undone, c.order) << c.name;
        EXPECT_EQ(counted > 0, c.changes) << c.name;
        if (c.changes) {
            // A move numbers the whole undone group afresh in steps of ten, not just the two tasks
            // that changed places.
            EXPECT_EQ(sortsOf(c.order), (QList<qint64>{10, 20, 30})) << c.name;
        }
        // Cuts every listener on this signal, since the next round connects its own.
        QObject::disconnect(store.get(), &AppStore::changed, nullptr, nullptr);
    }
}

TEST_F(TaskOps, WeekTasksMoveAndReorderWithinTheWeek)
{
    seed({PlanTask{.id = u"a"_s, .title = u"a"_s}, PlanTask{.id = u"b"_s, .title = u"b"_s},
          PlanTask{.id = u"c"_s, .title = u"c"_s}, dayTask(u"day"_s)});
    store->moveWeekTaskUpDown(u"a"_s, -1);
    // The first task cannot go up, and the refused move does not number the group either.
    EXPECT_EQ(sortOf(u"a"_s), 0);
    store->moveWeekTaskUpDown(u"c"_s, -1);
    EXPECT_EQ(idsOf(store->weekTasks()), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    // The target is the position after the move: from a, c, b, taking index 0 to index 2 gives c,
    // b, a.
    store->reorderWeekTask(0, 2);
    EXPECT_EQ(idsOf(store->weekTasks()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(sortsOf({u"c"_s, u"b"_s, u"a"_s}), (QList<qint64>{10, 20, 30}));
    // Renumbering the week's list must not reach tasks that have a day.
    EXPECT_EQ(sortOf(u"day"_s), 0);
}

// A repeating task counts once for each day it falls on within the week, not once as a task.
TEST_F(TaskOps, WeekStatCountsEachOccurrence)
{
    PlanTask daily = dailyTask(u"daily"_s, u"2024-02-01"_s);
    // Two of the three ticks lie inside the week of 4 March, so this task adds 7 to the total and
    // 2 to the done count.
    daily.doneDates = {u"2024-03-04"_s, u"2024-03-10"_s, u"2024-03-11"_s}; // the last is next week
    PlanTask weekly{
        .id = u"weekly"_s, .date = u"2024-03-01"_s, .repeatMode = TaskRepeatMode::weekly, .repeatWeekdays = {1, 3}};
    // Starts on Friday the 8th, so just the 8th, 9th and 10th count.
    PlanTask startsMidWeek = dailyTask(u"from-friday"_s, u"2024-03-08"_s);
    // Would add seven more occurrences if archived tasks were counted.
    PlanTask archived = dailyTask(u"archived"_s, u"2024-02-01"_s);
    archived.archived = true;
    seed({daily, weekly, startsMidWeek, archived,
          PlanTask{.id = u"dated-done"_s, .date = u"2024-03-06"_s, .done = true},
          PlanTask{.id = u"next-week"_s, .date = u"2024-03-11"_s}, PlanTask{.id = u"week-done"_s, .done = true},
          PlanTask{.id = u"week-open"_s}});

    const AppStore::WeekStat stat = store->weekStat(QDate(2024, 3, 4));
    // daily 7 (2 done) + weekly 2 + from Friday 3 + dated 1 (done) + week tasks 2 (1 done)
    EXPECT_EQ(stat, (AppStore::WeekStat{.done = 4, .total = 15}));
}

// Ten undated tasks done last month must not make a new week read "10/10".
TEST_F(TaskOps, AnUndatedTaskBelongsToTheWeekItWasDoneIn)
{
    // The clock is set back before seeding, so the task that is already done counts as done in the
    // week of 12 February.
    clock.clock().setNow(shanghaiTime(2024, 2, 14, 9));
    seed({PlanTask{.id = u"done-in-february"_s, .done = true}, PlanTask{.id = u"ticked-later"_s}});
    clock.clock().setNow(shanghaiTime(2024, 2, 28, 9));
    // The date passed is 5 March, but for a task that does not repeat the week is taken from the
    // clock, here 28 February. That is why it is expected in the week of 26 February.
    store->setTaskDoneOn(u"ticked-later"_s, todayDate, true);
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 12));
    const QString open = store->addTask({}, u"open"_s).id;
    const QString doneNow = store->addTask({}, u"done now"_s).id;
    store->setTaskDoneOn(doneNow, todayDate, true);
    // Changed after they were done, they stay in the weeks they were done in.
    store->setTaskStarred(u"done-in-february"_s, true);
    // Starring and renaming give the tasks a newer change stamp, so the week they were done in
    // cannot be read from that stamp.
    store->updateTask(u"ticked-later"_s, {}, {.title = u"改了名"_s});

    struct Case {
        QDate weekStart;
        QStringList ids;
        AppStore::WeekStat stat;
    };
    // The open task belongs to the current week alone, while a done one stays in its own week and
    // is gone from the others.
    const Case cases[] = {
        {QDate(2024, 3, 4), {open, doneNow}, {.done = 1, .total = 2}},
        {QDate(2024, 2, 12), {u"done-in-february"_s}, {.done = 1, .total = 1}},
        {QDate(2024, 2, 26), {u"ticked-later"_s}, {.done = 1, .total = 1}},
        // An open one is due now, not in the weeks to come.
        {QDate(2024, 3, 11), {}, {.done = 0, .total = 0}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        // The store's list holds undated tasks of any week, and `belongsToWeek` narrows it to one.
        // The statistic has to agree with that choice.
        for (const PlanTask& task : store->weekTasks()) {
            if (belongsToWeek(task, c.weekStart))
                ids.append(task.id);
        }
        EXPECT_EQ(ids, c.ids) << dateKey(c.weekStart).toStdString();
        EXPECT_EQ(store->weekStat(c.weekStart), c.stat) << dateKey(c.weekStart).toStdString();
    }
}

// Two devices that merged each other's tasks hold them in different orders; tasks alike in
// place, star, time and title are shown alike on both, the newer first.
TEST_F(TaskOps, TasksAlikeInEveryOrderKeyAreOrderedTheSameWhateverTheDocumentOrder)
{
    // Ids made by `newEntityId` carry their order of creation, so made[4] is the newest even
    // though the five are made in quick succession.
    QStringList made; // oldest first
    for (int i = 0; i < 5; ++i)
        made.append(newEntityId());
    // Stored as 0, 2, 1, neither oldest nor newest first, so the expected order cannot come from
    // the document by accident.
    QList<PlanTask> tasks{
        PlanTask{.id = made[0], .title = u"同名"_s, .date = todayKey, .sort = 10},
        PlanTask{.id = made[2], .title = u"同名"_s, .date = todayKey, .sort = 10},
        PlanTask{.id = made[1], .title = u"同名"_s, .date = todayKey, .sort = 10},
        PlanTask{.id = made[3], .title = u"同名"_s},
        PlanTask{.id = made[4], .title = u"同名"_s},
        PlanTask{.id = u"older-a"_s, .date = todayKey},
        PlanTask{.id = u"older-b"_s, .date = todayKey},
    };
    for (const bool reversed : {false, true}) {
        seed(tasks);
        // Ids that tell no time (older data) keep the document's order.
        const QStringList older
            = reversed ? QStringList{u"older-b"_s, u"older-a"_s} : QStringList{u"older-a"_s, u"older-b"_s};
        // The three placed tasks come first, newest to oldest, in both rounds. The two with plain
        // ids are unplaced and follow, and they alone change places when the document is reversed.
        EXPECT_EQ(idsOf(store->tasksOn(todayKey)), (QStringList{made[2], made[1], made[0]} + older)) << reversed;
        EXPECT_EQ(idsOf(store->weekTasks()), (QStringList{made[4], made[3]})) << reversed;
        // Prepares the second round: the same tasks in the opposite order.
        std::reverse(tasks.begin(), tasks.end());
    }
}

// The week view's one pass gives each day what the day view's own query gives it, the days on
// the week's edges included.
TEST_F(TaskOps, TasksOnWeekAgreeWithEachDay)
{
    // Falls on Monday and Sunday, the first and last day of the week, where an error of one day
    // would show.
    PlanTask weekly{
        .id = u"weekly"_s, .date = u"2024-03-01"_s, .repeatMode = TaskRepeatMode::weekly, .repeatWeekdays = {1, 7}};
    PlanTask doneMonday = dayTask(u"monday-done"_s, 0, u"2024-03-04"_s);
    doneMonday.done = true;
    PlanTask archived = dayTask(u"archived"_s, 0, u"2024-03-06"_s);
    archived.archived = true;
    // The tasks of 3 and 11 March lie just outside the week, and the archived and the undated one
    // belong to no day, so none of these may turn up in the lists below.
    seed({weekly, doneMonday, archived, dailyTask(u"from-friday"_s, u"2024-03-08"_s),
          dayTask(u"monday"_s, 20, u"2024-03-04"_s), dayTask(u"sunday"_s, 0, u"2024-03-10"_s),
          dayTask(u"before"_s, 0, u"2024-03-03"_s), dayTask(u"after"_s, 0, u"2024-03-11"_s),
          PlanTask{.id = u"week-task"_s}});

    const QDate monday(2024, 3, 4);
    // Index 0 is the Monday passed in and index 6 the Sunday.
    const std::array<QList<PlanTask>, 7> week = store->tasksOnWeek(monday);
    for (int weekday = 0; weekday < 7; ++weekday) {
        const QString key = dateKey(monday.addDays(weekday));
        // Compared unsorted, so both queries must agree on the order within a day too.
        EXPECT_EQ(idsOf(week[weekday]), idsOf(store->tasksOn(key))) << key.toStdString();
    }
    // Sorting drops the order, which the loop has already compared, and leaves membership to
    // check.
    const auto sortedIds = [](const QList<PlanTask>& tasks) {
        QStringList ids = idsOf(tasks);
        ids.sort();
        return ids;
    };
    // Spelled out because two queries that were wrong in the same way would still agree with each
    // other.
    EXPECT_EQ(sortedIds(week[0]), (QStringList{u"monday"_s, u"monday-done"_s, u"weekly"_s}));
    EXPECT_EQ(sortedIds(week[6]), (QStringList{u"from-friday"_s, u"sunday"_s, u"weekly"_s}));
}

TEST_F(TaskOps, AllTodayDoneNeedsTasksAndEveryOneDone)
{
    // A day without tasks does not count as all done.
    EXPECT_FALSE(store->allTodayDone());
    seed({PlanTask{.id = u"a"_s, .date = todayKey, .done = true}, dailyTask(u"d"_s, u"2024-03-01"_s)});
    EXPECT_FALSE(store->allTodayDone());
    // The repeating task is done through a tick for today; its first day, 1 March, plays no part.
    store->setTaskDoneOn(u"d"_s, todayDate, true);
    EXPECT_TRUE(store->allTodayDone());
}

TEST_F(TaskOps, StarringOrdersTheUndoneSiblings)
{
    seed({dayTask(u"a"_s, 10), dayTask(u"b"_s, 20), dayTask(u"c"_s, 30),
          PlanTask{.id = u"done"_s, .date = todayKey, .done = true, .sort = 5}});
    // Starring moves the task to the front of its undone siblings and numbers them all: c 10, a
    // 20, b 30.
    store->setTaskStarred(u"c"_s, true);
    EXPECT_EQ(sortsOf({u"c"_s, u"a"_s, u"b"_s}), (QList<qint64>{10, 20, 30}));
    // Removing the star through an update has the same effect as the direct call: c goes to the
    // end of the undone tasks.
    store->updateTask(u"c"_s, QString(), {.starred = false});
    EXPECT_EQ(sortsOf({u"a"_s, u"b"_s, u"c"_s}), (QList<qint64>{10, 20, 30}));
    // A done task is not among the undone siblings: unstarred, it is numbered last.
    store->setTaskStarred(u"done"_s, false);
    // The done task had place 5 and gets 40, the next number after the three undone ones.
    EXPECT_EQ(sortsOf({u"a"_s, u"b"_s, u"c"_s, u"done"_s}), (QList<qint64>{10, 20, 30, 40}));
}

// A repeating task starred on a later day is ordered among that day's tasks, not those of its
// first day.
TEST_F(TaskOps, StarringARepeatingTaskOrdersTheDayActedOn)
{
    struct Case {
        const char* name;
        std::function<void(AppStore&)> act;
        QStringList order; // undone tasks of today afterwards
    };
    // Each case passes the day acted on. That day is today, while the task's first day, 1 March,
    // has no other tasks to be ordered among.
    const Case cases[] = {
        {"star", [](AppStore& s) { s.setTaskStarred(u"daily"_s, true, todayDate); }, {u"daily"_s, u"a"_s, u"b"_s}},
        {"star by update",
         [](AppStore& s) { s.updateTask(u"daily"_s, QString(), {.starred = true}, todayDate); },
         {u"daily"_s, u"a"_s, u"b"_s}},
        {"unstar",
         [](AppStore& s) {
             s.setTaskStarred(u"daily"_s, true, todayDate);
             s.setTaskStarred(u"daily"_s, false, todayDate);
         },
         {u"a"_s, u"b"_s, u"daily"_s}},
        {"unstar by update",
         [](AppStore& s) {
             s.setTaskStarred(u"daily"_s, true, todayDate);
             s.updateTask(u"daily"_s, QString(), {.starred = false}, todayDate);
         },
         {u"a"_s, u"b"_s, u"daily"_s}},
    };
    for (const Case& c : cases) {
        // None of 5, 6 and 7 is a multiple of ten, so the 10, 20, 30 expected below can come only
        // from renumbering today's tasks.
        seed({dayTask(u"a"_s, 5), dayTask(u"b"_s, 6), dailyTask(u"daily"_s, u"2024-03-01"_s, 7)});
        c.act(*store);
        EXPECT_EQ(idsOf(store->tasksOn(todayKey)), c.order) << c.name;
        EXPECT_EQ(sortsOf(c.order), (QList<qint64>{10, 20, 30})) << c.name;
    }

    // Without the day, or with a day the task does not occur on, its first day counts.
    seed({dayTask(u"a"_s, 5), dailyTask(u"daily"_s, u"2024-03-01"_s, 7)});
    // The task starts on 1 March, so it does not occur on 1 February and its first day is used. It
    // is alone there and gets 10, while a, a task of today, keeps its 5.
    store->setTaskStarred(u"daily"_s, true, QDate(2024, 2, 1));
    EXPECT_EQ(sortsOf({u"a"_s, u"daily"_s}), (QList<qint64>{5, 10}));
}

// Weekdays left on a task that does not repeat weekly would turn it weekly when the document is
// read back.
TEST_F(TaskOps, OnlyWeeklyTasksKeepWeekdays)
{
    struct Case {
        const char* name;
        std::function<QString(AppStore&)> act; // returns the task's id
        TaskRepeatMode mode;
        QList<int> weekdays;
    };
    // Weekdays survive on weekly tasks alone, and they are stored sorted, whatever order they were
    // given in.
    const Case cases[] = {
        {"added daily with weekdays",
         [](AppStore& s) {
             return s.addTask(todayKey, u"t"_s, TaskRepeatMode::daily, {2, 4}).id;
         },
         TaskRepeatMode::daily,
         {}},
        {"added weekly, weekdays sorted",
         [](AppStore& s) {
             return s.addTask(todayKey, u"t"_s, TaskRepeatMode::weekly, {5, 1}).id;
         },
         TaskRepeatMode::weekly,
         {1, 5}},
        {"weekly to daily",
         [](AppStore& s) {
             const QString id = s.addTask(todayKey, u"t"_s, TaskRepeatMode::weekly, {2}).id;
             s.updateTask(id, QString(), {.repeatMode = TaskRepeatMode::daily});
             return id;
         },
         TaskRepeatMode::daily,
         {}},
        {"weekly to none",
         [](AppStore& s) {
             const QString id = s.addTask(todayKey, u"t"_s, TaskRepeatMode::weekly, {2}).id;
             // Gives a weekday together with the mode "none"; the mode decides and the weekday is
             // dropped.
             s.updateTask(id, QString(), {.repeatMode = TaskRepeatMode::none, .repeatWeekdays = QList<int>{2}});
             return id;
         },
         TaskRepeatMode::none,
         {}},
        {"weekdays changed, mode kept",
         [](AppStore& s) {
             const QString id = s.addTask(todayKey, u"t"_s, TaskRepeatMode::weekly, {2}).id;
             // Leaves the mode out, so the task stays weekly and takes the new days, 7 and 3, as 3
             // and 7.
             s.updateTask(id, QString(), {.repeatWeekdays = QList<int>{7, 3}});
             return id;
         },
         TaskRepeatMode::weekly,
         {3, 7}},
    };
    for (const Case& c : cases) {
        const QString id = c.act(*store);
        // Checked before and after reopening, so a wrong value in memory is told apart from one
        // that changes when the document is read back.
        EXPECT_EQ(store->taskById(id)->repeatWeekdays, c.weekdays) << c.name;
        // The earlier cases' tasks stay in the store, so each result is looked up by the id its
        // own case returned.
        reopen();
        const std::optional<PlanTask> read = store->taskById(id);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->repeatMode, c.mode) << c.name;
        EXPECT_EQ(read->repeatWeekdays, c.weekdays) << c.name;
    }
}

TEST_F(TaskOps, UpdateReplacesGivenFieldsAndAlwaysTheNote)
{
    seed({PlanTask{.id = u"t"_s,
                   .title = u"旧"_s,
                   .date = todayKey,
                   .start = u"09:00"_s,
                   .end = u"10:00"_s,
                   .note = u"old"_s,
                   .remindBefore = 15}});
    // A field left out keeps its value, and a field given as empty is cleared: start goes, end
    // stays. The note is a plain argument, so an empty one clears the old note.
    store->updateTask(u"t"_s, QString(), {.start = QString(), .remindBefore = 0});
    PlanTask task = *store->taskById(u"t"_s);
    EXPECT_EQ(task.title, u"旧"_s);
    EXPECT_EQ(task.date, todayKey);
    EXPECT_TRUE(task.start.isEmpty());
    EXPECT_EQ(task.end, u"10:00"_s);
    EXPECT_TRUE(task.note.isEmpty());
    EXPECT_EQ(task.remindBefore, 0);
    EXPECT_EQ(task.updatedAt, now());

    // An empty date that is given takes the task off its day and makes it one of the week's tasks.
    store->updateTask(u"t"_s, u"记"_s, {.title = u"新"_s, .date = QString()});
    // The variable holds a copy, so it has to be read again to see the second update.
    task = *store->taskById(u"t"_s);
    EXPECT_EQ(task.title, u"新"_s);
    EXPECT_TRUE(task.date.isEmpty());
    EXPECT_EQ(task.note, u"记"_s);
}

TEST_F(TaskOps, TickingDropsDoneDatesOlderThanFourHundredDays)
{
    PlanTask daily = dailyTask(u"d"_s, u"2022-01-01"_s);
    // 400 days before 2024-03-05 is 2023-01-30, the oldest day that is kept; the day before it is
    // dropped.
    const QString exactly400 = dateKey(todayDate.addDays(-400));
    const QString older = dateKey(todayDate.addDays(-401));
    daily.doneDates = {older, exactly400, u"2024-03-01"_s};
    seed({daily});

    // The age counts from today, not from the day ticked. From 4 March the older date would be
    // exactly 400 days back and would stay.
    store->setTaskDoneOn(u"d"_s, QDate(2024, 3, 4), true);
    EXPECT_EQ(store->taskById(u"d"_s)->doneDates, (QStringList{exactly400, u"2024-03-01"_s, u"2024-03-04"_s}));
    // Unticking removes that one day and leaves the others.
    store->setTaskDoneOn(u"d"_s, QDate(2024, 3, 1), false);
    EXPECT_EQ(store->taskById(u"d"_s)->doneDates, (QStringList{exactly400, u"2024-03-04"_s}));

    seed({dayTask(u"once"_s)});
    store->setTaskDoneOn(u"once"_s, todayDate, true);
    // A task that does not repeat uses the done flag instead of a list of days.
    EXPECT_TRUE(store->taskById(u"once"_s)->done);
}

TEST_F(TaskOps, MoveToTodayTakesOnlyTasksOfThatDay)
{
    PlanTask daily = dailyTask(u"daily"_s, u"2024-03-01"_s);
    daily.doneDates = {u"2024-03-04"_s, u"2024-03-02"_s};
    seed({dayTask(u"yesterday"_s, 0, u"2024-03-04"_s), dayTask(u"older"_s, 0, u"2024-03-01"_s), daily});
    int& counted = countChanges();
    // The tasks meet different fates: the one dated 4 March moves, the one dated 1 March stays,
    // the unknown id is passed over, and the repeating task keeps its first day.
    store->moveTasksToToday({u"yesterday"_s, u"older"_s, u"daily"_s, u"missing"_s}, QDate(2024, 3, 4));
    // The whole batch is one change step, however many ids are passed.
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(store->taskById(u"yesterday"_s)->date, todayKey);
    EXPECT_EQ(store->taskById(u"older"_s)->date, u"2024-03-01"_s);
    EXPECT_EQ(store->taskById(u"daily"_s)->date, u"2024-03-01"_s);
    // The repeating task loses its tick for the day moved from, 4 March, and keeps the one for 2
    // March.
    EXPECT_EQ(store->taskById(u"daily"_s)->doneDates, (QStringList{u"2024-03-02"_s}));
}

TEST_F(TaskOps, DeletingAnUnknownTaskNotifiesButStampsNothing)
{
    seed({dayTask(u"a"_s)});
    const qint64 stamp = store->taskById(u"a"_s)->updatedAt;
    int& counted = countChanges();
    store->deleteTask(u"missing"_s);
    // The change step runs although nothing was found, so listeners are told; the checks below
    // show that it leaves no tombstone and no new stamp.
    EXPECT_EQ(counted, 1);
    EXPECT_TRUE(store->tombs().isEmpty());
    EXPECT_EQ(store->taskById(u"a"_s)->updatedAt, stamp);

    store->deleteTask(u"a"_s);
    EXPECT_FALSE(store->taskById(u"a"_s));
    // The clock has not moved since the deletion, so the tombstone's time equals now exactly.
    EXPECT_EQ(store->tombs().value(u"a"_s), now());

    // The other operations on an unknown id do nothing at all.
    store->archiveTask(u"missing"_s);
    store->restoreTask(u"missing"_s);
    store->setTaskStarred(u"missing"_s, true);
    store->updateTask(u"missing"_s, u"x"_s);
    store->moveTask(u"missing"_s, todayKey);
    store->setTaskDoneOn(u"missing"_s, todayDate, true);
    // The two deletions account for both notifications; the six calls above added none.
    EXPECT_EQ(counted, 2);
}

TEST_F(TaskOps, ArchivedTasksLeaveTheDayAndComeBack)
{
    seed({dayTask(u"a"_s)});
    // Archiving hides the task from its day but keeps it in the store, so it can be restored by
    // id.
    store->archiveTask(u"a"_s);
    EXPECT_TRUE(store->tasksOn(todayKey).isEmpty());
    store->restoreTask(u"a"_s);
    // A restored task can be moved like any other and shows up under its new day.
    store->moveTask(u"a"_s, u"2024-03-06"_s);
    EXPECT_EQ(idsOf(store->tasksOn(u"2024-03-06"_s)), (QStringList{u"a"_s}));
}

/*
 * Checks which unfinished tasks of past days are offered for today, how their line is worded and
 * what adding one does. The choice and the wording are tested on plain data through static
 * functions. The remaining tests put a FindOldTasksModel on a real store and watch its row
 * signals, since an open list has to change in place when a task is added or the day turns.
 */
#include "plan/find_old_tasks.h"

#include "data/app_store.h"
#include "support/memory_secret_store.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
PlanTask task(const QString& id, QString title, QString date, qint64 updatedAt = 0)
{
    // `updatedAt` decides between tasks of the same title and date, and orders different titles
    // that share a date. The default of 0 ranks behind the positive values used below.
    return PlanTask{.id = id, .updatedAt = updatedAt, .title = std::move(title), .date = std::move(date)};
}

QStringList idsOf(const QList<PlanTask>& tasks)
{
    QStringList ids;
    for (const PlanTask& t : tasks)
        ids.append(t.id);
    return ids;
}

} // namespace

TEST(FindOldTasks, OffersTheLatestOverdueUndoneOneOffTaskOfEachTitle)
{
    PlanTask done = task(u"done"_s, u"done"_s, u"2024-03-01"_s);
    done.done = true;
    PlanTask archived = task(u"archived"_s, u"archived"_s, u"2024-03-01"_s);
    archived.archived = true;
    PlanTask repeating = task(u"daily"_s, u"daily"_s, u"2024-03-01"_s);
    repeating.repeatMode = TaskRepeatMode::daily;
    // Neither repeating nor flagged done, but its own date is among its `doneDates`. That counts
    // as done too, so it must not be offered.
    PlanTask tickedOnItsDay = task(u"ticked"_s, u"ticked"_s, u"2024-03-01"_s);
    tickedOnItsDay.doneDates = {u"2024-03-01"_s};
    AppData data;
    // Four tasks share the title 跑步. run-3 loses by its earlier date, run-5-old by its update time
    // of 10 against 20, and run-4a only by standing before run-4b. Today's task is not overdue
    // yet, and one without a date never gets that far.
    data.tasks = {
        task(u"run-3"_s, u"跑步"_s, u"2024-03-03"_s),
        task(u"run-5-old"_s, u"跑步"_s, u"2024-03-04"_s, 10),
        task(u"run-4a"_s, u"跑步"_s, u"2024-03-04"_s, 20),
        task(u"run-4b"_s, u"跑步"_s, u"2024-03-04"_s, 20), // equal: the later in stored order wins
        task(u"read"_s, u"读书"_s, u"2024-03-02"_s, 5),
        task(u"call"_s, u"电话"_s, u"2024-03-02"_s, 9),
        task(u"today"_s, u"今天"_s, u"2024-03-05"_s),
        task(u"undated"_s, u"未定"_s, {}),
        done,
        archived,
        repeating,
        tickedOnItsDay,
    };
    // The latest date comes first, then the latest update: call (9) precedes read (5), both of
    // 2024-03-02.
    EXPECT_EQ(idsOf(FindOldTasksModel::candidates(data, QDate(2024, 3, 5))),
              (QStringList{u"run-4b"_s, u"call"_s, u"read"_s}));
}

TEST(FindOldTasks, SubtitleShowsTheDayAndTheStartTime)
{
    // The separator appears only when both parts do. A date that can't be parsed is dropped and
    // not shown raw, and the "no date" text is used only if there is no start either.
    const struct Case {
        const char* name;
        QString date;
        QString start;
        QString expected;
    } cases[] = {
        {"day and start", u"2024-03-05"_s, u"09:00"_s, u"3月5日 · 09:00"_s},
        {"day only", u"2024-12-25"_s, {}, u"12月25日"_s},
        {"unreadable day with a start", u"soon"_s, u"08:30"_s, u"08:30"_s},
        {"neither", {}, {}, u"未设日期"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanTask t = task(u"t"_s, u"t"_s, c.date);
        t.start = c.start;
        EXPECT_EQ(FindOldTasksModel::subtitle(t), c.expected);
    }
}

class FindOldTasksTest : public StoreFixture {
protected:
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
};

TEST_F(FindOldTasksTest, AddingCopiesTheTaskToTodayAndLeavesTheOldOneAsItWas)
{
    PlanTask old = task(u"old"_s, u"交房租"_s, u"2024-03-01"_s);
    old.start = u"09:00"_s;
    old.end = u"10:00"_s;
    old.remindBefore = 15;
    old.note = u"转账"_s;
    // Starred on purpose: the copy is expected to take over times, reminder and note, but not the
    // star.
    old.starred = true;
    store->mutableData().tasks = {old};
    store->_changed();

    FindOldTasksModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setStore(store.get());
    model.setSync(&sync);
    ASSERT_EQ(model.count(), 1);
    EXPECT_FALSE(model.data(model.index(0), FindOldTasksModel::AddedRole).toBool());

    // The row changes in place: a reset would throw the sheet back to its top.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy rowChanges(&model, &QAbstractItemModel::dataChanged);
    model.addToToday(u"old"_s);
    EXPECT_TRUE(resets.isEmpty());
    EXPECT_FALSE(rowChanges.isEmpty());
    const QList<PlanTask> todays = store->tasksOn(u"2024-03-05"_s);
    ASSERT_EQ(todays.size(), 1);
    const PlanTask& copy = todays.first();
    EXPECT_NE(copy.id, u"old"_s);
    EXPECT_EQ(copy.title, u"交房租"_s);
    EXPECT_EQ(copy.start, u"09:00"_s);
    EXPECT_EQ(copy.end, u"10:00"_s);
    EXPECT_EQ(copy.remindBefore, 15);
    EXPECT_EQ(copy.note, u"转账"_s);
    EXPECT_FALSE(copy.starred);
    EXPECT_FALSE(copy.done);
    EXPECT_EQ(store->taskById(u"old"_s)->date, u"2024-03-01"_s);

    // The line stays, marked as added.
    ASSERT_EQ(model.count(), 1);
    EXPECT_TRUE(model.data(model.index(0), FindOldTasksModel::AddedRole).toBool());
    // The added mark belongs to the model object and not to the stored task. A new model on the
    // same store offers the old task unmarked, although today's copy already exists.
    FindOldTasksModel reopened;
    reopened.setStore(store.get());
    EXPECT_FALSE(reopened.data(reopened.index(0), FindOldTasksModel::AddedRole).toBool());
}

// The sheet left open while the day turns keeps its lines in place and takes in what the day
// that was today left undone.
TEST_F(FindOldTasksTest, TheOpenSheetTakesInTheDayThatWasTodayOnceItTurns)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        days.startAt(turn.before);
        store->mutableData().tasks
            = {task(u"old"_s, u"交房租"_s, u"2024-03-01"_s), task(u"today"_s, u"买菜"_s, u"2024-03-05"_s)};
        store->_changed();
        FindOldTasksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setStore(store.get());
        // Only the task of 2024-03-01 is overdue; the other one is due today and has to wait for
        // the turn.
        ASSERT_EQ(model.count(), 1);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        turn.turn(days);

        // The turn makes the second task overdue. Having the later date it goes in above the old
        // line, so the model must insert a row at the top instead of reloading.
        ASSERT_EQ(model.count(), 2);
        EXPECT_EQ(model.data(model.index(0), FindOldTasksModel::IdRole).toString(), u"today"_s);
        EXPECT_EQ(model.data(model.index(1), FindOldTasksModel::IdRole).toString(), u"old"_s);
        EXPECT_TRUE(resets.isEmpty());
    }
}

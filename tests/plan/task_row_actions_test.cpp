/*
 * Exercises the actions of one task row against a store: ticking with an undo toast, starring with
 * haptic taps, and a two-step archive or delete. Tests get a row from the fixture, act on it, then
 * read the task back from the store by id, so the assertions judge stored data. A removal is begun
 * first and then either finished or cut short by destroying the row, and the event loop runs
 * before the store is checked. The last test covers the row registry alone, with plain QObjects as
 * rows.
 */
#include "plan/task_row_actions.h"
#include "plan/task_row_registry.h"

#include "support/manual_timers.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "components/top_toast.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
const QDate shownDay(2024, 3, 5);

class TaskRowTest : public StoreFixture {
protected:
    TaskRowTest()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        // Written straight into the store's data, so _changed() has to be called by hand
        // afterwards. On 2024-03-05 both tasks are still open: the daily one is ticked for the 4th
        // only.
        store->mutableData().tasks = {
            PlanTask{.id = u"once"_s, .title = u"买菜"_s, .date = u"2024-03-05"_s},
            PlanTask{.id = u"daily"_s,
                     .title = u"跑步"_s,
                     .date = u"2024-03-01"_s,
                     .repeatMode = TaskRepeatMode::daily,
                     .doneDates = {u"2024-03-04"_s}},
        };
        store->_changed();
    }
    // The current toast is a pointer to a member. This body runs before the members are destroyed,
    // so no later code finds a dead toast there.
    ~TaskRowTest() override { TopToast::setCurrent(nullptr); }

    // The caller owns the row and decides when it dies, which the test of dropped rows depends on.
    std::unique_ptr<TaskRowActions> rowFor(const QString& id, const QString& dayKey = u"2024-03-05"_s)
    {
        auto row = std::make_unique<TaskRowActions>();
        row->setStore(store.get());
        row->setTaskId(id);
        row->setDayKey(dayKey);
        return row;
    }

    // An unknown id gives a default task, so a false flag alone does not prove that a task exists.
    // Tests of deletion ask taskById() for has_value() instead.
    [[nodiscard]] PlanTask stored(const QString& id) const { return store->taskById(id).value_or(PlanTask{}); }

    RecordingHaptics haptics;
    // Declared before the toast, which is built on these timers and must be destroyed before them.
    ManualTimers timers;
    TopToast toast{timers};
};

} // namespace

TEST_F(TaskRowTest, TickShowsTheToastWhoseActionTakesBackJustThatDay)
{
    struct Case {
        const char* name;
        QString id;
        QString message;
    };
    const Case cases[] = {
        {"one-off task", u"once"_s, u"「买菜」已完成"_s},
        {"repeating task", u"daily"_s, u"「跑步」已完成"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = rowFor(c.id);
        EXPECT_TRUE(row->setDone(true));
        EXPECT_TRUE(stored(c.id).isDoneOn(shownDay));
        // Stops the test here if no toast came up, since the steps below read it and tap its
        // action.
        ASSERT_TRUE(toast.shown());
        EXPECT_EQ(toast.text(), c.message);
        EXPECT_EQ(toast.actionLabel(), u"取消打勾"_s);

        toast.tapAction();
        EXPECT_FALSE(stored(c.id).isDoneOn(shownDay));
    }
    // The repeating task keeps the tick of the day before.
    EXPECT_EQ(stored(u"daily"_s).doneDates, (QStringList{u"2024-03-04"_s}));
}

// The undo names the task by id: edits made after the tick survive it, and a task deleted
// meanwhile is not brought back.
TEST_F(TaskRowTest, UndoRestoresByIdWhateverHappenedToTheTaskMeanwhile)
{
    const auto row = rowFor(u"once"_s);
    row->setDone(true);
    store->updateTask(u"once"_s, u"记得带袋子"_s, {.title = u"买菜和水果"_s});
    toast.tapAction();
    const PlanTask task = stored(u"once"_s);
    EXPECT_FALSE(task.done);
    EXPECT_EQ(task.title, u"买菜和水果"_s);
    EXPECT_EQ(task.note, u"记得带袋子"_s);

    // The second tick offers a new undo, whose task is gone by the time it is tapped.
    row->setDone(true);
    store->deleteTask(u"once"_s);
    toast.tapAction();
    EXPECT_FALSE(store->taskById(u"once"_s).has_value());
}

TEST_F(TaskRowTest, UntickGivesALightTapAndNoToast)
{
    // The row stands on the 4th, the one day the seed has ticked, so there is a tick to take away.
    const auto row = rowFor(u"daily"_s, u"2024-03-04"_s);
    EXPECT_FALSE(row->setDone(false));
    EXPECT_FALSE(stored(u"daily"_s).isDoneOn(QDate(2024, 3, 4)));
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"light"}));
}

TEST_F(TaskRowTest, StarringTapsMediumAndUnstarringLight)
{
    const auto row = rowFor(u"once"_s);
    EXPECT_TRUE(row->toggleStar());
    EXPECT_TRUE(stored(u"once"_s).starred);
    EXPECT_FALSE(row->toggleStar());
    EXPECT_FALSE(stored(u"once"_s).starred);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"medium", "light"}));
}

TEST_F(TaskRowTest, ArchiveAndDeleteHappenOnceAfterTheAnimation)
{
    struct Case {
        const char* name;
        QString id;
        bool archive;
    };
    const Case cases[] = {{"archive", u"once"_s, true}, {"delete", u"daily"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& id = c.id;
        const auto row = rowFor(id);
        int changes = 0;
        // The lambda holds a reference to the local counter, so the connection is cut at the end
        // of each pass, before the counter goes out of scope.
        const auto counter = QObject::connect(store.get(), &AppStore::changed, [&changes] { ++changes; });

        EXPECT_TRUE(c.archive ? row->beginArchive() : row->beginDelete());
        EXPECT_TRUE(row->busy());
        // While a removal is pending, a second one of either kind is refused, and the store has
        // not changed yet.
        EXPECT_FALSE(row->beginArchive());
        EXPECT_FALSE(row->beginDelete());
        EXPECT_FALSE(row->setDone(true)); // busy rows ignore the tick
        EXPECT_EQ(changes, 0);

        row->finishRemoval();
        // The repeated call must add nothing: the counter below still has to read 1.
        row->finishRemoval();
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(row->busy());
        if (c.archive) {
            EXPECT_TRUE(stored(id).archived);
        } else {
            EXPECT_FALSE(store->taskById(id).has_value());
        }
        QObject::disconnect(counter);
    }
}

TEST_F(TaskRowTest, ARowDroppedDuringItsAnimationStillCompletesTheRemoval)
{
    // The temporary pointer dies at the end of the statement, so the row is destroyed in
    // mid-removal without finishRemoval() being called.
    rowFor(u"once"_s)->beginDelete();
    rowFor(u"daily"_s)->beginArchive();
    auto untouched = rowFor(u"once"_s);
    untouched.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->taskById(u"once"_s).has_value());
    EXPECT_TRUE(stored(u"daily"_s).archived);
}

TEST_F(TaskRowTest, AnotherTaskEndsTheBusyState)
{
    const auto row = rowFor(u"once"_s);
    row->beginArchive();
    // Giving the row another task drops the pending archive instead of completing it, unlike
    // destroying the row.
    row->setTaskId(u"daily"_s);
    EXPECT_FALSE(row->busy());
    QCoreApplication::processEvents();
    EXPECT_FALSE(stored(u"once"_s).archived);
}

TEST(TaskRowRegistryTest, RowsAreFoundByKeyAndRemoveOnlyTheirOwnEntry)
{
    TaskRowRegistry registry;
    EXPECT_EQ(TaskRowRegistry::keyFor(u"day"_s, u"2024-03-05"_s, u"t1"_s), u"day-2024-03-05-t1"_s);
    // The first part of the key keeps rows apart when the same task is shown for the same day in
    // two places.
    EXPECT_NE(TaskRowRegistry::keyFor(u"day"_s, u"2024-03-05"_s, u"t1"_s),
              TaskRowRegistry::keyFor(u"section"_s, u"2024-03-05"_s, u"t1"_s));

    const QString key = TaskRowRegistry::keyFor(u"day"_s, u"2024-03-05"_s, u"t1"_s);
    QObject first;
    auto second = std::make_unique<QObject>();
    registry.add(key, &first);
    registry.add(key, second.get());
    registry.remove(key, &first); // the older row goes after the newer one took the key
    EXPECT_EQ(registry.find(key), second.get());
    // The row dies without being removed from the registry; its key must then give null, not a
    // stale pointer.
    second.reset();
    EXPECT_EQ(registry.find(key), nullptr);
    EXPECT_EQ(registry.find(u"day-2024-03-05-none"_s), nullptr);

    // A row moved to another day is found under its new key only.
    const QString nextDay = TaskRowRegistry::keyFor(u"day"_s, u"2024-03-06"_s, u"t1"_s);
    registry.add(key, &first);
    registry.add(nextDay, &first);
    EXPECT_EQ(registry.find(nextDay), &first);
    EXPECT_EQ(registry.find(key), nullptr);
}

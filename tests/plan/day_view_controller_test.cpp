/*
 * Drives a DayViewController against a real store and sync service, and checks the rows, sections,
 * pill actions and reorder mode it derives from them. The fixture hands over store, sync and day
 * once; the tests then change the store, the partner, the filter or the day and read the
 * controller in the very next statements, so it has to be up to date as soon as a change returns.
 * Own tasks form a single list with the undone rows first, and undoneCount() is the border between
 * the two parts. A fatal model tester watches that list for the whole life of the fixture.
 */
#include "plan/day_view_controller.h"

#include "data/app_store.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/recording_haptics.h"
#include "support/store_fixture.h"
#include "sync/sync_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's clock stands on Tuesday 2024-03-05.
const QString todayKey = u"2024-03-05"_s;

// The id doubles as the title, so a failed list comparison names the tasks. Without a date the
// task falls on the fixture's today.
PlanTask task(const QString& id, QString date = todayKey)
{
    return PlanTask{.id = id, .title = id, .date = std::move(date)};
}

// Starts four days before the fixture's today, so it shows on 2024-03-04 and on 2024-03-05 alike.
// The one-off `done` flag stays clear: whether it is ticked on a given day depends on `doneDates`
// holding that day.
PlanTask daily(const QString& id, QStringList doneDates = {})
{
    return PlanTask{.id = id,
                    .title = id,
                    .date = u"2024-03-01"_s,
                    .repeatMode = TaskRepeatMode::daily,
                    .doneDates = std::move(doneDates)};
}

class DayViewTest : public StoreFixture {
protected:
    DayViewTest()
    {
        day.setStore(store.get());
        day.setSync(&sync);
        day.setDayKey(todayKey);
    }

    // Replaces the whole task list, so a second call drops what the first one put there. The data
    // is assigned directly instead of through a store operation, hence the explicit _changed() to
    // announce it.
    void seed(QList<PlanTask> tasks)
    {
        store->mutableData().tasks = std::move(tasks);
        store->_changed();
    }

    // Paired with a partner whose shared document holds these tasks.
    void pair(QList<PlanTask> partnerTasks, const QString& name = u"小雨"_s)
    {
        pairWith(sync, {.tasks = std::move(partnerTasks)}, name);
    }

    // Cuts the one list at undoneCount(): rows [b, c, a] with a count of 2 give [b, c] here and
    // [a] in doneIds(). Both first() and sliced() require a count between 0 and the list's size.
    [[nodiscard]] QStringList undoneIds() { return day.ownTasks()->ids().first(day.undoneCount()); }
    [[nodiscard]] QStringList doneIds() { return day.ownTasks()->ids().sliced(day.undoneCount()); }

    // The declaration order matters: `sync` takes a reference to `secrets`, `day` holds a pointer
    // to `sync`, and `ownTester` is built on a model that `day` provides. Destruction runs the
    // other way, so each one goes before what it depends on.
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    DayViewController day;
    QAbstractItemModelTester ownTester{day.ownTasks(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(DayViewTest, OwnTasksOfTheDaySplitIntoUndoneAndDoneInTheStoreOrder)
{
    PlanTask late = task(u"late"_s);
    late.start = u"18:00"_s;
    PlanTask starred = task(u"starred"_s);
    starred.starred = true;
    PlanTask ticked = task(u"ticked"_s);
    ticked.done = true;
    PlanTask archived = task(u"archived"_s);
    archived.archived = true;
    seed({late, task(u"other-day"_s, u"2024-03-06"_s), starred, ticked, archived, daily(u"daily-ticked"_s, {todayKey}),
          daily(u"daily-open"_s, {u"2024-03-04"_s})});

    // The star beats the start time, and a task with a start comes before one without. daily-open
    // was ticked on 2024-03-04 only, so on the 5th it is still undone. The archived task and the
    // one of the 6th appear in neither part.
    EXPECT_EQ(undoneIds(), (QStringList{u"starred"_s, u"late"_s, u"daily-open"_s}));
    EXPECT_EQ(doneIds(), (QStringList{u"ticked"_s, u"daily-ticked"_s}));
    EXPECT_TRUE(day.ownSectionShown());
    EXPECT_FALSE(day.emptyShown());
}

TEST_F(DayViewTest, RowsFollowTheStoreByMovingThemNotByResettingTheList)
{
    seed({task(u"a"_s), task(u"b"_s), task(u"c"_s)});
    ASSERT_EQ(undoneIds(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // The spies are made after the first fill, so they count only what the later changes cause.
    // They are never cleared, which is why the expected number of moves grows from 1 to 2 below.
    QSignalSpy resets(day.ownTasks(), &QAbstractItemModel::modelReset);
    QSignalSpy moves(day.ownTasks(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(day.ownTasks(), &QAbstractItemModel::dataChanged);

    store->setTaskStarred(u"c"_s, true);
    EXPECT_EQ(undoneIds(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    // c goes from row 2 to row 0, which is one move and not three. Its star has changed as well,
    // so at least one dataChanged has to come with it.
    EXPECT_EQ(moves.size(), 1);
    EXPECT_GE(changes.size(), 1);

    // The ticked task's row goes down to the done part, and stays the same row.
    QSignalSpy undoneCounts(&day, &DayViewController::undoneCountChanged);
    store->setTaskDoneOn(u"a"_s, QDate(2024, 3, 5), true);
    // From [c, a, b] the ticked a passes b and lands behind the border, giving [c, b] and [a]. The
    // count falls from 3 to 2 and is announced once.
    EXPECT_EQ(undoneIds(), (QStringList{u"c"_s, u"b"_s}));
    EXPECT_EQ(doneIds(), (QStringList{u"a"_s}));
    EXPECT_EQ(moves.size(), 2);
    EXPECT_EQ(undoneCounts.size(), 1);
    EXPECT_EQ(resets.size(), 0);

    // The undone count is also the index of the first done row, here 2.
    const QModelIndex first = day.ownTasks()->index(day.undoneCount());
    EXPECT_EQ(first.data(DayViewTaskModel::IdRole).toString(), u"a"_s);
    EXPECT_TRUE(first.data(DayViewTaskModel::DoneRole).toBool());
}

// A step is followed by the tasks it touched and those shown alone; after every kind of change the
// rows are the store's tasks of the day, equals still in the document's order, reached by the
// fewest rows moved, made or dropped: a row made afresh would cost its delegate.
TEST_F(DayViewTest, RowsFollowEachChangeAsTheWholeDayReadAgain)
{
    // Seeded once: the cases run in order on the same store, and each starts from what the one
    // before left. The third unticks the b ticked by the first, and the restore needs the c that
    // was archived just before it, so cases can't be reordered or dropped freely.
    seed({task(u"a"_s), task(u"b"_s), task(u"c"_s), task(u"other-day"_s, u"2024-03-06"_s), daily(u"daily"_s)});
    const struct Case {
        const char* name;
        // Runs between making the spies and reading them, so the three counts that follow cover
        // this change alone.
        std::function<void()> change;
        qsizetype moved;
        qsizetype made;
        qsizetype dropped;
    } cases[] = {
        {"a task between equals ticked", [&] { store->setTaskDoneOn(u"b"_s, QDate(2024, 3, 5), true); }, 1, 0, 0},
        {"a repeating task ticked", [&] { store->setTaskDoneOn(u"daily"_s, QDate(2024, 3, 5), true); }, 1, 0, 0},
        {"a task ticked again", [&] { store->setTaskDoneOn(u"b"_s, QDate(2024, 3, 5), false); }, 1, 0, 0},
        {"a task of another day moved here", [&] { store->moveTask(u"other-day"_s, todayKey); }, 0, 1, 0},
        {"a task moved away", [&] { store->moveTask(u"a"_s, u"2024-03-07"_s); }, 0, 0, 1},
        {"a task added", [&] { (void)store->addTask(todayKey, u"new"_s); }, 0, 1, 0},
        {"a task archived", [&] { store->archiveTask(u"c"_s); }, 0, 0, 1},
        {"an archived task restored", [&] { store->restoreTask(u"c"_s); }, 0, 1, 0},
        {"a task deleted", [&] { store->deleteTask(u"daily"_s); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = day.ownTasks()->ids();
        QSignalSpy moved(day.ownTasks(), &QAbstractItemModel::rowsMoved);
        QSignalSpy made(day.ownTasks(), &QAbstractItemModel::rowsInserted);
        QSignalSpy dropped(day.ownTasks(), &QAbstractItemModel::rowsRemoved);
        c.change();
        QStringList undone;
        QStringList done;
        // Builds the expected rows from the store itself: its tasks of the day are split by their
        // done state while keeping their relative order. The controller's list, updated step by
        // step, has to match this full reading.
        for (const PlanTask& shown : store->tasksOn(todayKey))
            (shown.isDoneOn(QDate(2024, 3, 5)) ? done : undone).append(shown.id);
        EXPECT_NE(undone + done, before); // the case changes the day
        EXPECT_EQ(undoneIds(), undone);
        EXPECT_EQ(doneIds(), done);
        EXPECT_EQ(moved.size(), c.moved);
        EXPECT_EQ(made.size(), c.made);
        EXPECT_EQ(dropped.size(), c.dropped);
        // The done flag of each row must agree with the border: with an undone count of 2, rows 0
        // and 1 read false and the rows from 2 on read true. A row that moved without refreshing
        // its data would fail here.
        for (int row = 0; row < day.ownTasks()->count(); ++row)
            EXPECT_EQ(day.ownTasks()->index(row).data(DayViewTaskModel::DoneRole).toBool(), row >= day.undoneCount());
    }
}

TEST_F(DayViewTest, FilterAndPairingDecideTheSectionsAndTheEmptyCard)
{
    struct Case {
        const char* name;
        bool ownTasks;
        bool paired;
        bool partnerTasks;
        PlanFilter::Value filter;
        bool own;
        bool partner;
        QString emptyTitle; // empty: no empty card
    };
    // A section shows when it has tasks and the filter does not exclude it; the card appears when
    // neither section shows. So "mine" with no own tasks brings up the card although the partner
    // has a task that day.
    const Case cases[] = {
        {"unpaired with tasks", true, false, false, PlanFilter::All, true, false, {}},
        {"unpaired without tasks", false, false, false, PlanFilter::All, false, false, u"这一天还没有安排"_s},
        {"paired, all", true, true, true, PlanFilter::All, true, true, {}},
        {"paired, mine", true, true, true, PlanFilter::Mine, true, false, {}},
        {"paired, ta", true, true, true, PlanFilter::Ta, false, true, {}},
        {"paired, ta, partner free", true, true, false, PlanFilter::Ta, false, false, u"TA 这一天还没有安排"_s},
        {"paired, mine, none of mine", false, true, true, PlanFilter::Mine, false, false, u"这一天还没有安排"_s},
        {"paired, all, only partner", false, true, true, PlanFilter::All, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.ownTasks ? QList<PlanTask>{task(u"mine"_s)} : QList<PlanTask>{});
        // `sync` outlives the loop's rounds, so the pairing of the previous case is undone first.
        // An unpaired case would otherwise depend on its place in the table.
        sync.status = CoupleStatus::unbound;
        sync.partner.reset();
        sync.notifyListeners();
        if (c.paired)
            pair(c.partnerTasks ? QList<PlanTask>{task(u"theirs"_s)} : QList<PlanTask>{});
        day.setFilter(c.filter);

        EXPECT_EQ(day.paired(), c.paired);
        EXPECT_EQ(day.ownSectionShown(), c.own);
        EXPECT_EQ(day.partnerSectionShown(), c.partner);
        EXPECT_EQ(day.emptyShown(), !c.emptyTitle.isEmpty());
        if (day.emptyShown()) {
            EXPECT_EQ(day.emptyTitle(), c.emptyTitle);
        }
    }
    // The last case leaves a visible partner task, so no card is up under either filter here. The
    // subtitle is chosen by the filter alone and can be read all the same.
    day.setFilter(PlanFilter::All);
    EXPECT_EQ(day.emptySubtitle(), u"点右下角「+」新建一件今天要做的事"_s);
    day.setFilter(PlanFilter::Ta);
    EXPECT_EQ(day.emptySubtitle(), u"点上面的筛选可以切回全部"_s);
}

TEST_F(DayViewTest, FilterLabelNamesThePartner)
{
    pair({}, u"小雨"_s);
    const std::pair<PlanFilter::Value, QString> labels[]
        = {{PlanFilter::All, u"全部"_s}, {PlanFilter::Mine, u"我的"_s}, {PlanFilter::Ta, u"小雨"_s}};
    for (const auto& [filter, label] : labels) {
        day.setFilter(filter);
        EXPECT_EQ(day.filterLabel(), label);
    }
    // Pairs again without a name while the filter still stands at Ta from the loop, so both the
    // label and the partner name have to fall back to "TA".
    pair({}, QString());
    EXPECT_EQ(day.filterLabel(), u"TA"_s);
    EXPECT_EQ(day.partnerName(), u"TA"_s);
}

TEST_F(DayViewTest, PartnerTasksGoUndoneFirstByTheirDoneStateOfTheDayThenStarThenStart)
{
    PlanTask evening = task(u"evening"_s);
    evening.start = u"19:00"_s;
    PlanTask morning = task(u"morning"_s);
    morning.start = u"07:30"_s;
    PlanTask starred = task(u"starred"_s);
    starred.starred = true;
    PlanTask ticked = task(u"ticked"_s);
    ticked.done = true;
    PlanTask archived = task(u"archived"_s);
    archived.archived = true;
    // A daily task ticked on the day counts as done there, although its one-off flag is clear.
    pair({evening, daily(u"daily-ticked"_s, {todayKey}), ticked, morning, starred, archived,
          task(u"tomorrow"_s, u"2024-03-06"_s)});

    // The star puts a task without a start before the one at 07:30. The two done tasks follow all
    // undone ones and stand as they do in the partner's document.
    EXPECT_EQ(day.partnerTasks()->ids(),
              (QStringList{u"starred"_s, u"morning"_s, u"evening"_s, u"daily-ticked"_s, u"ticked"_s}));
    EXPECT_TRUE(day.partnerTasks()->index(3).data(DayViewTaskModel::DoneRole).toBool());
}

TEST_F(DayViewTest, PartnerTasksStayHiddenUntilPairedWithTheirDocument)
{
    PartnerData partner;
    partner.data.tasks = {task(u"theirs"_s)};
    // Each half leaves out one of the two conditions: first the document is there but the status
    // is only waiting, then the status is bound but there is no document. paired() is true in the
    // second half, so it does not stand for a visible section.
    sync.partner = partner;
    sync.status = CoupleStatus::waiting;
    sync.notifyListeners();
    EXPECT_EQ(day.partnerTasks()->count(), 0);
    EXPECT_FALSE(day.partnerSectionShown());

    sync.status = CoupleStatus::bound;
    sync.partner.reset();
    sync.notifyListeners();
    EXPECT_TRUE(day.paired());
    EXPECT_FALSE(day.partnerSectionShown());
}

TEST_F(DayViewTest, PillOffersMoveToTodayOnlyForTasksOfAnotherDayThatDoNotRepeat)
{
    PlanTask starred = task(u"starred"_s, u"2024-03-04"_s);
    starred.starred = true;
    seed({starred, task(u"plain"_s, u"2024-03-04"_s), daily(u"daily"_s), task(u"today"_s)});
    // The shown day is now the one before today, so the task named "today" is not listed and the
    // rows are 0 to 2. Row 3 and row -1 are out of range and yield an empty list.
    day.setDayKey(u"2024-03-04"_s);
    ASSERT_EQ(undoneIds(), (QStringList{u"starred"_s, u"plain"_s, u"daily"_s}));

    EXPECT_EQ(day.pillActions(0), (QStringList{u"edit"_s, u"unstar"_s, u"moveToToday"_s, u"archive"_s, u"delete"_s}));
    EXPECT_EQ(day.pillActions(1), (QStringList{u"edit"_s, u"star"_s, u"moveToToday"_s, u"archive"_s, u"delete"_s}));
    EXPECT_EQ(day.pillActions(2), (QStringList{u"edit"_s, u"star"_s, u"archive"_s, u"delete"_s}));
    EXPECT_TRUE(day.pillActions(3).isEmpty());
    EXPECT_TRUE(day.pillActions(-1).isEmpty());

    // Today's own task is where the move would take it.
    day.setDayKey(todayKey);
    ASSERT_EQ(undoneIds(), (QStringList{u"daily"_s, u"today"_s}));
    EXPECT_EQ(day.pillActions(1), (QStringList{u"edit"_s, u"star"_s, u"archive"_s, u"delete"_s}));
}

TEST_F(DayViewTest, DragsAndArrowsReorderTheUndoneTasksOfTheDay)
{
    PlanTask ticked = task(u"ticked"_s);
    ticked.done = true;
    seed({task(u"a"_s), task(u"b"_s), task(u"c"_s), ticked});

    // The second argument is the row where the task ends up: a leaves row 0 and stands at row 2,
    // so [a, b, c] becomes [b, c, a]. move() instead takes an id and a step.
    day.reorder(0, 2);
    EXPECT_EQ(undoneIds(), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    day.move(u"b"_s, +1);
    EXPECT_EQ(undoneIds(), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    day.move(u"c"_s, -1); // already first
    EXPECT_EQ(undoneIds(), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    day.reorder(0, 3); // the done task is no place to go
    EXPECT_EQ(undoneIds(), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(doneIds(), (QStringList{u"ticked"_s}));
}

TEST_F(DayViewTest, ReorderModeNeedsTwoUndoneTasksAndEndsWithTheSectionOrTheDay)
{
    // Made before the first toggle, so that it can also show that a refused toggle gives no tap.
    RecordingHaptics haptics;
    PlanTask ticked = task(u"ticked"_s);
    ticked.done = true;
    seed({task(u"a"_s), ticked});
    // The list has two rows, but only one is undone, and only undone rows count towards the two
    // that are needed.
    EXPECT_FALSE(day.reorderEnabled());
    day.toggleReorderMode();
    EXPECT_FALSE(day.reorderMode());
    EXPECT_TRUE(haptics.taps.empty());

    seed({task(u"a"_s), task(u"b"_s), ticked});
    day.toggleReorderMode();
    EXPECT_TRUE(day.reorderMode());
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection"}));

    // Only b is left undone, which would be too few to enter the mode. The minimum applies on
    // entering; afterwards the mode lasts as long as the section does.
    store->setTaskDoneOn(u"a"_s, QDate(2024, 3, 5), true); // the section stays: the mode survives
    EXPECT_TRUE(day.reorderMode());
    seed({});
    EXPECT_FALSE(day.reorderMode());

    seed({task(u"a"_s), task(u"b"_s)});
    day.toggleReorderMode();
    day.setDayKey(u"2024-03-06"_s);
    EXPECT_FALSE(day.reorderMode());
}

// The day view shows the day the page gives it. When the day turns under it, its rows and an
// arrangement under way stay, and the day that was today is one its tasks can now be moved from.
TEST_F(DayViewTest, TheDayTurningKeepsTheRowsAndTheReorderAndOffersTheMoveToTheNewToday)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        // Each round moves the clock past the day, so it is set back before the tasks are seeded
        // again.
        days.startAt(turn.before);
        seed({task(u"a"_s), task(u"b"_s)});
        day.toggleReorderMode();
        ASSERT_TRUE(day.reorderMode());
        ASSERT_FALSE(day.pillActions(0).contains(u"moveToToday"_s));
        QSignalSpy resets(day.ownTasks(), &QAbstractItemModel::modelReset);
        QSignalSpy removals(day.ownTasks(), &QAbstractItemModel::rowsRemoved);

        turn.turn(days);

        EXPECT_EQ(day.dayKey(), todayKey);
        EXPECT_EQ(undoneIds(), (QStringList{u"a"_s, u"b"_s}));
        EXPECT_TRUE(resets.isEmpty());
        EXPECT_TRUE(removals.isEmpty());
        EXPECT_TRUE(day.reorderMode());
        // The shown day stays at 2024-03-05 but is no longer today, so the same row now offers the
        // move that it lacked before the turn.
        EXPECT_EQ(day.pillActions(0), (QStringList{u"edit"_s, u"star"_s, u"moveToToday"_s, u"archive"_s, u"delete"_s}));
        // Leaves the mode again. The controller is shared by the rounds, and the toggle at the
        // start of the next one would otherwise switch the mode off.
        day.toggleReorderMode();
    }
}

/*
 * Checks a week view made of a list of undated week tasks and a model of seven days, fed by the
 * user's store and a paired partner's tasks. Tests seed or pair, change something through the
 * store or the controller, and then read the result through model roles, id lists and counts.
 * Nothing asks the controller to refresh, so it has to follow the store by itself. Weekdays are
 * indexed from 0 for Monday to 6 for Sunday, and own lists hold their undone rows first, split
 * from the done ones by a separate undone count.
 */
#include "plan/week_view_controller.h"

#include "data/app_store.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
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

// The fixture's clock stands on Tuesday 2024-03-05; its week runs from Monday the 4th.
PlanTask task(const QString& id, QString date, bool done = false)
{
    // The id doubles as the title. An empty date makes the task a week task, listed outside the
    // seven days.
    return PlanTask{.id = id, .title = id, .date = std::move(date), .done = done};
}

PlanTask daily(const QString& id)
{
    // Starts on 1 March, before the shown week, so it occurs on all seven of its days.
    return PlanTask{.id = id, .title = id, .date = u"2024-03-01"_s, .repeatMode = TaskRepeatMode::daily};
}

// The undone part of a list that holds the undone tasks first, and its done part.
QStringList undoneIds(const DayViewTaskModel& tasks, int undoneCount) { return tasks.ids().first(undoneCount); }
// Both helpers need a count between 0 and the length of the list. With ids a, b and a count of 1,
// the undone part is a and the done part is b.
QStringList doneIds(const DayViewTaskModel& tasks, int undoneCount) { return tasks.ids().sliced(undoneCount); }

// What a week view shows, row by row: the week tasks, then each day with its counts, dots and
// own (undone, then done) and partner rows.
QStringList shownBy(WeekViewController& week)
{
    // Covers rows from "from" up to but not including "to"; a negative "to" means up to the end of
    // the list.
    const auto rows = [](const DayViewTaskModel& tasks, int from = 0, int to = -1) {
        QStringList rows;
        for (int row = from; row < (to < 0 ? tasks.count() : to); ++row) {
            const QModelIndex at = tasks.index(row);
            rows.append(u"%1 %2 %3"_s.arg(tasks.data(at, DayViewTaskModel::IdRole).toString(),
                                          tasks.data(at, DayViewTaskModel::TitleRole).toString(),
                                          tasks.data(at, DayViewTaskModel::DoneRole).toString()));
        }
        return rows.join(u", "_s);
    };
    const DayViewTaskModel& weekTasks = *week.weekTasks();
    QStringList shown{u"week: "_s + rows(weekTasks, 0, week.weekUndoneCount()) + u" | "_s
                      + rows(weekTasks, week.weekUndoneCount())};
    const WeekDayModel& days = *week.days();
    for (int weekday = 0; weekday < days.rowCount(); ++weekday) {
        const QModelIndex at = days.index(weekday);
        QStringList dots;
        for (const QVariant& dot : days.data(at, WeekDayModel::DotsRole).toList())
            dots.append(dot.toString());
        // The undone count cuts the own list in two, so a row on the wrong side of the cut changes
        // the text. A Wednesday with one open and one done own task and a done partner task starts
        // as "3月6日 2/3 [false true true]".
        shown.append(u"%1 %2/%3 [%4]: %5 | %6 | %7"_s.arg(
            days.data(at, WeekDayModel::TitleRole).toString(), days.data(at, WeekDayModel::DoneCountRole).toString(),
            days.data(at, WeekDayModel::TotalCountRole).toString(), dots.join(u' '),
            rows(days.ownTasks(weekday), 0, days.undoneCount(weekday)),
            rows(days.ownTasks(weekday), days.undoneCount(weekday)), rows(days.partnerTasks(weekday))));
    }
    return shown;
}

class WeekViewTest : public StoreFixture {
protected:
    WeekViewTest()
    {
        week.setStore(store.get());
        week.setSync(&sync);
        // A Thursday on purpose: any day may be given, and the controller takes the Monday of its
        // week, here 2024-03-04.
        week.setWeekStartKey(u"2024-03-07"_s);
    }

    // Replaces the whole task list, so seeding again within a test discards the earlier tasks. The
    // direct write needs the _changed() call after it.
    void seed(QList<PlanTask> tasks)
    {
        store->mutableData().tasks = std::move(tasks);
        store->_changed();
    }

    void pair(QList<PlanTask> partnerTasks) { pairWith(sync, {.tasks = std::move(partnerTasks)}); }

    // Gives the day keys from Monday to Sunday. A day counts as soon as either side has a task on
    // it, within what the filter lets through.
    [[nodiscard]] QStringList daysWithTasks() const
    {
        QStringList days;
        for (int weekday = 0; weekday < 7; ++weekday) {
            if (week.days()->hasTasks(weekday))
                days.append(week.days()->data(week.days()->index(weekday), WeekDayModel::DayKeyRole).toString());
        }
        return days;
    }

    [[nodiscard]] QVariant day(int weekday, WeekDayModel::Role role) const
    {
        return week.days()->data(week.days()->index(weekday), role);
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    // Declared after the sync service, and so destroyed before it, because it is handed a pointer
    // to it. It is mutable so that the const helpers above can call days().
    mutable WeekViewController week;
    // Watches the day model during each test of this fixture and aborts on a breach of the item
    // model contract, such as a row change that is announced wrongly. It needs the controller to
    // exist first.
    QAbstractItemModelTester tester{week.days(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(WeekViewTest, AnEmptyWeekShowsTheWeekSectionAndNoRail)
{
    // These dates lie just outside the week on both sides: the Monday after it and the Sunday
    // before it.
    seed({task(u"next-week"_s, u"2024-03-11"_s), task(u"last-sunday"_s, u"2024-03-03"_s)});
    EXPECT_EQ(week.weekStartKey(), u"2024-03-04"_s);
    EXPECT_TRUE(week.weekSectionShown());
    EXPECT_EQ(week.weekTasks()->count(), 0);
    EXPECT_FALSE(week.railShown());
    EXPECT_TRUE(daysWithTasks().isEmpty());
}

TEST_F(WeekViewTest, DaysCountTheirOwnAndPartnerTasksAndShowThemAsDots)
{
    seed({task(u"a"_s, u"2024-03-06"_s), task(u"b"_s, u"2024-03-06"_s, true), task(u"undated"_s, {}),
          task(u"done-undated"_s, {}, true)});
    pair({task(u"p"_s, u"2024-03-06"_s, true), task(u"p-fri"_s, u"2024-03-08"_s)});

    EXPECT_EQ(daysWithTasks(), (QStringList{u"2024-03-06"_s, u"2024-03-08"_s}));
    EXPECT_TRUE(week.railShown());
    // Partner tasks count too: b and p are done, and a, b and p make the total of 3.
    EXPECT_EQ(day(2, WeekDayModel::DoneCountRole).toInt(), 2);
    EXPECT_EQ(day(2, WeekDayModel::TotalCountRole).toInt(), 3);
    // Own tasks in the store's order (undone first), then the partner's.
    EXPECT_EQ(day(2, WeekDayModel::DotsRole).toList(), (QVariantList{false, true, true}));
    EXPECT_EQ(undoneIds(week.days()->ownTasks(2), week.days()->undoneCount(2)), QStringList{u"a"_s});
    EXPECT_EQ(doneIds(week.days()->ownTasks(2), week.days()->undoneCount(2)), QStringList{u"b"_s});
    EXPECT_EQ(week.days()->partnerTasks(2).ids(), QStringList{u"p"_s});
    EXPECT_EQ(day(2, WeekDayModel::TitleRole).toString(), u"3月6日"_s);
    EXPECT_EQ(day(1, WeekDayModel::TitleRole).toString(), u"3月5日 · 今天"_s);
    EXPECT_TRUE(day(1, WeekDayModel::TodayRole).toBool());
    // Undated tasks appear in the week list only; they add neither a day nor a dot.
    EXPECT_EQ(undoneIds(*week.weekTasks(), week.weekUndoneCount()), QStringList{u"undated"_s});
    EXPECT_EQ(doneIds(*week.weekTasks(), week.weekUndoneCount()), QStringList{u"done-undated"_s});
}

TEST_F(WeekViewTest, RowsFollowEachChangeAsTheWholeWeekReadAgain)
{
    seed({task(u"a"_s, u"2024-03-06"_s), task(u"b"_s, u"2024-03-06"_s), task(u"d"_s, u"2024-03-06"_s),
          task(u"c"_s, u"2024-03-08"_s), task(u"w1"_s, {}), task(u"w2"_s, {}), daily(u"daily"_s),
          task(u"next-week"_s, u"2024-03-12"_s)});
    pair({task(u"p"_s, u"2024-03-06"_s)});
    const QDate wednesday(2024, 3, 6);
    // The cases run in order on one store, and each starts from what the ones before it left
    // behind. The restore, for instance, needs the archive just before it, so reordering or
    // removing a case can break later ones.
    const struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a day task ticked", [&] { store->setTaskDoneOn(u"b"_s, wednesday, true); }},
        {"a repeating task ticked on one day", [&] { store->setTaskDoneOn(u"daily"_s, QDate(2024, 3, 7), true); }},
        {"a week task ticked", [&] { store->setTaskDoneOn(u"w2"_s, QDate(2024, 3, 5), true); }},
        {"a task renamed", [&] { store->updateTask(u"a"_s, {}, {.title = u"renamed"_s}); }},
        {"a task starred", [&] { store->setTaskStarred(u"d"_s, true, wednesday); }},
        {"a task moved up its day", [&] { store->moveTaskUpDown(u"2024-03-06"_s, u"a"_s, -1); }},
        {"a task moved to another day of the week", [&] { store->moveTask(u"a"_s, u"2024-03-09"_s); }},
        {"a task of another week moved in", [&] { store->moveTask(u"next-week"_s, u"2024-03-10"_s); }},
        {"a task moved out of the week", [&] { store->moveTask(u"c"_s, u"2024-03-20"_s); }},
        {"a day task added", [&] { (void)store->addTask(u"2024-03-07"_s, u"new"_s); }},
        {"a week task added", [&] { (void)store->addTask({}, u"new week"_s); }},
        {"a day task made a week task", [&] { store->updateTask(u"d"_s, {}, {.date = QString()}); }},
        {"a week task given a day", [&] { store->updateTask(u"w1"_s, {}, {.date = u"2024-03-04"_s}); }},
        {"a task archived", [&] { store->archiveTask(u"b"_s); }},
        {"an archived task restored", [&] { store->restoreTask(u"b"_s); }},
        {"a repeating task deleted", [&] { store->deleteTask(u"daily"_s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the change, to prove afterwards that the case had a visible effect.
        const QStringList before = shownBy(week);
        c.change();
        // A new controller reads everything from scratch and serves as the reference for the one
        // that was updated step by step. It gets no week start, so the comparison also relies on a
        // controller opening on the week of the clock.
        WeekViewController whole;
        whole.setStore(store.get());
        whole.setSync(&sync);
        // Without this check, a case that changes nothing would pass the comparison below and
        // prove nothing.
        EXPECT_NE(shownBy(week), before); // the case changes the week
        EXPECT_EQ(shownBy(week), shownBy(whole));
    }
}

// A tick and its undo move the row between the undone and the done part of its list, so its
// delegate stays (and plays the tick) instead of being made anew in another list.
TEST_F(WeekViewTest, ATickMovesItsRowWithinItsList)
{
    seed({task(u"a"_s, u"2024-03-06"_s), task(u"b"_s, u"2024-03-06"_s), task(u"w1"_s, {}), task(u"w2"_s, {})});
    const struct Case {
        const char* name;
        QString id;
        QDate day;
        // The same list object is watched over both toggles, so the controller must keep its
        // models and not replace them on a change.
        const DayViewTaskModel* list;
        // A function and not a number, because the count has to be read anew after each toggle.
        std::function<int()> undoneCount;
    } cases[] = {
        {"a day task", u"a"_s, QDate(2024, 3, 6), &week.days()->ownTasks(2),
         [&] { return week.days()->undoneCount(2); }},
        {"a week task", u"w1"_s, QDate(2024, 3, 5), week.weekTasks(), [&] { return week.weekUndoneCount(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy removed(c.list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(c.list, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(c.list, &QAbstractItemModel::rowsMoved);
        for (const bool done : {true, false}) {
            store->setTaskDoneOn(c.id, c.day, done);
            // With a and b both open, ticking a gives the order b, a: a is at index 1 and one
            // undone task is left. Undoing it puts a back at index 0 with two undone.
            EXPECT_EQ(c.list->ids().indexOf(c.id), done ? 1 : 0);
            EXPECT_EQ(c.undoneCount(), done ? 1 : 2);
        }
        // One move for the tick and one for its undo. A removal with a new insertion would give
        // the same order but fail here.
        EXPECT_EQ(moved.size(), 2);
        EXPECT_EQ(removed.size() + inserted.size(), 0);
    }
}

TEST_F(WeekViewTest, AChangeTellsOnlyTheDaysItTouches)
{
    seed({task(u"a"_s, u"2024-03-06"_s), task(u"c"_s, u"2024-03-08"_s), task(u"next-week"_s, u"2024-03-12"_s)});
    QSignalSpy told(week.days(), &QAbstractItemModel::dataChanged);
    const struct Case {
        const char* name;
        std::function<void()> change;
        // The rows that must be announced, in the order in which the signals arrive. It is empty
        // where the change touches no day of the shown week.
        QList<int> weekdays;
    } cases[] = {
        {"a tick on Wednesday", [&] { store->setTaskDoneOn(u"a"_s, QDate(2024, 3, 6), true); }, {2}},
        {"a move from Wednesday to Friday", [&] { store->moveTask(u"a"_s, u"2024-03-08"_s); }, {2, 4}},
        {"a move from Friday to Sunday", [&] { store->moveTask(u"c"_s, u"2024-03-10"_s); }, {4, 6}},
        {"a task of another week renamed", [&] { store->updateTask(u"next-week"_s, {}, {.title = u"x"_s}); }, {}},
        {"a week task added", [&] { (void)store->addTask({}, u"w"_s); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the signals of the seeding and of earlier cases, so that only this change is
        // counted.
        told.clear();
        c.change();
        QList<int> weekdays;
        for (const QList<QVariant>& signal : told) {
            // Spells out each announced range row by row. A single signal for rows 2 to 4 would
            // give 2, 3, 4 and fail where 2, 4 is expected, and a day announced twice would be
            // listed twice.
            for (int weekday = signal.at(0).toModelIndex().row(); weekday <= signal.at(1).toModelIndex().row();
                 ++weekday)
                weekdays.append(weekday);
        }
        EXPECT_EQ(weekdays, c.weekdays);
    }
}

// Done undated tasks stay with the week they were done in; another week says which it is.
TEST_F(WeekViewTest, AnotherWeekNamesItselfAndShowsOnlyWhatWasDoneInIt)
{
    // The clock stands in February while the done task is seeded, which ties it to the week of 12
    // to 18 February. It is back in March before the open task is added.
    clock.clock().setNow(shanghaiTime(2024, 2, 14, 9));
    seed({task(u"done-in-february"_s, {}, true)});
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 12));
    const QString open = store->addTask({}, u"open"_s).id;

    struct Case {
        QString anyDay;
        QString title;
        QStringList undone;
        QStringList done;
    };
    // The open task is expected in the current week only. The last case crosses the turn of the
    // year: 2024-12-31 is a Tuesday, so its week runs from 30 December to 5 January.
    const Case cases[] = {
        {u"2024-03-07"_s, u"本周计划"_s, {open}, {}},
        {u"2024-02-15"_s, u"2月12日 – 2月18日"_s, {}, {u"done-in-february"_s}},
        {u"2024-03-16"_s, u"3月11日 – 3月17日"_s, {}, {}},
        {u"2024-12-31"_s, u"12月30日 – 1月5日"_s, {}, {}},
    };
    for (const Case& c : cases) {
        week.setWeekStartKey(c.anyDay);
        EXPECT_EQ(week.weekTitle(), c.title) << c.anyDay.toStdString();
        EXPECT_EQ(undoneIds(*week.weekTasks(), week.weekUndoneCount()), c.undone) << c.anyDay.toStdString();
        EXPECT_EQ(doneIds(*week.weekTasks(), week.weekUndoneCount()), c.done) << c.anyDay.toStdString();
    }
}

TEST_F(WeekViewTest, TheFilterPicksWhoseTasksTheWeekShowsWhilePaired)
{
    seed({task(u"mine-mon"_s, u"2024-03-04"_s), task(u"undated"_s, {})});
    pair({task(u"theirs-sun"_s, u"2024-03-10"_s)});
    const struct Case {
        const char* name;
        PlanFilter::Value filter;
        // The week section holds own tasks only, so it is hidden when just the partner's are
        // shown.
        bool weekSection;
        QStringList days;
    } cases[] = {
        {"all", PlanFilter::All, true, {u"2024-03-04"_s, u"2024-03-10"_s}},
        {"mine", PlanFilter::Mine, true, {u"2024-03-04"_s}},
        {"theirs", PlanFilter::Ta, false, {u"2024-03-10"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        week.setFilter(c.filter);
        EXPECT_EQ(week.weekSectionShown(), c.weekSection);
        EXPECT_EQ(daysWithTasks(), c.days);
        // The task on Sunday is the partner's, so it must not enter the undone count of the own
        // list under any filter.
        EXPECT_EQ(week.days()->undoneCount(6), 0);
    }
    // The loop ends with the partner's filter still set, and this is the label for it.
    EXPECT_EQ(week.filterLabel(), u"小雨"_s);
}

TEST_F(WeekViewTest, PartnerTasksKeepTheirDocumentOrderAndArchivedOnesAreLeftOut)
{
    PlanTask archived = task(u"p-archived"_s, u"2024-03-05"_s);
    archived.archived = true;
    PlanTask starred = task(u"p-starred"_s, u"2024-03-05"_s);
    starred.starred = true;
    pair({task(u"p-done"_s, u"2024-03-05"_s, true), archived, starred});
    // The done task stays ahead of the open one: partner lists are not sorted undone first as own
    // lists are, so no undone count applies to them.
    EXPECT_EQ(week.days()->partnerTasks(1).ids(), (QStringList{u"p-done"_s, u"p-starred"_s}));
}

TEST_F(WeekViewTest, MoreThanEightTasksShowAsProgressInsteadOfDots)
{
    // The two sides of the limit: eight tasks give eight dots, nine give none. The done and total
    // counts stay correct in both cases, as the progress display needs them.
    for (const int count : {8, 9}) {
        SCOPED_TRACE(count);
        QList<PlanTask> tasks;
        for (int i = 0; i < count; ++i)
            tasks.append(task(u"t%1"_s.arg(i), u"2024-03-09"_s, i == 0));
        seed(tasks);
        EXPECT_EQ(day(5, WeekDayModel::DotsRole).toList().size(), count <= 8 ? count : 0);
        EXPECT_EQ(day(5, WeekDayModel::DoneCountRole).toInt(), 1);
        EXPECT_EQ(day(5, WeekDayModel::TotalCountRole).toInt(), count);
    }
}

TEST_F(WeekViewTest, ARepeatingTaskIsListedOnEveryDayWithItsOwnDoneState)
{
    seed({PlanTask{.id = u"daily"_s,
                   .title = u"daily"_s,
                   .date = u"2024-03-01"_s,
                   .repeatMode = TaskRepeatMode::daily,
                   .doneDates = {u"2024-03-06"_s}}});
    // The task starts before the week and has no tick except on the 6th, so each day lists it
    // while only index 2, Wednesday, counts it as done.
    EXPECT_EQ(daysWithTasks().size(), 7);
    for (int weekday = 0; weekday < 7; ++weekday) {
        SCOPED_TRACE(weekday);
        EXPECT_EQ(day(weekday, WeekDayModel::DoneCountRole).toInt(), weekday == 2 ? 1 : 0);
    }
    // Repeating tasks are never week tasks.
    EXPECT_EQ(week.weekTasks()->count(), 0);
}

// Seven distinct dates in the week of a change of the clocks.
TEST(WeekViewDays, AWeekThatChangesItsClocksHasSevenCalendarDays)
{
    // Clocks in Berlin go forward on Sunday 2026-03-29, which makes that day 23 hours long. Day
    // keys therefore have to come from calendar dates, not from adding 24 hours at a time. The
    // clock is set before the controller is made, and no store is needed to list the days.
    ScopedClock clock(QDateTime(QDate(2026, 3, 25), QTime(12, 0), QTimeZone("Europe/Berlin")));
    WeekViewController week;
    week.setWeekStartKey(u"2026-03-29"_s);
    QStringList keys;
    for (int weekday = 0; weekday < 7; ++weekday)
        keys.append(week.days()->data(week.days()->index(weekday), WeekDayModel::DayKeyRole).toString());
    EXPECT_EQ(keys, (QStringList{u"2026-03-23"_s, u"2026-03-24"_s, u"2026-03-25"_s, u"2026-03-26"_s, u"2026-03-27"_s,
                                 u"2026-03-28"_s, u"2026-03-29"_s}));
}

TEST_F(WeekViewTest, WeekTasksReorderOnlyWithTwoUndoneAndMoveInTheStore)
{
    seed({task(u"w1"_s, {}), task(u"w2"_s, {})});
    ASSERT_TRUE(week.reorderEnabled());
    week.toggleReorderMode();
    EXPECT_TRUE(week.reorderMode());
    // Takes the row at index 0 to index 1, while moveWeek() below names the task by id and gives a
    // step, -1 being one place up.
    week.reorderWeek(0, 1);
    EXPECT_EQ(week.weekTasks()->ids(), (QStringList{u"w2"_s, u"w1"_s}));
    week.moveWeek(u"w1"_s, -1);
    EXPECT_EQ(week.weekTasks()->ids(), (QStringList{u"w1"_s, u"w2"_s}));
    EXPECT_EQ(week.weekPillActions(0),
              (QStringList{u"edit"_s, u"star"_s, u"moveToToday"_s, u"archive"_s, u"delete"_s}));

    store->setTaskDoneOn(u"w2"_s, QDate(2024, 3, 5), true);
    // Ticking w2 leaves a single undone task, so there is nothing to reorder. The mode that was
    // switched on above must end by itself, without another toggle.
    EXPECT_FALSE(week.reorderEnabled());
    EXPECT_FALSE(week.reorderMode());
}

TEST_F(WeekViewTest, DayTasksReorderAmongTheUndoneOfThatDay)
{
    seed({task(u"a"_s, u"2024-03-08"_s), task(u"b"_s, u"2024-03-08"_s)});
    // The day is named by its key and the positions are counted within its undone tasks. The 8th
    // is a Friday, hence index 4 below.
    week.reorderDay(u"2024-03-08"_s, 0, 1);
    EXPECT_EQ(week.days()->ownTasks(4).ids(), (QStringList{u"b"_s, u"a"_s}));
}

TEST_F(WeekViewTest, TodaysDayMovesWithEachTurnOfTheDay)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        // Puts the clock back to the 5th for each kind of turn; the assertion after it makes sure
        // the controller has followed before the turn is tried.
        days.startAt(turn.before);
        ASSERT_EQ(day(1, WeekDayModel::TitleRole).toString(), u"3月5日 · 今天"_s) << turn.name;
        turn.turn(days);
        // Qt numbers weekdays from 1 for Monday to 7 for Sunday, the model from 0: a turn to
        // Wednesday the 6th gives 3 - 1 = 2. The index fits only while the new day lies in the
        // shown week, which itself stays in place.
        const int newToday = turn.after.dayOfWeek() - 1;
        EXPECT_EQ(day(1, WeekDayModel::TitleRole).toString(), u"3月5日"_s) << turn.name;
        EXPECT_FALSE(day(1, WeekDayModel::TodayRole).toBool()) << turn.name;
        EXPECT_TRUE(day(newToday, WeekDayModel::TodayRole).toBool()) << turn.name;
    }
}

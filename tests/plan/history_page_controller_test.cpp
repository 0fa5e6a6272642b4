/*
 * Checks how finished tasks turn into the history page. doneDays() collects them per day,
 * byMonth() groups those days, and the controller serves each entry under its key: a day key, or
 * "week" for tasks without a date. The tests replace the store's tasks, then ask a controller
 * attached to that store for entries, for the key to show, or for a copy to today, which it writes
 * back to the store.
 */
#include "plan/history_page_controller.h"

#include "support/store_fixture.h"
#include "util/dates.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// An empty date makes a week task, which belongs to no day.
PlanTask oneOff(const QString& id, const QString& date, bool done)
{
    return PlanTask{.id = id, .title = id, .date = date, .done = done};
}

// "month label: day key [task ids] ..." for each month, newest first.
QStringList outline(const QList<HistoryMonth>& months)
{
    // Flattens the nested months into one string each, so a single comparison covers labels, days
    // and tasks together with their order at every level.
    QStringList lines;
    for (const HistoryMonth& month : months) {
        QStringList days;
        for (const HistoryDay& day : month.days) {
            QStringList ids;
            for (const PlanTask& task : day.tasks)
                ids.append(task.id);
            days.append(dateKey(day.date) + u" ["_s + ids.join(u',') + u']');
        }
        lines.append(month.label + u": "_s + days.join(u' '));
    }
    return lines;
}

class HistoryModelTest : public StoreFixture {
protected:
    void setTasks(QList<PlanTask> tasks)
    {
        store->mutableData().tasks = std::move(tasks);
        store->_changed();
    }
};

} // namespace

// The fixture's clock stands on Tuesday 2024-03-05; 90 days back is 2023-12-06.
TEST_F(HistoryModelTest, DoneTasksOfTheNinetyDaysBeforeTodayGroupByMonthNewestFirst)
{
    // The done dates are out of order and include today. The task must appear once under each
    // earlier date, newest day first, and not under 2024-03-05.
    PlanTask daily{.id = u"daily"_s,
                   .title = u"晨跑"_s,
                   .date = u"2024-01-01"_s,
                   .repeatMode = TaskRepeatMode::daily,
                   .doneDates = {u"2024-03-04"_s, u"2024-03-02"_s, u"2024-03-01"_s, u"2024-03-05"_s}};
    PlanTask archived = oneOff(u"archived"_s, u"2024-03-03"_s, true);
    archived.archived = true;
    setTasks({
        oneOff(u"today"_s, u"2024-03-05"_s, true),
        oneOff(u"undone"_s, u"2024-03-04"_s, false),
        oneOff(u"feb"_s, u"2024-02-29"_s, true),
        oneOff(u"day90"_s, u"2023-12-06"_s, true),
        oneOff(u"day91"_s, u"2023-12-05"_s, true),
        oneOff(u"week"_s, QString(), true),
        archived,
        daily,
    });
    // Both ends of the range are tested: 2023-12-06 is in, while 2023-12-05 and today are out.
    // Undone, archived and undated tasks are left out as well. January has no line, although the
    // daily task began then, because a month without a finished task is not listed.
    EXPECT_EQ(outline(HistoryPageController::byMonth(HistoryPageController::doneDays(*store, today()))),
              (QStringList{u"2024年3月: 2024-03-04 [daily] 2024-03-02 [daily] 2024-03-01 [daily]"_s,
                           u"2024年2月: 2024-02-29 [feb]"_s, u"2023年12月: 2023-12-06 [day90]"_s}));
}

TEST_F(HistoryModelTest, DaysAreCalendarDaysAcrossTheClockChange)
{
    // Summer time began in Berlin at 02:00 on Sunday 2024-03-31: that day had 23 hours.
    const ScopedClock berlin(QDateTime(QDate(2024, 4, 1), QTime(0, 30), QTimeZone("Europe/Berlin")));
    // It is 00:30 on April 1st. Going back 24 hours from there gives 23:30 on Saturday, as Sunday
    // lacked an hour, so counting in hours would skip Sunday altogether. Stepping by calendar date
    // finds both days.
    setTasks({oneOff(u"sunday"_s, u"2024-03-31"_s, true), oneOff(u"saturday"_s, u"2024-03-30"_s, true)});
    HistoryPageController model;
    model.setStore(store.get());
    EXPECT_EQ(model.entry(u"2024-03-31"_s).value(u"title"_s).toString(), u"3月31日 星期日"_s);
    EXPECT_EQ(model.entry(u"2024-03-30"_s).value(u"title"_s).toString(), u"3月30日 星期六"_s);
}

TEST_F(HistoryModelTest, TheDetailPaneKeepsAListedChoiceElseShowsTheNewestEntry)
{
    struct Case {
        const char* name;
        QList<PlanTask> tasks;
        QString selected;
        QString shown;
    };
    const QList<PlanTask> twoDays{oneOff(u"a"_s, u"2024-03-04"_s, true), oneOff(u"b"_s, u"2024-03-01"_s, true)};
    QList<PlanTask> withWeek = twoDays;
    // An undated task is enough for a week entry even when it is undone, whereas a day needs a
    // finished one.
    withWeek.append(oneOff(u"w"_s, QString(), false));
    // A choice is kept only while it is listed. Otherwise the newest day is shown, then the week
    // if there are no days, and an empty key if there is nothing.
    const Case cases[] = {
        {"nothing chosen", twoDays, QString(), u"2024-03-04"_s},
        {"a listed day", twoDays, u"2024-03-01"_s, u"2024-03-01"_s},
        {"a day that left the list", twoDays, u"2024-03-02"_s, u"2024-03-04"_s},
        {"the week without week tasks", twoDays, u"week"_s, u"2024-03-04"_s},
        {"the week with week tasks", withWeek, u"week"_s, u"week"_s},
        {"only week tasks", {oneOff(u"w"_s, QString(), false)}, QString(), u"week"_s},
        {"nothing at all", {}, u"2024-03-04"_s, QString()},
    };
    // One controller serves all cases, so each round also checks that it follows the store when
    // the tasks are replaced.
    HistoryPageController model;
    model.setStore(store.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTasks(c.tasks);
        EXPECT_EQ(model.shownKeyFor(c.selected), c.shown);
        EXPECT_EQ(model.empty(), c.tasks.isEmpty());
    }
}

TEST_F(HistoryModelTest, EntriesCountTheirTasks)
{
    setTasks({oneOff(u"a"_s, u"2024-03-04"_s, true), oneOff(u"b"_s, u"2024-03-04"_s, true),
              oneOff(u"w1"_s, QString(), false), oneOff(u"w2"_s, QString(), true)});
    HistoryPageController model;
    model.setStore(store.get());
    const QVariantMap day = model.entry(u"2024-03-04"_s);
    EXPECT_EQ(day.value(u"title"_s).toString(), u"3月4日 星期一"_s);
    // A day's subtitle counts finished tasks, while the week's counts all of its tasks: w1 is
    // undone and still makes two.
    EXPECT_EQ(day.value(u"subtitle"_s).toString(), u"完成 2 项"_s);
    const QVariantMap week = model.entry(u"week"_s);
    EXPECT_EQ(week.value(u"subtitle"_s).toString(), u"2 项"_s);
    // Week tiles carry the task's own mark: the undone one offers no copy.
    const QVariantList tiles = week.value(u"tasks"_s).toList();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles.at(0).toMap().value(u"done"_s), false);
    EXPECT_EQ(tiles.at(1).toMap().value(u"done"_s), true);
    // A day that is not listed gives an empty map and not an entry with zero tasks.
    EXPECT_TRUE(model.entry(u"2024-03-03"_s).isEmpty());
}

TEST_F(HistoryModelTest, ACopyToTodayIsAFreshUndoneTaskWithTheSameTimesAndNote)
{
    PlanTask done{.id = u"t"_s,
                  .title = u"写周报"_s,
                  .date = u"2024-03-04"_s,
                  .start = u"09:00"_s,
                  .end = u"10:00"_s,
                  .done = true,
                  .note = u"发给组长"_s,
                  .starred = true,
                  .remindBefore = 15};
    setTasks({done});
    HistoryPageController model;
    model.setStore(store.get());
    model.addToToday(u"2024-03-04"_s, u"t"_s);
    model.addToToday(u"2024-03-04"_s, u"t"_s); // once per entry
    EXPECT_EQ(model.entry(u"2024-03-04"_s).value(u"tasks"_s).toList().first().toMap().value(u"added"_s), true);
    // The added mark is kept per entry and task, so the mark under 2024-03-04 does not block this
    // call. Three calls therefore make two copies.
    model.addToToday(u"week"_s, u"t"_s); // the same task from another entry
    const QList<PlanTask> copies = store->tasksOn(u"2024-03-05"_s);
    ASSERT_EQ(copies.size(), 2);
    // Title, times, reminder and note come from the original; the id is new, the date is today,
    // and done and star are cleared even though the original has both set.
    for (const PlanTask& copy : copies) {
        EXPECT_NE(copy.id, done.id);
        EXPECT_EQ(copy.title, done.title);
        EXPECT_EQ(copy.date, u"2024-03-05"_s);
        EXPECT_EQ(copy.start, done.start);
        EXPECT_EQ(copy.end, done.end);
        EXPECT_EQ(copy.remindBefore, done.remindBefore);
        EXPECT_EQ(copy.note, done.note);
        EXPECT_FALSE(copy.done);
        EXPECT_FALSE(copy.starred);
        EXPECT_FALSE(copy.repeats());
    }
    // The copies are today's: the history is as it was.
    EXPECT_EQ(model.entry(u"2024-03-04"_s).value(u"subtitle"_s).toString(), u"完成 1 项"_s);
}

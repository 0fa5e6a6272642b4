/*
 * Pins down how a PlanTask is read from JSON, written back, matched against calendar days and
 * marked done. An empty optional from PlanTask::fromJson means the object was refused. Several
 * tests feed toJson back into fromJson, so a change made on one side alone shows up as a
 * difference. The day tests bypass JSON: they build tasks with repeating and question them through
 * occursOn, setDoneOn and isDoneOn. Tests share no state and can run in any order.
 */
#include "data/plan_task.h"
#include "support/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using veyra::test::parse;
using veyra::test::text;
using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the mode and weekdays exactly as given, without the corrections fromJson makes, so a test
// can build a combination that reading would not return, such as daily with weekdays.
PlanTask repeating(TaskRepeatMode mode, const QString& date, QList<int> weekdays = {})
{
    return PlanTask{.id = u"t"_s, .title = u"run"_s, .date = date, .repeatMode = mode, .repeatWeekdays = weekdays};
}

} // namespace

// Kind "week" wins over everything and also drops the date. Otherwise a non-empty weekday list
// decides: daily with [1,3] reads as weekly, while weekly with no weekdays falls back to none. An
// unknown mode is none, and a null list counts as absent. Among the elements, 1.7 is cut to 1 and
// the string "2" is dropped, so [1.7,"2",5] gives {1, 5}.
TEST(PlanTaskReading, RepeatRules)
{
    struct Case {
        const char* json;
        TaskRepeatMode mode;
        QList<int> weekdays;
        QString date;
    };
    const Case cases[] = {
        {R"({"kind":"week","date":"2024-03-05","repeatMode":"daily"})", TaskRepeatMode::none, {}, QString()},
        // a week task never repeats, so its weekdays would make it weekly after one save
        {R"({"kind":"week","repeatWeekdays":[1,3],"repeatMode":"weekly"})", TaskRepeatMode::none, {}, QString()},
        {R"({"repeatMode":"weekly","repeatWeekdays":[]})", TaskRepeatMode::none, {}, QString()},
        {R"({"repeatMode":"weekly"})", TaskRepeatMode::none, {}, QString()},
        {R"({"repeatMode":"daily","repeatWeekdays":[1,3]})", TaskRepeatMode::weekly, {1, 3}, QString()},
        {R"({"repeatMode":"daily","date":"2024-03-10"})", TaskRepeatMode::daily, {}, u"2024-03-10"_s},
        {R"({"repeatMode":"monthly"})", TaskRepeatMode::none, {}, QString()},
        {R"({"repeatWeekdays":[1.7,"2",5]})", TaskRepeatMode::weekly, {1, 5}, QString()},
        {R"({"repeatWeekdays":null,"repeatMode":"daily"})", TaskRepeatMode::daily, {}, QString()},
    };
    for (const Case& c : cases) {
        const std::optional<PlanTask> task = PlanTask::fromJson(parse(c.json));
        // The lines below dereference the optional, so an empty one has to end the test here.
        ASSERT_TRUE(task) << c.json;
        EXPECT_EQ(task->repeatMode, c.mode) << c.json;
        EXPECT_EQ(task->repeatWeekdays, c.weekdays) << c.json;
        EXPECT_EQ(task->date, c.date) << c.json;
        // Saving and reading again must change nothing; otherwise a task would alter its repeat
        // rule merely by being stored.
        const std::optional<PlanTask> saved = PlanTask::fromJson(task->toJson());
        EXPECT_EQ(saved, task) << c.json;
    }
}

// A list field of the wrong type refuses the whole task, because falling back to an empty list
// would lose the stored entries at the next save. A wrong element inside a real array is only
// dropped: of "2024-03-05", 4 and null, just the date remains.
TEST(PlanTaskReading, ListFieldsThatAreNotArraysFail)
{
    EXPECT_FALSE(PlanTask::fromJson(parse(R"({"doneDates":"2024-03-05"})")));
    EXPECT_FALSE(PlanTask::fromJson(parse(R"({"repeatWeekdays":{"a":1}})")));
    const std::optional<PlanTask> task = PlanTask::fromJson(parse(R"({"doneDates":["2024-03-05",4,null]})"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->doneDates, QStringList{u"2024-03-05"_s});
}

// Scalars of the wrong type do not refuse the task. Numeric strings are parsed ("12" becomes 12),
// 10.8 is cut to 10 rather than rounded, and "1" and 2 count as true. A number is not turned into
// text, though, so the title 7 reads as empty. The key "u" fills updatedAt.
TEST(PlanTaskReading, PlainValuesAreTolerant)
{
    const std::optional<PlanTask> task = PlanTask::fromJson(
        parse(R"({"id":"a1","title":7,"u":"12","done":"1","starred":2,"remindBefore":"30","sort":10.8})"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->id, u"a1"_s);
    EXPECT_EQ(task->title, QString());
    EXPECT_EQ(task->updatedAt, 12);
    EXPECT_TRUE(task->done);
    EXPECT_TRUE(task->starred);
    EXPECT_FALSE(task->archived);
    EXPECT_EQ(task->remindBefore, 30);
    EXPECT_EQ(task->sort, 10);
}

TEST(PlanTaskJson, RoundTripWritesTheSameText)
{
    // Designated initializers must follow the order in which PlanTask declares its fields, so
    // reordering the struct breaks this list. The repeating task is weekly because weekdays under
    // another mode would not survive the round trip.
    const PlanTask tasks[] = {
        PlanTask{.id = u"a"_s,
                 .updatedAt = 1710000000000,
                 .title = u"写周报"_s,
                 .date = u"2024-03-05"_s,
                 .start = u"09:00"_s,
                 .end = u"10:00"_s,
                 .done = true,
                 .note = u"n"_s,
                 .starred = true,
                 .remindBefore = 15,
                 .sort = 20},
        PlanTask{.id = u"b"_s,
                 .title = u"跑步"_s,
                 .date = u"2024-03-01"_s,
                 .repeatMode = TaskRepeatMode::weekly,
                 .repeatWeekdays = {1, 3},
                 .archived = true,
                 .doneDates = {u"2024-03-04"_s}},
        PlanTask{.id = u"c"_s, .title = u"week task"_s},
    };
    for (const PlanTask& task : tasks) {
        const std::optional<PlanTask> back = PlanTask::fromJson(task.toJson());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, task);
        // Comparing the text as well covers the written form, which equality of the two tasks does
        // not show.
        EXPECT_EQ(text(back->toJson()), text(task.toJson()));
    }
}

TEST(PlanTaskJson, WeekdaysOfANonWeeklyTaskComeBackWeekly)
{
    // On reading, non-empty weekdays outrank the stored mode, so daily with {2} returns as weekly.
    // Code that switches a task away from weekly must also empty its weekdays to keep the new mode
    // across a save.
    const PlanTask daily = repeating(TaskRepeatMode::daily, QString(), {2});
    EXPECT_EQ(PlanTask::fromJson(daily.toJson())->repeatMode, TaskRepeatMode::weekly);
}

TEST(PlanTaskJson, WritesEveryKey)
{
    const QJsonObject json = PlanTask{.id = u"a"_s}.toJson();
    const QStringList keys = {
        u"id"_s,   u"title"_s,     u"u"_s,    u"date"_s,    u"repeatMode"_s, u"repeatWeekdays"_s, u"start"_s, u"end"_s,
        u"done"_s, u"doneDates"_s, u"note"_s, u"starred"_s, u"archived"_s,   u"remindBefore"_s,   u"sort"_s};
    // The size check catches an additional key and the loop a missing or renamed one; together
    // they fix the exact key set, even for a task that is nearly all defaults.
    EXPECT_EQ(json.size(), keys.size());
    for (const QString& key : keys)
        EXPECT_TRUE(json.contains(key)) << key.toStdString();
    // JSON holds the bare word, unlike toString, which puts "TaskRepeatMode." in front.
    EXPECT_EQ(json.value("repeatMode"_L1).toString(), u"none"_s);
}

TEST(PlanTaskDays, OccursOn)
{
    struct Case {
        PlanTask task;
        QDate day;
        bool occurs;
    };
    // For repeating tasks the date is an inclusive first day, and an empty date means no lower
    // bound. Weekdays count from Monday as 1 to Sunday as 7. In the last two cases 9 March is a
    // Saturday but lies before the start on the 10th, so the first match is the 16th.
    const Case cases[] = {
        {repeating(TaskRepeatMode::none, u"2024-03-10"_s), QDate(2024, 3, 10), true},
        {repeating(TaskRepeatMode::none, u"2024-03-10"_s), QDate(2024, 3, 11), false},
        {repeating(TaskRepeatMode::none, QString()), QDate(2024, 3, 11), false}, // week task: no day
        {repeating(TaskRepeatMode::daily, u"2024-03-10"_s), QDate(2024, 3, 9), false},
        {repeating(TaskRepeatMode::daily, u"2024-03-10"_s), QDate(2024, 3, 10), true},
        {repeating(TaskRepeatMode::daily, u"2024-03-10"_s), QDate(2026, 1, 1), true},
        {repeating(TaskRepeatMode::daily, QString()), QDate(1999, 1, 1), true},
        {repeating(TaskRepeatMode::weekly, QString(), {6, 7}), QDate(2024, 3, 9), true},  // Saturday
        {repeating(TaskRepeatMode::weekly, QString(), {6, 7}), QDate(2024, 3, 10), true}, // Sunday
        {repeating(TaskRepeatMode::weekly, QString(), {6, 7}), QDate(2024, 3, 11), false},
        {repeating(TaskRepeatMode::weekly, u"2024-03-10"_s, {6}), QDate(2024, 3, 9), false},
        {repeating(TaskRepeatMode::weekly, u"2024-03-10"_s, {6}), QDate(2024, 3, 16), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.task.occursOn(c.day), c.occurs)
            << toString(c.task.repeatMode).toStdString() << " " << c.task.date.toStdString() << " on "
            << c.day.toString(Qt::ISODate).toStdString();
}

TEST(PlanTaskDays, RepeatingTasksAreDonePerDay)
{
    PlanTask task = repeating(TaskRepeatMode::daily, u"2024-03-01"_s);
    const QDate day(2024, 3, 5);
    task.setDoneOn(day, true);
    // Marking the same day twice must store one date only, so that a single unmarking clears it.
    task.setDoneOn(day, true);
    EXPECT_EQ(task.doneDates, QStringList{u"2024-03-05"_s});
    EXPECT_TRUE(task.isDoneOn(day));
    EXPECT_FALSE(task.isDoneOn(day.addDays(1)));
    // The done flag stays untouched for a repeating task; doneDates alone carries its state.
    EXPECT_FALSE(task.done);
    task.setDoneOn(day, false);
    EXPECT_TRUE(task.doneDates.isEmpty());
}

// Without a repeat, the day passed in has no effect: marking the task in 2030 sets the done flag,
// and asking about any other day, here 6 March 2024, then reports it done.
TEST(PlanTaskDays, ASingleTaskIgnoresTheDay)
{
    PlanTask task = repeating(TaskRepeatMode::none, u"2024-03-05"_s);
    task.setDoneOn(QDate(2030, 1, 1), true);
    EXPECT_TRUE(task.done);
    EXPECT_TRUE(task.isDoneOn(QDate(2024, 3, 6)));
    EXPECT_TRUE(task.doneDates.isEmpty());
}

TEST(PlanTaskLabels, TimeLabel)
{
    struct Case {
        QString start, end, label;
    };
    const Case cases[] = {
        {u"09:00"_s, u"10:30"_s, u"09:00-10:30"_s},
        {u"09:00"_s, QString(), u"09:00"_s},
        {QString(), u"18:00"_s, u"18:00 前"_s},
        {QString(), QString(), QString()},
    };
    // The parentheses around the temporary keep the comma between its initializers from splitting
    // the macro's arguments.
    for (const Case& c : cases)
        EXPECT_EQ((PlanTask{.start = c.start, .end = c.end}.timeLabel()), c.label);
    EXPECT_EQ(toString(TaskRepeatMode::weekly), u"TaskRepeatMode.weekly"_s);
}

/*
 * Drives a TaskEditForm as a task sheet would, against an AppStore, and checks the fields, labels
 * and signals it gives back and what it leaves in the store. A test opens the form with load,
 * changes it through taps, picks and setters, then reads it or calls save; the fixture collects
 * the toast and close requests the form sends. The clock is set by hand because quick dates,
 * picker ranges and the first weekly weekday count from today. In the AI tests recognize sends the
 * typed title, and the pick that comes back fills the form, creates another kind of entry or is
 * refused with a toast. Tables of cases share one form, so a case opens it afresh before acting.
 */
#include "plan/task_edit_form.h"

#include "data/app_store.h"
#include "support/fake_ai_quick_entry.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Tuesday 5 March 2024, noon in Shanghai.
const QString todayKey = u"2024-03-05"_s;
// One and seven days after todayKey, the days that chooseQuickDate(1) and chooseQuickDate(7) must
// reach: 5 + 1 = 6 and 5 + 7 = 12 March.
const QString tomorrowKey = u"2024-03-06"_s;
const QString nextWeekKey = u"2024-03-12"_s;

// Qt 6.4 hands memcmp a null pointer when it compares an empty list with another: compare copies.
std::vector<int> days(const QList<int>& weekdays) { return {weekdays.begin(), weekdays.end()}; }

// The order of the members matters. The clock comes first, so today is fixed before the store and
// the form are built, and the form comes after the store and the AI entry whose addresses it is
// given, so it is destroyed before them.
class TaskEditFormTest : public ::testing::Test {
protected:
    TaskEditFormTest()
    {
        store.load(nullptr);
        form.setStore(&store);
        form.setAiEntry(&ai);
        // No receiver object is named, so both connections last as long as the form. The lambdas
        // write into the fixture's own members; a test whose cases each expect a toast or a close
        // has to reset these between cases.
        QObject::connect(&form, &TaskEditForm::toastRequested, [this](const QString& text) { toasts.append(text); });
        QObject::connect(&form, &TaskEditForm::closeRequested, [this] { ++closes; });
    }

    // A new task on the day, with the title typed.
    void startNew(const QString& title, const QString& day = todayKey)
    {
        // An empty id opens the form for a new task. ASSERT_TRUE returns from this helper alone,
        // so after a failed load the calling test still runs on.
        ASSERT_TRUE(form.load({}, day));
        form.setTitle(title);
    }

    [[nodiscard]] PlanTask onlyTask() const
    {
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns void. With no
        // task in the store, value(0) below gives a default PlanTask instead of reading past the
        // end of the list.
        EXPECT_EQ(store.data().tasks.size(), 1);
        return store.data().tasks.value(0);
    }

    test::ScopedClock clock{test::shanghaiTime(2024, 3, 5, 12)};
    QTemporaryDir folder;
    // Attachments go below the temporary folder, which is declared earlier and so is removed after
    // the store is gone.
    AppStore store{AttachmentFiles(folder.path())};
    test::FakeAiQuickEntry ai;
    TaskEditForm form;
    QStringList toasts;
    int closes = 0;
};

// The date the form opens with decides which chip is lit. Days 0, 1 and 7 from today belong to the
// quick chips; 9 March is 4 days ahead, so the quick offset is -1 and the custom chip names the
// day. Without a date neither kind is lit, and the custom chip keeps its prompt.
TEST_F(TaskEditFormTest, ANewTaskStartsOnTheDayItWasOpenedFor)
{
    const struct Case {
        QString defaultDate;
        int quickOffset;
        bool custom;
        QString customLabel;
    } cases[] = {
        {todayKey, 0, false, u"选择日期…"_s},    {tomorrowKey, 1, false, u"选择日期…"_s},
        {nextWeekKey, 7, false, u"选择日期…"_s}, {u"2024-03-09"_s, -1, true, u"3月9日"_s},
        {{}, -1, false, u"选择日期…"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultDate.toStdString());
        ASSERT_TRUE(form.load({}, c.defaultDate));
        EXPECT_FALSE(form.isEdit());
        EXPECT_EQ(form.heading(), u"新任务"_s);
        EXPECT_EQ(form.saveLabel(), u"创建"_s);
        EXPECT_EQ(form.date(), c.defaultDate);
        EXPECT_EQ(form.quickDateOffset(), c.quickOffset);
        EXPECT_EQ(form.isCustomDate(), c.custom);
        EXPECT_EQ(form.customDateLabel(), c.customLabel);
        EXPECT_EQ(form.repeat(), u"none"_s);
        EXPECT_TRUE(form.weekdays().isEmpty());
        EXPECT_EQ(form.remind(), 0);
        EXPECT_FALSE(form.canSave()); // no title yet
        // The day given to load is part of the starting state, so a sheet opened for tomorrow and
        // left alone does not count as edited.
        EXPECT_FALSE(form.dirty());
    }
}

TEST_F(TaskEditFormTest, AnExistingTaskStartsFromTheStore)
{
    const PlanTask stored
        = store.addTask(tomorrowKey, u"跑步"_s, TaskRepeatMode::weekly, {5, 1}, u"07:00"_s, u"08:00"_s, 30);
    // The note and the star go in with a second step, as the addTask call above sets neither.
    store.updateTask(stored.id, u"带水"_s, {.starred = true});
    ASSERT_TRUE(form.load(stored.id, todayKey));
    EXPECT_TRUE(form.isEdit());
    EXPECT_EQ(form.heading(), u"编辑计划"_s);
    EXPECT_EQ(form.saveLabel(), u"保存"_s);
    EXPECT_EQ(form.title(), u"跑步"_s);
    EXPECT_EQ(form.note(), u"带水"_s);
    EXPECT_EQ(form.date(), tomorrowKey); // the task's own date, not the day shown
    EXPECT_EQ(form.repeat(), u"weekly"_s);
    // Stored as {5, 1} and shown as {1, 5}: weekdays are numbered from Monday = 1 and come back in
    // rising order, whatever order they were given in.
    EXPECT_EQ(form.weekdays(), (QList<int>{1, 5}));
    EXPECT_EQ(form.start(), u"07:00"_s);
    EXPECT_EQ(form.end(), u"08:00"_s);
    EXPECT_EQ(form.remind(), 30);
    EXPECT_TRUE(form.starred());
    EXPECT_FALSE(form.dirty());

    EXPECT_FALSE(form.load(u"gone"_s, todayKey)) << "a task deleted meanwhile cannot be edited";
}

// Quick chips are toggles: tapping the chosen one again clears the date, while another one
// replaces it. A picked day is accepted from 365 days before today to 730 days after it, both ends
// included; beyond that, or for a day that does not exist, the pick is ignored.
TEST_F(TaskEditFormTest, DateChipsChooseAndClearDays)
{
    const struct Case {
        const char* name;
        std::function<void(TaskEditForm&)> taps;
        QString date;
    } cases[] = {
        {"today", [](TaskEditForm& f) { f.chooseQuickDate(0); }, todayKey},
        {"today twice leaves the week", [](TaskEditForm& f) { f.chooseQuickDate(0), f.chooseQuickDate(0); }, {}},
        {"tomorrow after today", [](TaskEditForm& f) { f.chooseQuickDate(0), f.chooseQuickDate(1); }, tomorrowKey},
        {"next week", [](TaskEditForm& f) { f.chooseQuickDate(7); }, nextWeekKey},
        {"picked day", [](TaskEditForm& f) { f.pickDate(u"2024-04-01"_s); }, u"2024-04-01"_s},
        {"picked day then its chip clears it",
         [](TaskEditForm& f) { f.pickDate(u"2024-04-01"_s), (void)f.tapCustomDate(); },
         {}},
        {"the picker's first day", [](TaskEditForm& f) { f.pickDate(u"2023-03-06"_s); }, u"2023-03-06"_s},
        {"the picker's last day", [](TaskEditForm& f) { f.pickDate(u"2026-03-05"_s); }, u"2026-03-05"_s},
        {"a day before the picker's range", [](TaskEditForm& f) { f.pickDate(u"2023-03-05"_s); }, {}},
        {"a day after the picker's range", [](TaskEditForm& f) { f.pickDate(u"2026-03-06"_s); }, {}},
        {"no real day", [](TaskEditForm& f) { f.pickDate(u"2024-02-30"_s); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening without a date lets one expected value serve two purposes: an empty date
        // afterwards means either that a chip cleared it or that a pick was refused.
        ASSERT_TRUE(form.load({}, {}));
        c.taps(form);
        EXPECT_EQ(form.date(), c.date);
    }
    // From 5 March 2024, 365 days back is 6 March 2023 and not the 5th, because 29 February 2024
    // lies between. 730 days forward meets no leap day and ends on 5 March 2026.
    EXPECT_EQ(form.datePickerFirst(), u"2023-03-06"_s);
    EXPECT_EQ(form.datePickerLast(), u"2026-03-05"_s);
}

// The return value of tapCustomDate tells the caller whether to open the picker. It is true while
// the custom chip holds no day, which includes a date that a quick chip already covers, and false
// when the tap has cleared a custom day instead.
TEST_F(TaskEditFormTest, TheCustomDateChipOpensThePickerUnlessItHoldsADay)
{
    ASSERT_TRUE(form.load({}, todayKey));
    EXPECT_TRUE(form.tapCustomDate());
    EXPECT_EQ(form.date(), todayKey) << "opening the picker changes nothing";
    EXPECT_EQ(form.datePickerInitial(), todayKey);

    // load takes a day outside the picker's range, which pickDate would refuse, so the picker's
    // opening day has to be brought back to 5 March 2026.
    ASSERT_TRUE(form.load({}, u"2030-01-01"_s));
    EXPECT_EQ(form.datePickerInitial(), form.datePickerLast()) << "a day beyond the range opens at its end";
    EXPECT_FALSE(form.tapCustomDate());
    EXPECT_EQ(form.date(), QString());
}

TEST_F(TaskEditFormTest, NearDaysAreCalendarDaysAcrossAClockChange)
{
    // 3 November 2024 in New York has 25 hours: 24 hours after 00:30 it is still the 3rd.
    clock.clock().setNow(QDateTime(QDate(2024, 11, 3), QTime(0, 30), QTimeZone("America/New_York")));
    ASSERT_TRUE(form.load({}, {}));
    form.chooseQuickDate(1);
    EXPECT_EQ(form.date(), u"2024-11-04"_s);
    // Counted from today, not from the day chosen before: 3 + 7 = 10 November, although the form
    // stood on the 4th.
    form.chooseQuickDate(7);
    EXPECT_EQ(form.date(), u"2024-11-10"_s);
    EXPECT_EQ(form.datePickerLast(), u"2026-11-03"_s);
}

// The sheet left open while the day turns keeps what was typed and the day chosen; its chips
// name that day from the new today, and the task is saved on the day chosen.
TEST(TaskEditFormDays, AnOpenSheetKeepsItsDayAcrossTheTurnAndItsChipsCountFromTheNewToday)
{
    for (const test::DayTurn& turn : test::dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        // This test has a store and days of its own in place of the fixture's fixed clock, since
        // the day has to turn while the form is open.
        test::TurningDayStore world(turn.before);
        TaskEditForm form;
        form.setStore(&world.store);
        ASSERT_TRUE(form.load({}, todayKey));
        form.setTitle(u"买菜"_s);
        form.chooseQuickDate(1);
        ASSERT_EQ(form.quickDateOffset(), 1);
        // Created after the edits, so the signals it records come from the turn of the day and not
        // from typing or tapping.
        QSignalSpy changed(&form, &TaskEditForm::changed);

        turn.turn(world.days);

        EXPECT_FALSE(changed.isEmpty());
        EXPECT_EQ(form.title(), u"买菜"_s);
        EXPECT_EQ(form.date(), tomorrowKey);
        EXPECT_TRUE(form.dirty());
        // Zero when the turn lands on 6 March: the chosen day is then today and the today chip
        // holds it. Were the new today the 7th, daysTo would give -1, no quick chip would match
        // and the custom chip would name 3月6日.
        const int offset = int(turn.after.daysTo(QDate(2024, 3, 6)));
        EXPECT_EQ(form.quickDateOffset(), offset == 0 ? 0 : -1);
        EXPECT_EQ(form.customDateLabel(), offset == 0 ? u"选择日期…"_s : u"3月6日"_s);
        ASSERT_TRUE(form.save());
        // Saving must use the date the user chose, not the chip's distance: one day from the new
        // today would be a different date.
        EXPECT_EQ(world.store.data().tasks.value(0).date, tomorrowKey);
    }
}

// Choosing weekly puts in today's weekday, Tuesday = 2, so the form is valid at once. Weekday taps
// toggle: adding 7 and then 1 gives {1, 2, 7}, while tapping 2 again empties the list and makes
// weekly invalid. Leaving weekly drops the weekdays, and a number outside 1 to 7 has no effect.
TEST_F(TaskEditFormTest, RepeatAndWeekdayChipsFollowTheirRules)
{
    const struct Case {
        const char* name;
        std::function<void(TaskEditForm&)> taps;
        QString repeat;
        QList<int> weekdays;
        bool weeklyInvalid;
    } cases[] = {
        {"weekly starts on today's weekday",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s); },
         u"weekly"_s,
         {2},
         false},
        {"weekdays stay sorted",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(7), f.tapWeekday(1); },
         u"weekly"_s,
         {1, 2, 7},
         false},
        {"the last weekday off leaves weekly invalid",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(2); },
         u"weekly"_s,
         {},
         true},
        {"daily clears the weekdays",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(4), f.tapRepeat(u"daily"_s); },
         u"daily"_s,
         {},
         false},
        {"the chosen chip again means no repeat",
         [](TaskEditForm& f) { f.tapRepeat(u"daily"_s), f.tapRepeat(u"daily"_s); },
         u"none"_s,
         {},
         false},
        {"a weekday out of range is ignored",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(8), f.tapWeekday(0); },
         u"weekly"_s,
         {2},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a title typed and no times set, the weekly rule is the one thing that can stop
        // canSave here.
        startNew(u"读书"_s);
        c.taps(form);
        EXPECT_EQ(form.repeat(), c.repeat);
        EXPECT_EQ(days(form.weekdays()), days(c.weekdays));
        EXPECT_EQ(form.weeklyInvalid(), c.weeklyInvalid);
        EXPECT_EQ(form.canSave(), !c.weeklyInvalid);
    }
}

// The end has to be strictly later than the start, so 09:00 to 09:00 is refused, but the rule
// applies only when both are set. Times are compared within one day, so an end past midnight
// cannot be expressed as an earlier time.
TEST_F(TaskEditFormTest, TimesMustRunForwards)
{
    const struct Case {
        QString start;
        QString end;
        bool invalid;
    } cases[] = {
        {u"09:00"_s, u"10:30"_s, false}, {u"09:00"_s, u"09:00"_s, true}, {u"10:00"_s, u"09:59"_s, true},
        {u"09:00"_s, {}, false},         {{}, u"09:00"_s, false},        {u"00:00"_s, u"23:59"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start + u'-' + c.end).toStdString());
        startNew(u"会议"_s);
        // The flag picks the field, false for the start and true for the end, and an empty text
        // leaves its field unset. "10:30" is split into left(2) = 10 and mid(3) = 30.
        for (const auto& [end, time] : {std::pair{false, c.start}, std::pair{true, c.end}}) {
            if (!time.isEmpty())
                form.pickTime(end, time.left(2).toInt(), time.mid(3).toInt());
        }
        // A pair in the wrong order is kept as picked and not corrected. The hint changes and
        // saving is blocked until one of the times is changed.
        EXPECT_EQ(form.start(), c.start);
        EXPECT_EQ(form.end(), c.end);
        EXPECT_EQ(form.timeInvalid(), c.invalid);
        EXPECT_EQ(form.timeHint(), c.invalid ? u"结束时间需要晚于开始时间"_s : u"开始、结束可只设一个"_s);
        EXPECT_EQ(form.canSave(), !c.invalid);
    }
}

// tapTime follows the custom date chip: true asks the caller to open the picker and changes
// nothing, false means a set time was just cleared.
TEST_F(TaskEditFormTest, TimeChipsClearASetTimeAndOpenThePickerOtherwise)
{
    startNew(u"会议"_s);
    EXPECT_TRUE(form.tapTime(false));
    EXPECT_EQ(form.start(), QString()) << "opening the picker changes nothing";
    form.pickTimeText(false, u"09:05"_s);
    EXPECT_EQ(form.start(), u"09:05"_s);
    EXPECT_FALSE(form.tapTime(false));
    EXPECT_EQ(form.start(), QString());
    // The hour runs to 23 and both parts need two digits, so "24:00" and "9:5" are refused like
    // the empty and the lettered text. A refused text leaves the end as it was, here unset.
    for (const QString& bad : {u"24:00"_s, u"9:5"_s, u""_s, u"ab:cd"_s}) {
        form.pickTimeText(true, bad);
        EXPECT_EQ(form.end(), QString()) << bad.toStdString();
    }
    // The numeric entry checks its range as well: minute 60 must not roll over into the next hour.
    form.pickTime(true, 23, 60);
    EXPECT_EQ(form.end(), QString()) << "no such time of day";
}

// The offset is in minutes before the end time. A value with a chip of its own, such as 60 or
// 1440, is not custom; 90 is, and reads as 1 hour 30 minutes, and 10080 = 7 × 1440 reads as 7
// days. Without an end time the offset is still kept in the form, and the hint says that it takes
// effect once an end is set.
TEST_F(TaskEditFormTest, ReminderChipsAndTheirLines)
{
    const struct Case {
        int remind;
        bool withEnd;
        bool custom;
        QString customLabel;
        QString hint;
    } cases[] = {
        {0, true, false, u"自定义…"_s, {}},
        {60, true, false, u"自定义…"_s, {}},
        {1440, true, false, u"自定义…"_s, {}},
        {90, true, true, u"提前 1小时30分钟"_s, {}},
        {10080, true, true, u"提前 7天"_s, {}},
        {0, false, false, u"自定义…"_s, u"先设置结束时间"_s},
        {60, false, false, u"自定义…"_s, u"设置结束时间后生效"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remind);
        startNew(u"会议"_s);
        if (c.withEnd)
            form.pickTime(true, 18, 0);
        form.setRemind(c.remind);
        EXPECT_EQ(form.remind(), c.remind);
        EXPECT_EQ(form.isCustomRemind(), c.custom);
        EXPECT_EQ(form.customRemindLabel(), c.customLabel);
        EXPECT_EQ(form.remindHint(), c.hint);
    }
    // The keys "label" and "minutes" and the order of the choices are part of what is checked: the
    // fourth one, index 3, is the hour.
    const QVariantList choices = TaskEditForm::remindChoices();
    ASSERT_EQ(choices.size(), 6);
    EXPECT_EQ(choices[3].toMap().value(u"label"_s), u"1小时"_s);
    EXPECT_EQ(choices[3].toMap().value(u"minutes"_s), 60);
}

// The two texts add up as hours × 60 + minutes, and the sum has to lie between 1 and 10080. 168
// hours and 0 minutes give exactly 10080 and pass; one more minute is refused. An hour text that
// is not accepted counts as nothing: "x" with "20" gives 20, and "1000" with "1" gives 1, where
// 1000 real hours would be refused.
TEST_F(TaskEditFormTest, TheCustomOffsetDialogAcceptsOneMinuteToSevenDays)
{
    const struct Case {
        QString hours;
        QString minutes;
        int remind; // the offset afterwards; 45 = unchanged
        bool refused;
    } cases[] = {
        {u"1"_s, u"30"_s, 90, false}, {u""_s, u"5"_s, 5, false},     {u"168"_s, u"0"_s, 10080, false},
        {u"0"_s, u"0"_s, 45, true},   {u""_s, u""_s, 45, true},      {u"168"_s, u"1"_s, 45, true},
        {u"x"_s, u"20"_s, 20, false}, {u"1000"_s, u"1"_s, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.hours + u'/' + c.minutes).toStdString());
        startNew(u"会议"_s);
        // A start value that none of the accepted cases gives, so a refused entry shows by leaving
        // 45 in place.
        form.setRemind(45);
        // The error text is the result: empty when the offset was taken, otherwise the message to
        // show.
        const QString error = form.applyCustomRemind(c.hours, c.minutes);
        EXPECT_EQ(error, c.refused ? u"请输入 1 分钟到 7 天之间的提前量"_s : QString());
        EXPECT_EQ(form.remind(), c.remind);
    }

    const struct Fields {
        int remind;
        QStringList texts;
    } fields[] = {{90, {u"1"_s, u"30"_s}}, {45, {u""_s, u"45"_s}}, {0, {u""_s, u""_s}}, {120, {u"2"_s, u"0"_s}}};
    // The way back from minutes to the two fields: 90 splits into 1 and 30. An offset under an
    // hour leaves the hours empty, but 120 shows "0" minutes beside its 2 hours, and no reminder
    // leaves both empty.
    for (const Fields& f : fields) {
        startNew(u"会议"_s);
        form.setRemind(f.remind);
        EXPECT_EQ(form.customRemindFields(), f.texts) << f.remind;
    }
}

// What save makes of the form's state, beyond copying it. A repeating task needs a first day, so a
// missing date becomes today, while a plain task without a date stays a week task. A reminder is
// dropped when there is no end time to count from, and a toast tells the user so.
TEST_F(TaskEditFormTest, CreatingStoresTheFormsValues)
{
    const struct Case {
        const char* name;
        // Runs after the form was opened for today, so chooseQuickDate(0) here taps the chip
        // already chosen and clears the date.
        std::function<void(TaskEditForm&)> edit;
        QString date;
        TaskRepeatMode repeat;
        QList<int> weekdays;
        QString start;
        QString end;
        qint64 remind;
        QString note;
        bool toast;
    } cases[] = {
        {"a plain task on its day", [](TaskEditForm&) {}, todayKey, TaskRepeatMode::none, {}, {}, {}, 0, {}, false},
        {"a week task keeps no date",
         [](TaskEditForm& f) { f.chooseQuickDate(0); },
         {},
         TaskRepeatMode::none,
         {},
         {},
         {},
         0,
         {},
         false},
        {"a repeating task without a date starts today",
         [](TaskEditForm& f) { f.chooseQuickDate(0), f.tapRepeat(u"daily"_s); },
         todayKey,
         TaskRepeatMode::daily,
         {},
         {},
         {},
         0,
         {},
         false},
        {"weekly with its days",
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(6); },
         todayKey,
         TaskRepeatMode::weekly,
         {2, 6},
         {},
         {},
         0,
         {},
         false},
        {"times and a reminder",
         [](TaskEditForm& f) { f.pickTime(false, 9, 0), f.pickTime(true, 10, 0), f.setRemind(15); },
         todayKey,
         TaskRepeatMode::none,
         {},
         u"09:00"_s,
         u"10:00"_s,
         15,
         {},
         false},
        {"a reminder without an end time is dropped",
         [](TaskEditForm& f) { f.pickTime(true, 10, 0), f.setRemind(60), (void)f.tapTime(true); },
         todayKey,
         TaskRepeatMode::none,
         {},
         {},
         {},
         0,
         {},
         true},
        {"the note, trimmed",
         [](TaskEditForm& f) { f.setNote(u"  带伞 "_s); },
         todayKey,
         TaskRepeatMode::none,
         {},
         {},
         {},
         0,
         u"带伞"_s,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the store, as onlyTask expects a single task and the case before has left one.
        store.replaceData({});
        toasts.clear();
        closes = 0;
        // The spaces around the title are there to be trimmed; the check below expects the bare
        // text.
        startNew(u"  买菜  "_s);
        c.edit(form);
        ASSERT_TRUE(form.save());
        const PlanTask task = onlyTask();
        EXPECT_EQ(task.title, u"买菜"_s);
        EXPECT_EQ(task.date, c.date);
        EXPECT_EQ(task.repeatMode, c.repeat);
        EXPECT_EQ(days(task.repeatWeekdays), days(c.weekdays));
        EXPECT_EQ(task.start, c.start);
        EXPECT_EQ(task.end, c.end);
        EXPECT_EQ(task.remindBefore, c.remind);
        EXPECT_EQ(task.note, c.note);
        EXPECT_FALSE(task.starred);
        EXPECT_EQ(toasts, c.toast ? QStringList{u"结束时间已清空，提醒已关闭"_s} : QStringList());
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(TaskEditFormTest, SavingAnEditChangesTheTaskInPlace)
{
    const PlanTask stored = store.addTask(todayKey, u"跑步"_s, TaskRepeatMode::weekly, {2}, u"07:00"_s, u"08:00"_s, 30);
    store.setTaskStarred(stored.id, true);
    // No day is passed: for a stored task the form takes the date from the store.
    ASSERT_TRUE(form.load(stored.id, {}));
    form.setTitle(u" 慢跑 "_s);
    form.setNote(u"公园"_s);
    form.tapRepeat(u"weekly"_s); // weekly again: no repeat
    // The stored date is today, so this moves the task to tomorrow. The line after it clears the
    // start of 07:00, which tapTime does because a time is set.
    form.chooseQuickDate(1);
    (void)form.tapTime(false);
    ASSERT_TRUE(form.save());

    // That there is still a single task shows that the edit was not saved as a second one; the id
    // shows that it is the same task.
    const PlanTask task = onlyTask();
    EXPECT_EQ(task.id, stored.id);
    EXPECT_EQ(task.title, u"慢跑"_s);
    EXPECT_EQ(task.note, u"公园"_s);
    EXPECT_EQ(task.date, tomorrowKey);
    EXPECT_EQ(task.repeatMode, TaskRepeatMode::none);
    EXPECT_TRUE(task.repeatWeekdays.isEmpty());
    EXPECT_EQ(task.start, QString());
    EXPECT_EQ(task.end, u"08:00"_s);
    // The reminder survives the cleared start because it hangs on the end time, which is still
    // 08:00.
    EXPECT_EQ(task.remindBefore, 30);
    EXPECT_TRUE(task.starred) << "the star is carried through";
}

// Each case starts from a form that could be saved and breaks one rule, so the refusal can be
// traced to that rule.
TEST_F(TaskEditFormTest, AnInvalidFormNeverReachesTheStore)
{
    const struct Case {
        const char* name;
        std::function<void(TaskEditForm&)> edit;
    } cases[] = {
        {"blank title", [](TaskEditForm& f) { f.setTitle(u"   "_s); }},
        {"weekly without a day", [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s), f.tapWeekday(2); }},
        {"end before start", [](TaskEditForm& f) { f.pickTime(false, 10, 0), f.pickTime(true, 9, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startNew(u"买菜"_s);
        c.edit(form);
        // Compared after save, the step count also catches a write that would leave the task list
        // looking the same.
        const quint64 steps = store.changeSteps();
        EXPECT_FALSE(form.save());
        EXPECT_EQ(store.changeSteps(), steps);
        EXPECT_TRUE(store.data().tasks.isEmpty());
        EXPECT_EQ(closes, 0);
    }
}

// dirty compares the form with the state it was loaded in and is not a flag raised by the first
// edit, so changing a field back makes the form clean again. The title is compared untrimmed: one
// trailing space is a change. Tapping weekly sets both the repeat and {2}, and the second tap has
// to take back both.
TEST_F(TaskEditFormTest, TheGuardSeesEveryFieldAndForgetsChangesUndone)
{
    const PlanTask stored = store.addTask(todayKey, u"跑步"_s);
    const struct Case {
        const char* name;
        std::function<void(TaskEditForm&)> change;
        std::function<void(TaskEditForm&)> undo;
    } cases[] = {
        {"title", [](TaskEditForm& f) { f.setTitle(u"跑步 "_s); }, [](TaskEditForm& f) { f.setTitle(u"跑步"_s); }},
        {"note", [](TaskEditForm& f) { f.setNote(u"x"_s); }, [](TaskEditForm& f) { f.setNote({}); }},
        {"date", [](TaskEditForm& f) { f.chooseQuickDate(1); }, [](TaskEditForm& f) { f.chooseQuickDate(0); }},
        {"repeat", [](TaskEditForm& f) { f.tapRepeat(u"daily"_s); }, [](TaskEditForm& f) { f.tapRepeat(u"daily"_s); }},
        {"weekdays", [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s); },
         [](TaskEditForm& f) { f.tapRepeat(u"weekly"_s); }},
        {"start", [](TaskEditForm& f) { f.pickTime(false, 8, 0); }, [](TaskEditForm& f) { (void)f.tapTime(false); }},
        {"end", [](TaskEditForm& f) { f.pickTime(true, 8, 0); }, [](TaskEditForm& f) { (void)f.tapTime(true); }},
        {"reminder", [](TaskEditForm& f) { f.setRemind(15); }, [](TaskEditForm& f) { f.setRemind(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(form.load(stored.id, {}));
        EXPECT_FALSE(form.dirty());
        c.change(form);
        EXPECT_TRUE(form.dirty());
        c.undo(form);
        EXPECT_FALSE(form.dirty());
    }
}

// The question describes what the store will lose, so it follows the saved task. Here the form has
// been tapped back to no repeat, yet the stored task is daily and its whole record goes with it.
TEST_F(TaskEditFormTest, DeletingAsksByTheStoredRepeat)
{
    const PlanTask once = store.addTask(todayKey, u"一次"_s);
    const PlanTask daily = store.addTask(todayKey, u"每天"_s, TaskRepeatMode::daily);
    ASSERT_TRUE(form.load(daily.id, {}));
    form.tapRepeat(u"daily"_s); // the form's own choice does not decide
    EXPECT_EQ(form.deleteQuestionText(), u"重复计划的全部记录都会被删除"_s);
    // Deleting acts on the store at once and then asks for the sheet to close; putting the
    // question first is left to the caller.
    form.deleteTask();
    EXPECT_FALSE(store.taskById(daily.id));
    EXPECT_EQ(closes, 1);

    ASSERT_TRUE(form.load(once.id, {}));
    EXPECT_EQ(form.deleteQuestionText(), u"删除后无法恢复"_s);
}

// Adds picks to the fixture. A pick is a map from which these tests use "type", "title", "date",
// "time", "endTime", "location" and "items", or "error" alone for a failure.
class TaskEditFormAiTest : public TaskEditFormTest {
protected:
    void answer(QVariantMap pick) { ai.setAnswer(pick); }
};

// A plan goes into the open form and not into the store. Fields the pick lacks keep what the form
// has, so without a date the day stays todayKey. The location is written as a note only when none
// was typed, and an end time is used only together with a start.
TEST_F(TaskEditFormAiTest, APlanAnswerFillsTheFormForReview)
{
    const struct Case {
        const char* name;
        QVariantMap pick;
        QString note; // typed before
        QString title, date, start, end, noteAfter;
    } cases[] = {
        {"every field",
         {{u"type"_s, u"plan"_s},
          {u"title"_s, u"开会"_s},
          {u"date"_s, tomorrowKey},
          {u"time"_s, u"15:00"_s},
          {u"endTime"_s, u"16:00"_s},
          {u"location"_s, u"三楼"_s}},
         {},
         u"开会"_s,
         tomorrowKey,
         u"15:00"_s,
         u"16:00"_s,
         u"地点：三楼"_s},
        {"an end time without a start is left out",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"交报告"_s}, {u"endTime"_s, u"18:00"_s}},
         {},
         u"交报告"_s,
         todayKey,
         {},
         {},
         {}},
        {"a typed note stays",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"吃饭"_s}, {u"location"_s, u"食堂"_s}},
         u"和小王"_s,
         u"吃饭"_s,
         todayKey,
         {},
         {},
         u"和小王"_s},
        {"an unknown type counts as a plan",
         {{u"type"_s, u"other"_s}, {u"title"_s, u"散步"_s}},
         {},
         u"散步"_s,
         todayKey,
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.pick);
        startNew(u"明天三点到四点在三楼开会"_s);
        form.setNote(c.note);
        // The fake is not holding its answer here, so the pick has been applied by the time
        // recognize returns.
        form.recognize();
        EXPECT_FALSE(form.recognizing());
        EXPECT_EQ(form.title(), c.title);
        EXPECT_EQ(form.date(), c.date);
        EXPECT_EQ(form.start(), c.start);
        EXPECT_EQ(form.end(), c.end);
        EXPECT_EQ(form.note(), c.noteAfter);
        EXPECT_TRUE(store.data().tasks.isEmpty()) << "the user reviews and saves";
        EXPECT_EQ(closes, 0);
    }
    // What goes out is the title as typed, not the shorter title the pick then puts in its place.
    EXPECT_EQ(ai.requests().last(), u"明天三点到四点在三楼开会"_s);
}

// A countdown, a habit or a list entry has no place in the task form, so it is written to the
// store directly and the sheet closes without save. No question comes first, as a new task has no
// saved version whose edits could be lost.
TEST_F(TaskEditFormAiTest, OtherKindsAreCreatedAndTheSheetCloses)
{
    const struct Case {
        const char* name;
        QVariantMap pick;
        bool haveUnfiled;
        std::function<void(const AppData&)> check;
    } cases[] = {
        {"countdown on its date",
         {{u"type"_s, u"countdown"_s}, {u"title"_s, u"生日"_s}, {u"date"_s, u"2024-05-01"_s}},
         true,
         [](const AppData& d) {
             // An ASSERT in the lambda leaves the lambda alone, which is enough to keep the index
             // below it from running on an empty list.
             ASSERT_EQ(d.milestones.size(), 1);
             EXPECT_EQ(d.milestones[0].title, u"生日"_s);
             EXPECT_EQ(d.milestones[0].date, u"2024-05-01"_s);
         }},
        {"countdown without a date: a week from today",
         {{u"type"_s, u"countdown"_s}, {u"title"_s, u"考试"_s}},
         true,
         [](const AppData& d) {
             ASSERT_EQ(d.milestones.size(), 1);
             // No date in the pick: 5 March + 7 days = 12 March.
             EXPECT_EQ(d.milestones[0].date, nextWeekKey);
         }},
        {"habit",
         {{u"type"_s, u"habit"_s}, {u"title"_s, u"喝水"_s}},
         true,
         [](const AppData& d) {
             ASSERT_EQ(d.habits.size(), 1);
             EXPECT_EQ(d.habits[0].name, u"喝水"_s);
             EXPECT_EQ(d.habits[0].color, u"3E6B4F"_s);
         }},
        {"list items in order",
         {{u"type"_s, u"list"_s}, {u"title"_s, u"购物"_s}, {u"items"_s, QStringList{u"牛奶"_s, u"面包"_s}}},
         true,
         [](const AppData& d) {
             ASSERT_EQ(d.lists.size(), 1);
             ASSERT_EQ(d.lists[0].items.size(), 2);
             EXPECT_EQ(d.lists[0].items[0].title, u"面包"_s); // each goes to the front
             EXPECT_EQ(d.lists[0].items[1].title, u"牛奶"_s);
         }},
        {"a list without items takes the title",
         {{u"type"_s, u"list"_s}, {u"title"_s, u"买灯泡"_s}},
         true,
         [](const AppData& d) {
             ASSERT_EQ(d.lists.size(), 1);
             ASSERT_EQ(d.lists[0].items.size(), 1);
             EXPECT_EQ(d.lists[0].items[0].title, u"买灯泡"_s);
         }},
        {"the catch-all list is made when missing",
         {{u"type"_s, u"list"_s}, {u"title"_s, u"买灯泡"_s}},
         false,
         [](const AppData& d) {
             ASSERT_EQ(d.lists.size(), 1);
             EXPECT_EQ(d.lists[0].id, u"unfiled"_s);
             EXPECT_EQ(d.lists[0].items.size(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppData empty;
        // Entries of type list go into the list with the id "unfiled", and the pick's own title
        // does not name a new list. Both with and without this list beforehand, exactly one list
        // is expected afterwards.
        if (c.haveUnfiled)
            empty.lists.append(TaskList{.id = u"unfiled"_s, .name = u"未分类"_s});
        store.replaceData(empty);
        closes = 0;
        answer(c.pick);
        startNew(u"一句话"_s);
        form.recognize();
        c.check(store.data());
        EXPECT_TRUE(store.data().tasks.isEmpty()) << "the typed title is not saved as a task";
        EXPECT_EQ(closes, 1);
        // The toasts are not cleared between the cases, so one raised by an earlier case would
        // fail here as well.
        EXPECT_TRUE(toasts.isEmpty());
    }
}

// A pick is taken whole or not at all. Several of these carry a usable title, and one a good start
// of 09:00 beside the bad end "9:61"; none of it may reach the form. The message quotes the
// offending value, so the user can see what was misread.
TEST_F(TaskEditFormAiTest, ABadAnswerIsRefusedWithItsMessageAndChangesNothing)
{
    const struct Case {
        const char* name;
        QVariantMap pick;
        QString message;
    } cases[] = {
        {"the service's own failure", {{u"error"_s, u"AI 没有返回内容"_s}}, u"AI 没有返回内容"_s},
        {"no such day",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"开会"_s}, {u"date"_s, u"2024-02-30"_s}},
         u"AI 给出的日期「2024-02-30」无效，请重新识别或手动选择日期"_s},
        {"a date in another form",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"开会"_s}, {u"date"_s, u"下周三"_s}},
         u"AI 给出的日期「下周三」无效，请重新识别或手动选择日期"_s},
        {"no such time",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"开会"_s}, {u"time"_s, u"25:00"_s}},
         u"AI 给出的时间「25:00」无效，请重新识别或手动选择时间"_s},
        {"a bad end time",
         {{u"type"_s, u"plan"_s}, {u"title"_s, u"开会"_s}, {u"time"_s, u"09:00"_s}, {u"endTime"_s, u"9:61"_s}},
         u"AI 给出的时间「9:61」无效，请重新识别或手动选择时间"_s},
        {"a countdown on no such day",
         {{u"type"_s, u"countdown"_s}, {u"title"_s, u"生日"_s}, {u"date"_s, u"2024-13-01"_s}},
         u"AI 给出的日期「2024-13-01」无效，请重新识别或手动选择日期"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        answer(c.pick);
        startNew(u"一句话"_s);
        // Taken after the title was typed, so it stands for the form the user had when asking.
        const QString before = form.signature();
        const quint64 steps = store.changeSteps();
        form.recognize();
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0], c.message);
        EXPECT_EQ(form.signature(), before);
        EXPECT_EQ(store.changeSteps(), steps);
        EXPECT_FALSE(form.recognizing());
        EXPECT_EQ(closes, 0);
    }
}

// An answer counts only for the opening of the sheet that asked for it. Three rounds check this:
// the sheet still open, closed by finish, and closed and opened again before the answer arrives.
TEST_F(TaskEditFormAiTest, AnAnswerAfterTheSheetClosedChangesNothing)
{
    // A held answer arrives with the next turn of the event loop.
    const auto releaseAnswer = [this] {
        ai.release();
        QCoreApplication::processEvents();
    };
    answer({{u"type"_s, u"habit"_s}, {u"title"_s, u"喝水"_s}});
    ai.setHolding(true);
    startNew(u"每天喝水"_s);
    form.recognize();
    // While this is true another recognize is ignored, which keeps two answers from being applied
    // to one sheet.
    EXPECT_TRUE(form.recognizing());
    form.recognize(); // ignored while one is on its way
    EXPECT_EQ(ai.requests().size(), 1);
    releaseAnswer();
    EXPECT_EQ(store.data().habits.size(), 1) << "an answer to the open sheet counts";
    EXPECT_EQ(closes, 1);

    store.replaceData({});
    ai.setHolding(true);
    startNew(u"每天喝水"_s);
    form.recognize();
    form.finish();
    releaseAnswer();
    EXPECT_TRUE(store.data().habits.isEmpty());
    // Still the one close from the first round: neither finish nor the late answer asks for
    // another.
    EXPECT_EQ(closes, 1);

    // Nor does it land in the next opening.
    ai.setHolding(true);
    startNew(u"每天喝水"_s);
    form.recognize();
    form.finish();
    // Being open again is not enough: the form must tell the new opening from the one that asked,
    // or the old habit would be created from this sheet.
    ASSERT_TRUE(form.load({}, todayKey));
    releaseAnswer();
    EXPECT_TRUE(store.data().habits.isEmpty());
    EXPECT_FALSE(form.recognizing());
}

TEST_F(TaskEditFormAiTest, ATitleTypedWhileTheAnswerWasOnItsWayStays)
{
    answer({{u"type"_s, u"plan"_s}, {u"title"_s, u"开会"_s}, {u"date"_s, tomorrowKey}});
    ai.setHolding(true);
    startNew(u"明天开会"_s);
    form.recognize();
    // Typed after the question was sent, so it is newer than the text the answer was made from and
    // wins over the pick's title.
    form.setTitle(u"明天开周会"_s);
    ai.release();
    QCoreApplication::processEvents(); // a held answer arrives with the next turn of the event loop
    // Makes sure the answer has arrived; otherwise the title would pass simply because nothing had
    // been applied yet.
    ASSERT_FALSE(form.recognizing());
    EXPECT_EQ(form.title(), u"明天开周会"_s);
    EXPECT_EQ(form.date(), tomorrowKey) << "the other fields are still filled in";
}

// Applying a habit closes the sheet, which would lose the edits to a stored task. The pick is
// therefore held back and discardQuestionRequested is sent; applyPendingPick carries it out and
// dropPendingPick forgets it.
TEST_F(TaskEditFormAiTest, AnotherKindWhileEditingAsksBeforeTheEditsAreDropped)
{
    const PlanTask stored = store.addTask(todayKey, u"写周报"_s);
    int questions = 0;
    QObject::connect(&form, &TaskEditForm::discardQuestionRequested, [&questions] { ++questions; });
    answer({{u"type"_s, u"habit"_s}, {u"title"_s, u"每天喝水"_s}});

    ASSERT_TRUE(form.load(stored.id, {}));
    form.setTitle(u"每天喝水"_s);
    form.recognize();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(store.data().habits.isEmpty());
    EXPECT_EQ(closes, 0);
    form.dropPendingPick(); // "继续编辑"
    // Called after the drop to show that no pick is left waiting; the habit must not appear.
    form.applyPendingPick();
    EXPECT_TRUE(store.data().habits.isEmpty());
    EXPECT_EQ(form.title(), u"每天喝水"_s) << "the edits are still there";

    answer({{u"type"_s, u"habit"_s}, {u"title"_s, u"每天喝水"_s}});
    form.recognize();
    EXPECT_EQ(questions, 2);
    form.applyPendingPick(); // "放弃"
    EXPECT_EQ(store.data().habits.size(), 1);
    EXPECT_EQ(closes, 1);
    // The title typed into the form was never saved, so taking the habit leaves the stored task
    // with its old one.
    EXPECT_EQ(onlyTask().title, u"写周报"_s) << "the task keeps what was saved";
}

// The cached and the saved setting can differ, and load has to end up with the saved one. The
// cases {false, true} and {true, false} are those that would fail if the cached value were kept.
TEST_F(TaskEditFormAiTest, TheAiButtonFollowsTheSettings)
{
    const struct Case {
        bool cached;
        bool saved;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        // Gives each pair a number of its own, for instance 2 for cached but not saved.
        SCOPED_TRACE(c.cached * 2 + c.saved);
        ai.setConfigured(c.cached, c.saved);
        ASSERT_TRUE(form.load({}, todayKey));
        EXPECT_EQ(form.aiConfigured(), c.saved) << "read again when the sheet opens";
    }

    // The AI entry is optional: a form that was never given one still loads and reports that AI is
    // not configured.
    TaskEditForm withoutAi;
    withoutAi.setStore(&store);
    ASSERT_TRUE(withoutAi.load({}, todayKey));
    EXPECT_FALSE(withoutAi.aiConfigured());
}

// A title of spaces counts as empty. The check comes before the request, so nothing is sent and
// the toast says what to do first.
TEST_F(TaskEditFormAiTest, AnEmptyTitleAsksForTextFirst)
{
    startNew(u"  "_s);
    form.recognize();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0], u"先在输入框写下要做的事，再点 ✨ 识别"_s);
    EXPECT_TRUE(ai.requests().isEmpty());
}

} // namespace

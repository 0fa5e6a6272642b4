/*
 * Checks which reminders a document gives, how they are scheduled under fixed ids, and when they
 * are shown or moved. The first tests call the static functions of Reminders with explicit inputs.
 * The fixture's tests put Reminders, scheduler, store and preferences together over a pinned
 * clock: they fill `document`, call restart() to load it, then run() to schedule it, and read the
 * scheduler's queue or `shown`. A signature kept in the preferences lets a run leave an unchanged
 * schedule alone, so several tests restart or force a run to tell skipping from scheduling.
 */
#include "reminders/reminders.h"

#include "data/app_store.h"
#include "platform/clock_change_watcher.h"
#include "platform/prefs_store.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "reminders/reminder_scheduler.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QDateTime at(const char* zone, int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone));
}

// `remindBefore` is in minutes before the end, not before the start: 15 with an end of 10:00 warns
// at 09:45. Passing {} for a date or time leaves it empty.
PlanTask task(QString id, QString title, QString date, QString start, QString end, qint64 remindBefore = 0)
{
    return PlanTask{.id = std::move(id),
                    .title = std::move(title),
                    .date = std::move(date),
                    .start = std::move(start),
                    .end = std::move(end),
                    .remindBefore = remindBefore};
}

// The zone is taken from `now` itself, so the moment and the zone cannot disagree. All three kinds
// of reminder are on.
ReminderInputs inputsAt(const QDateTime& now)
{
    return {.now = now, .zone = now.timeZone(), .task = true, .milestone = true, .habit = true};
}

// The reminders of one installation: preferences, store, scheduler and reminders over files in a
// temporary folder, with the clock pinned. `restart()` builds them again on the same files, as a new
// process would; `shown` collects what the scheduler put on the screen.
class RemindersTest : public ::testing::Test {
protected:
    RemindersTest() { restart(); }

    // What uses another object is destroyed before it, and the preferences are closed before the
    // same file is opened again. `document` replaces the stored data, so a test changes it first
    // and restarts afterwards. `shown` is not cleared, and starting the scheduler may already add
    // missed reminders to it.
    void restart()
    {
        reminders.reset();
        scheduler.reset();
        store.reset();
        prefs.reset();
        prefs = std::make_unique<PrefsStore>(root.filePath(u"prefs.sqlite"_s));
        store = std::make_unique<AppStore>(AttachmentFiles(root.filePath(u"docs"_s)));
        store->load(prefs.get());
        store->replaceData(document);
        scheduler
            = std::make_unique<ReminderScheduler>(*prefs, [this](const ScheduledReminder& r) { shown.append(r); });
        scheduler->start();
        reminders = std::make_unique<Reminders>(*prefs, *scheduler);
    }

    // Without `force`, a run whose signature matches the stored one leaves the queue as it is.
    void run(bool force = false, bool task = true, bool milestone = true, bool habit = true)
    {
        reminders->rescheduleAll(*store, task, milestone, habit, partner, force);
    }

    [[nodiscard]] QStringList titles() const
    {
        QStringList texts;
        for (const ScheduledReminder& reminder : scheduler->queue())
            texts.append(reminder.title);
        return texts;
    }

    QTemporaryDir root;
    ScopedClock clock{shanghaiTime(2024, 3, 5, 8, 0)}; // a Tuesday
    ScopedToday days{clock.clock()};
    // Still empty at the fixture's first restart(), which runs in the constructor's body, when all
    // members exist.
    AppData document;
    QList<Milestone> partner;
    QList<ScheduledReminder> shown;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<ReminderScheduler> scheduler;
    std::unique_ptr<Reminders> reminders;
};

TEST(ReminderTimes, OnlyRealClockTimesAreRead)
{
    // One-digit hours and minutes and surrounding spaces are accepted. Values out of range, a
    // sign, seconds, a missing colon and full-width digits give no time at all, not a corrected
    // one.
    const std::pair<const char*, std::optional<QTime>> cases[] = {
        {"09:00", QTime(9, 0)},   {"9:05", QTime(9, 5)},       {"23:59", QTime(23, 59)}, {"0:0", QTime(0, 0)},
        {" 7:30 ", QTime(7, 30)}, {"25:70", std::nullopt},     {"24:00", std::nullopt},  {"12:60", std::nullopt},
        {"-1:30", std::nullopt},  {"12:00:00", std::nullopt},  {"ab:cd", std::nullopt},  {"", std::nullopt},
        {"1230", std::nullopt},   {"１２:００", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Reminders::parseClockTime(QString::fromUtf8(text)), expected) << text;
}

TEST(PendingReminders, ATaskGivesItsStartReminderAndItsEndWarning)
{
    AppData data;
    data.tasks = {task(u"t1"_s, u"周会"_s, u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, 15)};
    struct Case {
        const char* name;
        QDateTime now;
        QStringList titles;
        QList<QDateTime> times;
    };
    // The warning is at 10:00 - 15 min = 09:45, so at 09:30 only the warning is left and at 09:50
    // nothing. The day label follows the distance in days: today, tomorrow, and the date itself
    // from further away.
    const Case cases[] = {
        {"before the start",
         shanghaiTime(2024, 3, 5, 8, 0),
         {u"计划提醒 · 今天"_s, u"计划即将结束 · 今天"_s},
         {shanghaiTime(2024, 3, 5, 9, 0), shanghaiTime(2024, 3, 5, 9, 45)}},
        {"start passed, warning to come",
         shanghaiTime(2024, 3, 5, 9, 30),
         {u"计划即将结束 · 今天"_s},
         {shanghaiTime(2024, 3, 5, 9, 45)}},
        {"both passed", shanghaiTime(2024, 3, 5, 9, 50), {}, {}},
        {"the day before",
         shanghaiTime(2024, 3, 4, 20, 0),
         {u"计划提醒 · 明天"_s, u"计划即将结束 · 明天"_s},
         {shanghaiTime(2024, 3, 5, 9, 0), shanghaiTime(2024, 3, 5, 9, 45)}},
        {"days before",
         shanghaiTime(2024, 3, 1, 20, 0),
         {u"计划提醒 · 3月5日"_s, u"计划即将结束 · 3月5日"_s},
         {shanghaiTime(2024, 3, 5, 9, 0), shanghaiTime(2024, 3, 5, 9, 45)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PendingReminder> pending = Reminders::pendingReminders(data, {}, inputsAt(c.now));
        QStringList titles;
        QList<QDateTime> times;
        for (const PendingReminder& reminder : pending) {
            titles.append(reminder.title);
            times.append(reminder.time);
            // Start reminder and end warning carry the same body, so only the titles and times
            // tell them apart.
            EXPECT_EQ(reminder.body, u"09:00-10:00  周会"_s);
            EXPECT_FALSE(reminder.milestone);
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(times, c.times);
    }
    const QList<PendingReminder> first
        = Reminders::pendingReminders(data, {}, inputsAt(shanghaiTime(2024, 3, 5, 8, 0)));
    ASSERT_EQ(first.size(), 2);
    // The first reminder carries the task's whole span, 09:00 to 10:00. The warning has no live
    // start and aims at the end, 10:00, not at its own moment of 09:45.
    EXPECT_EQ(first[0].liveStart, shanghaiTime(2024, 3, 5, 9, 0));
    EXPECT_EQ(first[0].liveEnd, shanghaiTime(2024, 3, 5, 10, 0));
    EXPECT_EQ(first[1].target, shanghaiTime(2024, 3, 5, 10, 0));
    EXPECT_EQ(first[1].liveStart, std::nullopt);
}

TEST(PendingReminders, TasksThatGiveNoReminder)
{
    PlanTask archived = task(u"a"_s, u"a"_s, u"2024-03-05"_s, u"09:00"_s, {});
    archived.archived = true;
    PlanTask done = task(u"d"_s, u"d"_s, u"2024-03-05"_s, u"09:00"_s, {});
    done.done = true;
    AppData data;
    data.tasks = {archived,
                  done,
                  task(u"w"_s, u"week task"_s, {}, u"09:00"_s, {}),
                  task(u"n"_s, u"no time"_s, u"2024-03-05"_s, {}, {}),
                  task(u"b"_s, u"bad time"_s, u"2024-03-05"_s, u"25:70"_s, u"26:00"_s, 10),
                  task(u"e"_s, u"end only"_s, u"2024-03-05"_s, {}, u"18:00"_s)};
    const QList<PendingReminder> pending
        = Reminders::pendingReminders(data, {}, inputsAt(shanghaiTime(2024, 3, 5, 8, 0)));
    QStringList bodies;
    for (const PendingReminder& reminder : pending)
        bodies.append(reminder.body);
    // Of the six tasks, the one with only an end time gives its own reminder, at that end. The
    // undated one gives none itself but is counted in the week's nudge. The unreadable "25:70" and
    // "26:00" give nothing, even with a lead of 10 minutes.
    EXPECT_EQ(bodies, (QStringList{u"18:00 前  end only"_s, u"本周还有 1 项周计划未完成，别忘了"_s}));
}

TEST(PendingReminders, DaysAreCalendarDaysAcrossAClockChange)
{
    // Berlin moves its clocks forward on 31 March 2024: that day has 23 hours.
    PlanTask daily = task(u"t"_s, u"晨跑"_s, u"2024-03-28"_s, u"07:00"_s, {});
    daily.repeatMode = TaskRepeatMode::daily;
    AppData data;
    data.tasks = {daily};
    const QDateTime now = at("Europe/Berlin", 2024, 3, 29, 12, 0);
    const QList<PendingReminder> pending = Reminders::pendingReminders(data, {}, inputsAt(now));
    // The seven occurrences run from 30 March to 5 April, with the clock change on the second.
    ASSERT_EQ(pending.size(), 7); // today's 07:00 has passed
    for (qsizetype i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].time.date(), QDate(2024, 3, 30).addDays(i));
        // Adding 24 hours per day would go wrong from the second occurrence on: 07:00 on the 30th
        // plus 24 hours is 08:00 on the 31st.
        EXPECT_EQ(pending[i].time.time(), QTime(7, 0)) << pending[i].time.toString(Qt::ISODate).toStdString();
    }
}

TEST(PendingReminders, MilestoneLeadsFallBackToTheDayOnce)
{
    const QDateTime now = shanghaiTime(2024, 3, 5, 8, 0);
    // The 3-day lead would be 4 March, already past, so it becomes the day itself, 7 March. The
    // 1-day lead gives 6 March. The 0-day lead would be 7 March again and is not repeated, so
    // three leads give two reminders.
    Milestone soon{.id = u"m"_s, .title = u"纪念日"_s, .date = u"2024-03-07"_s, .reminds = {0, 1, 3}};
    Milestone noReminds{.id = u"n"_s, .title = u"x"_s, .date = u"2024-03-07"_s};
    // A date without leading zeros is not read, so this milestone gives nothing although it asks
    // for a reminder on the day.
    Milestone shortDate{.id = u"s"_s, .title = u"x"_s, .date = u"2024-3-7"_s, .reminds = {0}};
    // Its 2-day lead has passed too, but 09:30 on the day itself is still an hour and a half ahead
    // of `now`.
    Milestone theirs{.id = u"p"_s, .title = u"TA 的生日"_s, .date = u"2024-03-05"_s, .reminds = {2}};
    AppData data;
    data.milestones = {soon, noReminds, shortDate};
    const QList<PendingReminder> pending = Reminders::pendingReminders(data, {theirs}, inputsAt(now));
    struct Expected {
        QString title;
        QString body;
        QDateTime time;
    };
    // Offsets go from the largest: the past 3-day lead falls back to the day itself first.
    const Expected expected[] = {
        {u"「纪念日」就是今天"_s, u"记得和 TA 说一声"_s, shanghaiTime(2024, 3, 7, 9, 30)},
        {u"「纪念日」还有 1 天"_s, u"倒数日快到了，提前准备一下吧"_s, shanghaiTime(2024, 3, 6, 9, 30)},
        {u"「TA 的生日」就是今天"_s, u"记得和 TA 说一声"_s, shanghaiTime(2024, 3, 5, 9, 30)},
    };
    // The document's own milestones come before the partner's and the list is not sorted by time:
    // 7, 6, then 5 March. ASSERT stops here on a wrong count, before the loop indexes past the
    // end.
    ASSERT_EQ(pending.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(pending[i].title, expected[i].title);
        EXPECT_EQ(pending[i].body, expected[i].body);
        EXPECT_EQ(pending[i].time, expected[i].time);
        EXPECT_TRUE(pending[i].milestone);
    }
}

TEST(PendingReminders, TheWeekNudgeComesOnSundayEvening)
{
    // Tasks without a date are the week's tasks. Two of the three are open, which is the number in
    // the nudge.
    PlanTask open = task(u"w1"_s, u"a"_s, {}, {}, {});
    PlanTask closed = task(u"w2"_s, u"b"_s, {}, {}, {});
    closed.done = true;
    AppData data;
    data.tasks = {open, closed, task(u"w3"_s, u"c"_s, {}, {}, {})};
    struct Case {
        QDateTime now;
        qsizetype expected;
    };
    // 10 March is the Sunday. The nudge is still pending one minute before 20:00 and gone at 20:00
    // exactly, so a pending reminder must lie strictly after `now`.
    const Case cases[] = {{shanghaiTime(2024, 3, 5, 8, 0), 1},
                          {shanghaiTime(2024, 3, 10, 19, 59), 1},
                          {shanghaiTime(2024, 3, 10, 20, 0), 0}};
    for (const Case& c : cases) {
        const QList<PendingReminder> pending = Reminders::pendingReminders(data, {}, inputsAt(c.now));
        ASSERT_EQ(pending.size(), c.expected);
        if (c.expected) {
            EXPECT_EQ(pending[0].title, u"周计划提醒"_s);
            EXPECT_EQ(pending[0].body, u"本周还有 2 项周计划未完成，别忘了"_s);
            EXPECT_EQ(pending[0].time, shanghaiTime(2024, 3, 10, 20, 0));
        }
    }
}

TEST(ReminderSignature, DifferentSetsNeverShareASignature)
{
    const QDateTime time = shanghaiTime(2024, 3, 5, 9, 0);
    const auto one = [&](QString title, QString body) {
        return QList<PendingReminder>{{.title = std::move(title), .body = std::move(body), .time = time}};
    };
    struct Case {
        const char* name;
        QList<PendingReminder> a;
        QList<PendingReminder> b;
    };
    // Each pair would become the same text if fields were simply joined with "|" and reminders
    // with line breaks. In the last one, a single body imitates the line of a second reminder,
    // with 1709600400000 as the milliseconds of 09:00 in Shanghai that day.
    const Case cases[] = {
        {"a separator moved between fields", one(u"a|b"_s, u"c"_s), one(u"a"_s, u"b|c"_s)},
        {"a line break inside a text", one(u"a\nb"_s, u"c"_s), one(u"a"_s, u"b\nc"_s)},
        {"one reminder or two",
         one(u"x"_s, u"y\n"
                     "1709600400000|x|y|false|1709600400000|0|0"_s),
         one(u"x"_s, u"y"_s) + one(u"x"_s, u"y"_s)},
    };
    for (const Case& c : cases)
        EXPECT_NE(Reminders::signature(u"Asia/Shanghai"_s, c.a, {}), Reminders::signature(u"Asia/Shanghai"_s, c.b, {}))
            << c.name;
    const QList<HabitSlot> habit{{u"h1"_s, u"读书"_s, u"21:00"_s}};
    const QList<HabitSlot> renamed{{u"h1"_s, u"看书"_s, u"21:00"_s}};
    // Joined with a colon, "h1" with "21:00" and "h1:21" with "00" both read h1:21:00, so the
    // boundary between id and time has to count.
    const QList<HabitSlot> split{{u"h1:21"_s, u"读书"_s, u"00"_s}};
    EXPECT_EQ(Reminders::signature(u"Z"_s, {}, habit), Reminders::signature(u"Z"_s, {}, renamed))
        << "names are left out";
    EXPECT_NE(Reminders::signature(u"Z"_s, {}, habit), Reminders::signature(u"Z"_s, {}, split));
    // Both zones have the same offset from UTC, yet the signature goes by the zone's name, so
    // changing between them schedules anew.
    EXPECT_NE(Reminders::signature(u"Asia/Shanghai"_s, {}, habit),
              Reminders::signature(u"Asia/Chongqing"_s, {}, habit));
    EXPECT_EQ(Reminders::signature(u"Z"_s, {}, {}).size(), 64);
}

TEST_F(RemindersTest, AnUnchangedDocumentSchedulesNothingTwice)
{
    document.tasks = {task(u"t1"_s, u"周会"_s, u"2024-03-05"_s, u"09:00"_s, u"10:00"_s, 15)};
    restart();
    run();
    ASSERT_EQ(titles(), (QStringList{u"计划提醒 · 今天"_s, u"计划即将结束 · 今天"_s}));
    // With no habits, the plan's ids begin at the first of the range.
    EXPECT_EQ(reminders->scheduled(), (QList<int>{2000000000, 2000000001}));
    const QString sig = prefs->text(u"lm2_schedule_sig"_s).value();
    EXPECT_EQ(sig.size(), 64);

    // Unchanged: the queue stays as it is, even after a restart, with its timer armed.
    (void)scheduler->cancel(2000000001); // a change the next run would undo if it scheduled
    run();
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
    // restart() opens the preferences file again, so the queue and signature must have been
    // written by then.
    prefs->waitForWrites();
    restart();
    run();
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
    EXPECT_EQ(reminders->scheduled(), (QList<int>{2000000000, 2000000001}));
    // The next reminder is an hour away, but the timer never waits longer than a minute at a time.
    EXPECT_EQ(scheduler->timerIntervalMs(), 60 * 1000);

    run(/*force=*/true);
    // A forced run schedules although the signature matches, which brings the cancelled warning
    // back. The signature stays the same because the content has not changed.
    EXPECT_EQ(titles(), (QStringList{u"计划提醒 · 今天"_s, u"计划即将结束 · 今天"_s}));
    EXPECT_EQ(prefs->text(u"lm2_schedule_sig"_s).value(), sig);
}

TEST_F(RemindersTest, AQueueThatCannotBeReadIsScheduledAgain)
{
    document.tasks = {task(u"t1"_s, u"周会"_s, u"2024-03-05"_s, u"09:00"_s, {})};
    restart();
    run();
    (void)prefs->setText(u"lm2_reminder_queue"_s, u"{not a list"_s);
    prefs->waitForWrites();
    restart();
    // The stored signature still matches the document, so by itself it would make the run skip.
    // The lost queue is what makes the run schedule again.
    EXPECT_TRUE(scheduler->queueLost());
    run();
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
}

TEST_F(RemindersTest, CancellingCoversEveryIdTheSchedulerHolds)
{
    document.tasks = {task(u"t1"_s, u"a"_s, u"2024-03-05"_s, u"09:00"_s, {})};
    restart();
    run();
    // An id the last run's list does not name, as after a lost id list.
    (void)scheduler->zonedSchedule(2000000042, u"stale"_s, u"x"_s, u"plan"_s, shanghaiTime(2024, 3, 6, 9, 0));
    (void)scheduler->zonedSchedule(7, u"not ours"_s, u"x"_s, u"plan"_s, shanghaiTime(2024, 3, 6, 9, 0));
    run(/*force=*/false, false, false, false);
    // With every kind off, the run clears the whole range of ids that Reminders uses, 2000000042
    // included, and leaves 7, which lies outside it.
    EXPECT_EQ(scheduler->ids(), QList<int>{7});
    // With nothing scheduled the signature is emptied, so turning a kind back on cannot match an
    // old one.
    EXPECT_EQ(prefs->text(u"lm2_schedule_sig"_s).value(), QString());
    EXPECT_EQ(prefs->textList(u"lm2_reminder_ids"_s).value(), QStringList());
}

TEST_F(RemindersTest, HabitsTakeTheFirstThirtyIds)
{
    // One habit more than there are habit ids, and each habit wants a check-in for seven days, so
    // most of them get no reminder.
    for (int i = 0; i < 31; ++i)
        document.habits.append(
            Habit{.id = u"h%1"_s.arg(i), .name = u"习惯%1"_s.arg(i), .time = u"21:00"_s, .remind = true});
    document.habits.append(Habit{.id = u"off"_s, .name = u"不提醒"_s, .remind = false});
    document.tasks = {task(u"t1"_s, u"a"_s, u"2024-03-05"_s, u"09:00"_s, {})};
    restart();
    run();
    const QList<ScheduledReminder>& queue = scheduler->queue();
    int habitCount = 0;
    for (const ScheduledReminder& reminder : queue) {
        if (reminder.payload == u"habits"_s) {
            ++habitCount;
            // Ids 2000000000 to 2000000029 go habit by habit: four habits with seven check-ins
            // take 28, and the fifth gets the two left. That is why no title beyond 习惯4 may
            // appear.
            EXPECT_LT(reminder.id, 2000000030);
            EXPECT_TRUE(reminder.title == u"习惯打卡 · 习惯0"_s || reminder.title == u"习惯打卡 · 习惯1"_s
                        || reminder.title == u"习惯打卡 · 习惯2"_s || reminder.title == u"习惯打卡 · 习惯3"_s
                        || reminder.title == u"习惯打卡 · 习惯4"_s)
                << reminder.title.toStdString();
            EXPECT_EQ(reminder.body, u"到了 21:00，去打个卡吧"_s);
        } else {
            // The plan's ids follow those of the habits, so the task takes the next one after the
            // thirty.
            EXPECT_EQ(reminder.id, 2000000030);
            EXPECT_EQ(reminder.payload, u"plan"_s);
        }
    }
    EXPECT_EQ(habitCount, 30);
}

TEST_F(RemindersTest, HabitCheckInsStayAtTheirLocalTimeAcrossAClockChange)
{
    // Takes the place of the fixture's clock within this test. At 22:00 the check-in of the 29th
    // has passed, so the first is on the 30th, the day before the change.
    ScopedClock berlin(at("Europe/Berlin", 2024, 3, 29, 22, 0));
    document.habits = {Habit{.id = u"h"_s, .name = u"读书"_s, .time = u"21:00"_s, .remind = true}};
    restart();
    run(false, false, false, true);
    ASSERT_EQ(scheduler->queue().size(), 7);
    QDate day(2024, 3, 30);
    for (const ScheduledReminder& reminder : scheduler->queue()) {
        // The queue holds absolute moments; reading them in the zone shows whether the clock time
        // stayed at 21:00 after the change.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(reminder.atMs, QTimeZone("Europe/Berlin"));
        EXPECT_EQ(local.date(), day);
        EXPECT_EQ(local.time(), QTime(21, 0));
        day = day.addDays(1);
    }
    EXPECT_EQ(reminders->zone().id(), "Europe/Berlin") << "the zone is the system's, by name";
}

TEST_F(RemindersTest, EachTurnOfTheDayMovesTheDayLabelsOn)
{
    document.tasks = {task(u"t1"_s, u"a"_s, u"2024-03-06"_s, u"09:00"_s, {}),
                      task(u"t2"_s, u"b"_s, u"2024-03-07"_s, u"09:00"_s, {})};
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 3, 5))) {
        SCOPED_TRACE(turn.name);
        // The day is set before restart() and run(), so the labels are first worked out from the
        // date before the turn.
        days.startAt(turn.before);
        restart();
        run();
        ASSERT_EQ(titles(), (QStringList{u"计划提醒 · 明天"_s, u"计划提醒 · 3月7日"_s}));
        // run() is not called afterwards: Reminders has to notice the new day and schedule by
        // itself.
        turn.turn(days);
        // A turn that ends on the 6th moves both labels by one day. One that goes further leaves
        // the second task alone, now today's.
        const QStringList expected = turn.after == QDate(2024, 3, 6)
                                         ? QStringList{u"计划提醒 · 今天"_s, u"计划提醒 · 明天"_s}
                                         : QStringList{u"计划提醒 · 今天"_s}; // the 6th's 09:00 has passed
        EXPECT_EQ(titles(), expected);
        EXPECT_EQ(reminders->zone().id(), clock.clock().zone().id());
    }
}

// The zone set on the same calendar day is no new day, yet a 09:00 task and a 21:00 check-in
// remind at 09:00 and 21:00 of the zone set, not of the one they were scheduled in.
TEST_F(RemindersTest, AZoneSetOnTheSameDayMovesEveryReminderToItsClockTimeThere)
{
    document.tasks = {task(u"t1"_s, u"周会"_s, u"2024-03-05"_s, u"09:00"_s, {})};
    document.habits = {Habit{.id = u"h"_s, .name = u"读书"_s, .time = u"21:00"_s, .remind = true}};
    for (const char* zone : {"Europe/London", "America/New_York"}) {
        SCOPED_TRACE(zone);
        // 08:00 in Berlin is 07:00 in London and 02:00 in New York, so the date stays 5 March and
        // both 09:00 and 21:00 are still ahead.
        days.startAt(at("Europe/Berlin", 2024, 3, 5, 8, 0));
        restart();
        run();
        // Again without run(): the change of zone alone has to reschedule. Left as it was, the
        // 09:00 of Berlin would ring at 08:00 in London.
        days.moveToZone(QTimeZone(zone));

        ASSERT_EQ(scheduler->queue().size(), 7 + 1);
        EXPECT_EQ(reminders->zone().id(), zone);
        QDate checkInDay(2024, 3, 5);
        for (const ScheduledReminder& reminder : scheduler->queue()) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(reminder.atMs, QTimeZone(zone));
            if (reminder.payload == u"plan"_s) {
                EXPECT_EQ(local, at(zone, 2024, 3, 5, 9, 0));
            } else {
                // The check-ins count from 5 March itself and come in day order, so the expected
                // day advances with each one, while the plan's reminder is checked apart.
                EXPECT_EQ(local, QDateTime(checkInDay, QTime(21, 0), QTimeZone(zone)));
                checkInDay = checkInDay.addDays(1);
            }
        }
    }
}

// A day of 23 hours: its midnight is the zone's own, not 24 hours after the last.
TEST_F(RemindersTest, MidnightOfADayWithAClockChange)
{
    days.startAt(at("Europe/Berlin", 2024, 3, 31, 1, 0));
    document.tasks = {task(u"t1"_s, u"a"_s, u"2024-04-01"_s, u"09:00"_s, {})};
    restart();
    run();
    ASSERT_EQ(titles(), QStringList{u"计划提醒 · 明天"_s});
    // The next midnight is 23 hours after the last. Counting 24 would turn the label only at 01:00
    // on 1 April, so both sides of the real midnight are checked.
    days.runUntil(at("Europe/Berlin", 2024, 3, 31, 23, 59));
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 明天"_s});
    days.runUntil(QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1), QTimeZone("Europe/Berlin")));
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
}

TEST_F(RemindersTest, TheSchedulerShowsDueRemindersAndThoseMissedToday)
{
    const QDateTime now = shanghaiTime(2024, 3, 5, 8, 0);
    (void)scheduler->zonedSchedule(1, u"yesterday"_s, u"b"_s, u"plan"_s, shanghaiTime(2024, 3, 4, 21, 0));
    (void)scheduler->zonedSchedule(2, u"this morning"_s, u"b"_s, u"plan"_s, shanghaiTime(2024, 3, 5, 7, 0));
    (void)scheduler->zonedSchedule(4, u"later"_s, u"b"_s, u"milestone"_s, shanghaiTime(2024, 3, 5, 9, 30));
    (void)scheduler->zonedSchedule(3, u"soon"_s, u"b"_s, u"plan"_s, shanghaiTime(2024, 3, 5, 8, 10));
    // Scheduling accepts moments already past and leaves them in the queue; the next start decides
    // what becomes of them.
    EXPECT_TRUE(shown.isEmpty()) << "nothing is shown while scheduling";
    prefs->waitForWrites();
    restart(); // the application was closed over the missed moments
    QStringList titlesShown;
    for (const ScheduledReminder& reminder : shown)
        titlesShown.append(reminder.title);
    // The reminder from yesterday is dropped without being shown, while the one from 07:00 today
    // is still shown an hour late. Both leave the queue.
    EXPECT_EQ(titlesShown, QStringList{u"this morning"_s});
    EXPECT_EQ(scheduler->ids(), (QList<int>{3, 4}));
    EXPECT_EQ(scheduler->timerIntervalMs(), 60 * 1000) << "ten minutes away, looked at again within a minute";

    shown.clear();
    // At 08:40 the reminder of 08:10 is half an hour late and is still shown. The next, at 09:30,
    // is 50 minutes away, so the timer is back at its one-minute limit.
    clock.clock().setNow(now.addSecs(40 * 60));
    scheduler->showDue();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (ScheduledReminder{3, u"soon"_s, u"b"_s, u"plan"_s,
                                           shanghaiTime(2024, 3, 5, 8, 10).toMSecsSinceEpoch()}));
    EXPECT_EQ(scheduler->timerIntervalMs(), 60 * 1000);
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 9, 29).addSecs(30));
    scheduler->showDue();
    // At 09:29:30 the next moment is nearer than a minute, so the timer takes the exact 30 seconds
    // that remain.
    EXPECT_EQ(scheduler->timerIntervalMs(), 30 * 1000);
    // An invalid moment is refused with a message; an empty result would mean that it was
    // scheduled.
    EXPECT_FALSE(scheduler->zonedSchedule(9, u"x"_s, u"x"_s, u"plan"_s, QDateTime()).isEmpty());
}

// The clock set past a reminder's moment shows it at once, not when the timer next looks (a
// minute later at most): the timer counts elapsed time and did not see the clock move.
TEST_F(RemindersTest, AClockSetPastAReminderShowsItAtOnce)
{
    QTemporaryDir zoneFolder; // nothing sets this zone: the change below is the test's own
    ClockChangeWatcher clockChanges(zoneFolder.path());
    scheduler->followClockChanges(clockChanges);
    (void)scheduler->zonedSchedule(1, u"周会"_s, u"b"_s, u"plan"_s, shanghaiTime(2024, 3, 5, 9, 0));
    (void)scheduler->zonedSchedule(2, u"午饭"_s, u"b"_s, u"plan"_s, shanghaiTime(2024, 3, 5, 12, 0));
    ASSERT_EQ(scheduler->timerIntervalMs(), 60 * 1000);

    clock.clock().setNow(shanghaiTime(2024, 3, 5, 9, 30));
    // Sent by hand, because moving the pinned clock does not tell the watcher. showDue() is not
    // called here, so the reminder can only have come through this signal.
    emit clockChanges.changed();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u"周会"_s);
    EXPECT_EQ(scheduler->ids(), QList<int>{2});
    EXPECT_EQ(scheduler->timerIntervalMs(), 60 * 1000) << "armed again for the next";
}

TEST_F(RemindersTest, AReminderDueWhileTheMachineSleptIsShownBeforeARescheduleCancelsIt)
{
    document.tasks = {task(u"t1"_s, u"开会"_s, u"2024-03-05"_s, u"08:30"_s, {})};
    restart();
    run();
    ASSERT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
    // The machine slept over 08:30: its timer has not fired, and a change reschedules first.
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 8, 45));
    document.tasks.append(task(u"t2"_s, u"午饭"_s, u"2024-03-05"_s, u"12:00"_s, {}));
    store->replaceData(document);
    run();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].body, u"08:30  开会"_s);
    // Both tasks have the same title, so it is the body shown above that proves which one was
    // displayed; the title left in the queue is the one at 12:00.
    EXPECT_EQ(titles(), QStringList{u"计划提醒 · 今天"_s});
}

TEST_F(RemindersTest, AClockTimeTheSpringForwardSkipsRemindsAtTheEndOfTheGap)
{
    // Berlin's clocks jump from 02:00 to 03:00 on 28 March 2027.
    ScopedClock berlin(at("Europe/Berlin", 2027, 3, 27, 22, 0));
    document.tasks = {task(u"t"_s, u"早班"_s, u"2027-03-28"_s, u"02:30"_s, {})};
    document.habits = {Habit{.id = u"h"_s, .name = u"吃药"_s, .time = u"02:30"_s, .remind = true}};
    restart();
    run();
    // 02:30 does not exist on that day, so both reminders move to 03:00, the first moment after
    // the gap, and not to 03:30.
    const QDateTime gapEnd = at("Europe/Berlin", 2027, 3, 28, 3, 0);
    QList<qint64> moments;
    for (const ScheduledReminder& reminder : scheduler->queue())
        moments.append(reminder.atMs);
    EXPECT_EQ(moments.count(gapEnd.toMSecsSinceEpoch()), 2) << "the habit's and the task's";
    // Seven check-ins and the task: the skipped time neither loses a reminder nor adds one.
    EXPECT_EQ(scheduler->queue().size(), 7 + 1);
    // A copy of the queue, so that it can be compared after the second run.
    const QList<ScheduledReminder> before = scheduler->queue();
    run();
    EXPECT_EQ(scheduler->queue(), before) << "a second pass finds nothing changed";
    EXPECT_TRUE(prefs->text(u"lm2_schedule_sig"_s).hasValue());
}

} // namespace

/*
 * Runs reminders end to end: Reminders fills the scheduler's queue, the scheduler passes due ones
 * to Notify, and a fake server on the session bus records them and sends clicks back. The clock is
 * moved by hand, but the bus delivers asynchronously, so the tests wait with a time limit before
 * they read what arrived. The server has to run before a reminder is shown, and calling start()
 * again stands for a new start of the application on the same preferences.
 */
#include "reminders/reminders.h"

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/fake_notification_server.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "sync/notify.h"
#include "reminders/reminder_scheduler.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reminders shown through Notify to a notification server on the test's private session bus.
class RemindersOnTheDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(server.start());
        notify.tapHandler = [this](const QString& payload) { taps.append(payload); };
        AppData document;
        // The clock stands at 08:00 on 5 March: the task is due ten minutes later, and the
        // milestone's one-day lead falls on the same day at 09:30.
        document.tasks = {PlanTask{.id = u"t"_s, .title = u"交房租"_s, .date = u"2024-03-05"_s, .start = u"08:10"_s}};
        document.milestones = {Milestone{.id = u"m"_s, .title = u"纪念日"_s, .date = u"2024-03-06"_s, .reminds = {1}}};
        store.load(&prefs);
        store.replaceData(document);
        start();
    }
    void TearDown() override { server.stop(); }

    void start()
    {
        // Reminders refers to the scheduler, so it is dropped before the scheduler is replaced.
        reminders.reset();
        scheduler = std::make_unique<ReminderScheduler>(prefs, ReminderScheduler::showThrough(notify));
        scheduler->start();
        reminders = std::make_unique<Reminders>(prefs, *scheduler);
    }

    bool waitForShown(qsizetype count)
    {
        // Runs the event loop while it waits, which the bus replies need, and gives false after
        // five seconds.
        return QTest::qWaitFor([&] { return server.shown.size() >= count; }, 5000);
    }

    QTemporaryDir root;
    ScopedClock clock{shanghaiTime(2024, 3, 5, 8, 0)};
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    AppStore store{AttachmentFiles(root.filePath(u"docs"_s))};
    FakeNotificationServer server;
    Notify notify{QDBusConnection::sessionBus()};
    QStringList taps;
    std::unique_ptr<ReminderScheduler> scheduler;
    std::unique_ptr<Reminders> reminders;
};

TEST_F(RemindersOnTheDesktopTest, ADueReminderBecomesANotificationWithItsPayload)
{
    reminders->rescheduleAll(store, true, true, false, {});
    ASSERT_EQ(scheduler->queue().size(), 2);
    EXPECT_TRUE(server.shown.isEmpty());

    // The moment itself already counts as due. The milestone's reminder, at 09:30, stays in the
    // queue.
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 8, 10));
    scheduler->showDue();
    ASSERT_TRUE(waitForShown(1));
    EXPECT_EQ(server.shown[0].summary, u"计划提醒 · 今天"_s);
    EXPECT_EQ(server.shown[0].body, u"08:10  交房租"_s);
    server.click(server.shown[0].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taps.isEmpty(); }, 5000));
    EXPECT_EQ(taps, QStringList{u"plan"_s});
}

TEST_F(RemindersOnTheDesktopTest, AReminderMissedTodayIsShownAtTheNextStart)
{
    reminders->rescheduleAll(store, true, true, false, {});
    // The rebuilt scheduler takes its queue from the preferences, so the writes are finished
    // first.
    prefs.waitForWrites();
    // The application was closed until half past nine: the task reminder passed, the milestone's
    // lead (tomorrow's eve, 09:30 today) is due at once.
    clock.clock().setNow(shanghaiTime(2024, 3, 5, 9, 40));
    start();
    ASSERT_TRUE(waitForShown(2));
    EXPECT_EQ(server.shown[0].summary, u"计划提醒 · 今天"_s);
    EXPECT_EQ(server.shown[1].summary, u"「纪念日」还有 1 天"_s);
    EXPECT_TRUE(scheduler->queue().isEmpty());

    // The document is unchanged, but the passed lead now falls back to the day itself.
    reminders->rescheduleAll(store, true, true, false, {});
    ASSERT_EQ(scheduler->queue().size(), 1);
    EXPECT_EQ(scheduler->queue()[0].title, u"「纪念日」就是今天"_s);
}

} // namespace

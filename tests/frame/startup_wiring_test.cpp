/*
 * Checks two decisions made around incoming events: how a couple event is shown, and when
 * reminders are to be rescheduled. The first is a plain function of title, message flag and window
 * state, tested by table. The second is a timer restarted by store changes and by sync
 * notifications with a new partner change time, tested partly in real time.
 */
#include "couple_event_presentation.h"
#include "reminder_debounce.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace std::chrono_literals;

namespace {

TEST(CoupleEventPresentation, FollowsTheEventAndTheWindowState)
{
    using P = CoupleEventPresentation;
    // The title alone marks a device code, which is a toast in every window state, even when
    // flagged as a message.
    const QString code = deviceCodeTitle();
    const QString other = QStringLiteral("TA 发来消息");
    // Being hidden to the tray outweighs foreground. The board silences a message only in front;
    // in the background the message still becomes a system notification.
    struct Case {
        const char* name;
        QString title;
        bool isMessage;
        CoupleEventContext context;
        P expected;
    } const cases[] = {
        {"device code in front", code, false, {.foreground = true}, P::toast},
        {"device code hidden to tray", code, false, {.foreground = true, .hiddenToTray = true}, P::toast},
        {"device code in background", code, true, {}, P::toast},
        {"message in front", other, true, {.foreground = true}, P::banner},
        {"message while the board is shown", other, true, {.foreground = true, .boardVisible = true}, P::nothing},
        {"pairing event in front", other, false, {.foreground = true}, P::nothing},
        {"message hidden to tray", other, true, {.foreground = true, .hiddenToTray = true}, P::systemNotification},
        {"event in background", other, false, {}, P::systemNotification},
        {"message in background with the board", other, true, {.boardVisible = true}, P::systemNotification},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentationOf(c.title, c.isMessage, c.context), c.expected) << c.name;
}

TEST(CoupleEventPresentation, DeviceCodeToastNamesTheCodeAndItsLifetime)
{
    EXPECT_EQ(deviceCodeToast(QStringLiteral("482913")), QStringLiteral("设备确认码 482913（1 分钟内有效）"));
}

TEST(ReminderDebounce, BurstOfChangesGivesOneRescheduleAfterTheLast)
{
    ReminderDebounce debounce(30ms);
    QSignalSpy due(&debounce, &ReminderDebounce::rescheduleDue);
    debounce.storeChanged();
    // The change times 1000 and 2000 differ, so each of these notifications counts as a change.
    debounce.syncNotified(1000);
    debounce.storeChanged();
    debounce.syncNotified(2000);
    EXPECT_TRUE(debounce.isPending());
    ASSERT_TRUE(due.wait(2000));
    // 100 ms is more than three times the debounce interval, enough for a second signal to show up
    // if the burst had queued one.
    EXPECT_FALSE(due.wait(100));
    EXPECT_EQ(due.count(), 1);
}

TEST(ReminderDebounce, SyncNotificationRestartsOnlyWhenThePartnerDataChanged)
{
    struct Case {
        const char* name;
        QList<qint64> notifications; // partner change times, 0 for no partner data
        bool pending;
    } const cases[] = {
        {"no partner data at start", {0}, false},
        {"first partner data after start", {5000}, true},
        {"same partner data again", {5000, 5000}, true},
        {"partner data gone", {5000, 0}, true},
    };
    for (const Case& c : cases) {
        // With an hour's interval the timer cannot fire during the loop, so isPending() tells only
        // whether it was started.
        ReminderDebounce debounce(1h);
        // The remembered time starts as no partner data, so a first 0 is no change and leaves the
        // timer idle.
        for (const qint64 updatedAt : c.notifications)
            debounce.syncNotified(updatedAt);
        EXPECT_EQ(debounce.isPending(), c.pending) << c.name;
    }

    // A repeated change time leaves a fired timer alone.
    ReminderDebounce debounce(1ms);
    QSignalSpy due(&debounce, &ReminderDebounce::rescheduleDue);
    debounce.syncNotified(5000);
    ASSERT_TRUE(due.wait(2000));
    // The table cannot tell a restarted timer from one still running. Here it has already fired,
    // so a restart would show as pending at once, before any event is processed.
    debounce.syncNotified(5000);
    EXPECT_FALSE(debounce.isPending());
}

} // namespace

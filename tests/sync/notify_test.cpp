/*
 * Pins down how Notify turns string keys into notification ids and how it behaves towards the
 * desktop's notification service on D-Bus. The id tests need no bus: they call the id methods
 * directly on a Notify with an unconnected connection. The bus tests share a fixture in which
 * Notify talks to a fake server over the session bus; the server records what it was asked to show
 * and close, and taps travel back through the handler into a list of payloads. Everything there is
 * asynchronous, so each test waits for one step to arrive before it relies on it.
 */
#include "sync/notify.h"

#include "support/fake_notification_server.h"

#include <QCoroTask>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace veyra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Two keys whose hashes agree in the 29 bits an id keeps.
const QString collidingFirst = u"msg:38224"_s;
const QString collidingSecond = u"msg:79740"_s;

TEST(NotifyIds, HashIsFnv1aOverUtf16Units)
{
    // "abc" gives the familiar bytewise FNV-1a value, 0x1A47E90B, because its units all fit in a
    // byte. "我" is one unit, 0x6211, mixed in with a single xor and multiply; hashing its UTF-8
    // bytes would give another value and so move the ids.
    struct Case {
        QString text;
        quint32 hash;
    } const cases[] = {
        {u""_s, 0x811C9DC5u},
        {u"abc"_s, 440'920'331u},
        {u"我"_s, 0x14A6BABCu},    // one unit above 8 bits
        {u"msg:😀"_s, 0x3340599Du}, // a surrogate pair: two units
    };
    for (const Case& c : cases)
        EXPECT_EQ(Notify::_stableHash(c.text), c.hash) << c.text.toStdString();
}

TEST(NotifyIds, SameKeyKeepsItsIdAndEachKindHasItsRange)
{
    // No connection was ever opened under this name, so the object is simply disconnected and the
    // ids are worked out without a bus.
    Notify notify(QDBusConnection(u"unused"_s));
    Notify other(QDBusConnection(u"unused"_s));
    const int message = notify._messageNotificationId(u"msg:1"_s);
    EXPECT_EQ(notify._messageNotificationId(u"msg:1"_s), message);
    EXPECT_EQ(other._messageNotificationId(u"msg:1"_s), message); // another process: the same id
    EXPECT_EQ(message, Notify::messageIdBase + int(Notify::_stableHash(u"msg:1"_s) & Notify::idRangeMask));

    const int event = notify._eventNotificationId(u"sys:1"_s);
    EXPECT_GE(event, Notify::eventIdBase);
    EXPECT_LE(event, Notify::eventIdBase + Notify::idRangeMask);
    EXPECT_LT(event, 2'000'000'000); // below the reminders' ids
}

TEST(NotifyIds, CollidingKeysTakeNeighbouringIdsInOrderOfFirstSight)
{
    // Guards the test data: with another hash or mask the two keys would no longer collide, and
    // the checks below would say nothing about collisions.
    ASSERT_EQ(Notify::_stableHash(collidingFirst) & Notify::idRangeMask,
              Notify::_stableHash(collidingSecond) & Notify::idRangeMask);
    Notify notify(QDBusConnection(u"unused"_s));
    const int first = notify._messageNotificationId(collidingFirst);
    EXPECT_EQ(notify._messageNotificationId(collidingSecond), first + 1);
    EXPECT_EQ(notify._messageNotificationId(collidingFirst), first);

    // The same pair the other way round: a colliding key's id depends on which key this Notify saw
    // first, not on the hash alone.
    Notify reversed(QDBusConnection(u"unused"_s));
    EXPECT_EQ(reversed._messageNotificationId(collidingSecond), first);
    EXPECT_EQ(reversed._messageNotificationId(collidingFirst), first + 1);
}

TEST(NotifyIds, OldestKeyIsForgottenAfter256Others)
{
    Notify notify(QDBusConnection(u"unused"_s));
    const int first = notify._messageNotificationId(collidingFirst);
    // The fillers are distinct keys, exactly as many as the limit, so the last one pushes out the
    // key asked for before the loop.
    for (int i = 0; i < Notify::recentIdLimit; ++i)
        (void)notify._messageNotificationId(u"sys:%1"_s.arg(i));
    // Its slot is free again: a colliding newcomer takes it, and the forgotten key moves aside.
    EXPECT_EQ(notify._messageNotificationId(collidingSecond), first);
    EXPECT_EQ(notify._messageNotificationId(collidingFirst), first + 1);
}

// A Notify and a fake server on the test's private session bus.
class NotifyBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(server.start());
        notify.tapHandler = [this](const QString& payload) { taps.append(payload); };
    }
    // GoogleTest runs this even when SetUp failed an assertion, so stop() can meet a server that
    // never started.
    void TearDown() override { server.stop(); }

    // Two round trips to the server: whatever it or Notify had under way has been handled.
    void settle()
    {
        // D-Bus keeps one sender's messages in order, so a reply arrives after the signals the
        // server sent before it. The first trip may make Notify send something more, such as a
        // show it was holding back; the second covers that.
        for (int i = 0; i < 2; ++i)
            (void)QCoro::waitFor(notify.requestPermission());
    }

    // Proves only that the server got at least this many calls. Notify may not have the reply with
    // the id yet, and more shows may follow, so tests that depend on either call settle() as well.
    bool waitForShown(qsizetype count)
    {
        return QTest::qWaitFor([&] { return server.shown.size() >= count; }, 5000);
    }

    FakeNotificationServer server;
    Notify notify{QDBusConnection::sessionBus()};
    QStringList taps;
};

TEST_F(NotifyBusTest, ShowsWithTheApplicationsIdentityAndTheCouplePayload)
{
    notify.showCoupleMessage(u"小红"_s, u"晚上一起吃饭"_s, u"msg:1"_s);
    ASSERT_TRUE(waitForShown(1));
    const FakeNotificationServer::Shown& shown = server.shown.first();
    EXPECT_EQ(shown.appName, u"Veyra"_s);
    EXPECT_EQ(shown.summary, u"小红"_s);
    EXPECT_EQ(shown.body, u"晚上一起吃饭"_s);
    // In the notification protocol 0 asks for a new notification; any other value names the one to
    // replace.
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_TRUE(shown.actions.contains(u"default"_s));
    EXPECT_EQ(shown.hints.value(u"desktop-entry"_s).toString(), u"com.orvik.tessary"_s);

    server.click(shown.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taps.isEmpty(); }, 5000));
    EXPECT_EQ(taps, QStringList{u"couple"_s});
}

TEST_F(NotifyBusTest, SameIdReplacesItsNotificationAndOtherIdsAddTheirOwn)
{
    struct Step {
        const char* label;
        QString key;
        QString body;
        int replacesShown; // index of the earlier notification it replaces; -1 for a new one
    } const steps[] = {
        {"first event", u"sys:a"_s, u"一"_s, -1},
        {"same event again", u"sys:a"_s, u"二"_s, 0},
        {"another event", u"sys:b"_s, u"三"_s, -1},
        {"the first once more", u"sys:a"_s, u"四"_s, 0},
    };
    qsizetype count = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        notify.showCoupleEvent(u"事件"_s, step.body, step.key);
        // Waiting at each step keeps the shows apart; sent in a burst, shows of one id are merged
        // and the count would fall short.
        ASSERT_TRUE(waitForShown(++count));
        const FakeNotificationServer::Shown& shown = server.shown.last();
        EXPECT_EQ(shown.body, step.body);
        if (step.replacesShown < 0) {
            EXPECT_EQ(shown.replacesId, 0u);
        } else {
            // A replacement keeps the server's id, so index 0 still serves for the fourth step
            // although the second already replaced that notification.
            EXPECT_EQ(shown.replacesId, server.shown[step.replacesShown].id);
            EXPECT_EQ(shown.id, server.shown[step.replacesShown].id);
        }
    }
    EXPECT_NE(server.shown[2].id, server.shown[0].id);
}

TEST_F(NotifyBusTest, ShowsOfOneIdInQuickSuccessionStillReplace)
{
    notify._show(u"T"_s, u"一"_s, 42);
    notify._show(u"T"_s, u"二"_s, 42);
    notify._show(u"T"_s, u"三"_s, 42);
    ASSERT_TRUE(waitForShown(2));
    // Gives a surplus show time to arrive, since the wait above would be content with two of
    // three.
    settle();
    ASSERT_EQ(server.shown.size(), 2); // the middle one was superseded while the first was under way
    EXPECT_EQ(server.shown[1].body, u"三"_s);
    EXPECT_EQ(server.shown[1].replacesId, server.shown[0].id);
}

TEST_F(NotifyBusTest, ClosedNotificationIsShownAfreshAndCancelWithdraws)
{
    notify._show(u"T"_s, u"一"_s, 7);
    ASSERT_TRUE(waitForShown(1));
    server.expire(server.shown[0].id);
    // Lets the server's closing signal reach Notify; without it the next show could still name the
    // expired notification.
    settle();
    notify._show(u"T"_s, u"二"_s, 7);
    ASSERT_TRUE(waitForShown(2));
    EXPECT_EQ(server.shown[1].replacesId, 0u);

    // Lets the id of the second show reach Notify, so this cancel takes the path where the id is
    // known, unlike the one further down.
    settle();
    notify.cancel(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.closed.isEmpty(); }, 5000));
    EXPECT_EQ(server.closed, QList<uint>{server.shown[1].id});

    // A cancel while the show is still on its way closes it once the server has named it.
    notify._show(u"T"_s, u"三"_s, 8);
    notify.cancel(8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closed.size() == 2; }, 5000));
    EXPECT_EQ(server.closed.last(), server.shown.last().id);
}

TEST_F(NotifyBusTest, OnlyDefaultTapsWithAPayloadFromTheServerReachTheHandler)
{
    notify.show(1, u"T"_s, u"有"_s, u"habits"_s);
    notify.show(2, u"T"_s, u"空"_s, QString());
    ASSERT_TRUE(waitForShown(2));
    const uint withPayload = server.shown[0].id;
    const uint withoutPayload = server.shown[1].id;

    server.click(withoutPayload);
    server.click(withPayload, u"other"_s);
    // Someone else on the bus pretending to be the server.
    QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"impostor"_s);
    QDBusMessage forged = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                                     u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    // Path, interface, id and action all match a genuine tap; only the sender differs, so an
    // accepted copy would show up as a second "habits".
    forged << withPayload << u"default"_s;
    ASSERT_TRUE(impostor.send(forged));
    // A call of its own makes the bus pass the forged signal on before the real tap.
    (void)impostor.call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                       u"org.freedesktop.DBus"_s, u"GetId"_s));
    server.click(withPayload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !taps.isEmpty(); }, 5000));
    settle();
    EXPECT_EQ(taps, QStringList{u"habits"_s});
    // Qt keeps named connections in a process-wide table until they are disconnected by name.
    QDBusConnection::disconnectFromBus(u"impostor"_s);
}

TEST_F(NotifyBusTest, TapBeforeAnyHandlerIsRoutedOnceAtLaunch)
{
    notify.tapHandler = nullptr;
    notify._show(u"T"_s, u"B"_s, 5);
    ASSERT_TRUE(waitForShown(1));
    server.click(server.shown[0].id);
    // The tap has to arrive while there is no handler, or it would not be kept for the launch.
    settle();
    notify.tapHandler = [this](const QString& payload) { taps.append(payload); };
    notify.routePendingLaunch();
    // The second call must find nothing left, which the single entry in taps confirms.
    notify.routePendingLaunch();
    EXPECT_EQ(taps, QStringList{u"couple"_s});

    // Once launched, taps go straight to the handler.
    server.click(server.shown[0].id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return taps.size() == 2; }, 5000));
}

TEST_F(NotifyBusTest, PermissionMeansAServerAnswers)
{
    EXPECT_TRUE(QCoro::waitFor(notify.requestPermission()));
    server.stop();
    EXPECT_FALSE(QCoro::waitFor(notify.requestPermission()));
    // Showing without a server neither fails nor blocks, and a server that appears is used.
    notify._show(u"T"_s, u"无人接收"_s, 9);
    ASSERT_TRUE(server.start());
    // A different id, so that this show does not hinge on what became of the unanswered one; the
    // wait looks at the last body and accepts either outcome for the first.
    notify._show(u"T"_s, u"有人"_s, 10);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !server.shown.isEmpty() && server.shown.last().body == u"有人"_s; }, 5000));
}

TEST(NotifyWithoutBus, NothingIsShownAndInitIsRetried)
{
    Notify notify(QDBusConnection(u"not-connected"_s));
    EXPECT_FALSE(notify.init());
    EXPECT_FALSE(notify.isInitialized());
    notify.ensurePermission();
    notify._show(u"T"_s, u"B"_s, 1);
    EXPECT_FALSE(QCoro::waitFor(notify.requestPermission()));
    // A failed init must not be remembered as done, so asking again reports failure again.
    EXPECT_FALSE(notify.init());
}

} // namespace
} // namespace veyra::test

// A long poll that the server holds while nothing is new must not keep anything else of the
// device waiting: a change, the sync button and the backup actions go out while the poll is held,
// on a couple whose loops run and whose polls the test peer holds far longer than any case waits.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class HeldPollTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    HeldPollTest()
    {
        settle();
        // Held past every wait of these cases: whatever waits for the hold to end fails them.
        loopback.peer.setPollHold(10min);
        SyncApi::setLimits(SyncLimits{.request = 30s});
        for (Side* side : {&a, &b}) {
            side->sync().intervals.longPollTimeout = 10min;
            side->sync()._startLoop();
        }
    }

    // Both loops wait in a poll the server holds.
    [[nodiscard]] bool bothPollsHeld() const
    {
        return waitUntil([this] { return a.sync().isPollHeld() && b.sync().isPollHeld(); });
    }

    [[nodiscard]] static bool partnerHasTask(const Side& side, const QString& title)
    {
        if (!side.sync().partner)
            return false;
        const QList<PlanTask>& tasks = side.sync().partner->data.tasks;
        return std::any_of(tasks.begin(), tasks.end(), [&](const PlanTask& task) { return task.title == title; });
    }
};

} // namespace

TEST_F(HeldPollTest, AChangeReachesThePartnerWhileBothPollsAreHeld)
{
    ASSERT_TRUE(bothPollsHeld());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const PlanTask first = a.store().addTask(today, u"买花"_s);
    EXPECT_TRUE(waitUntil([&] { return partnerHasTask(b, first.title); }));

    // The poll that gave way for the push is no failure, and the loop goes on holding polls.
    EXPECT_EQ(a.sync()._failures, 0);
    EXPECT_FALSE(a.sync().lastError) << a.sync().lastError.value_or(QString()).toStdString();
    ASSERT_TRUE(bothPollsHeld());
    const PlanTask second = b.store().addTask(today, u"订餐厅"_s);
    EXPECT_TRUE(waitUntil([&] { return partnerHasTask(a, second.title); }));
    EXPECT_TRUE(waitUntil([&] { return !b.sync().dirty; }));
}

TEST_F(HeldPollTest, APersonsActionsGoOutWhileAPollIsHeld)
{
    struct Case {
        const char* name;
        std::function<bool(ExposedSyncService&)> act; // true when the action did its work
    };
    const Case cases[] = {
        {"backup now", [](ExposedSyncService& sync) { return QCoro::waitFor(sync.backupNow()); }},
        {"restore from the cloud",
         [](ExposedSyncService& sync) {
             return QCoro::waitFor(sync.restoreFromCloud()).kind == RestoreOutcome::Kind::restored;
         }},
        {"sync button",
         [this](ExposedSyncService& sync) {
             const int pushes = loopback.peer.pushCount();
             a.store().addTask(QDate::currentDate().toString(Qt::ISODate), u"同步按钮"_s);
             QCoro::waitFor(sync.syncNow(true));
             return waitUntil([&] { return loopback.peer.pushCount() > pushes; });
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(waitUntil([this] { return a.sync().isPollHeld(); })) << c.name;
        EXPECT_TRUE(a.sync().acceptsActions()) << c.name;
        EXPECT_TRUE(c.act(a.sync())) << c.name << ": " << a.sync().lastError.value_or(QString()).toStdString();
        EXPECT_EQ(a.sync()._failures, 0) << c.name;
    }
}

TEST_F(HeldPollTest, ASignInToAnotherAccountPullsAtOnceThoughThePreviousSessionsPollWasHeld)
{
    ASSERT_TRUE(waitUntil([this] { return a.sync().isPollHeld(); }));
    QCoro::waitFor(a.sync().logout());
    EXPECT_TRUE(waitUntilIdle({&a.sync()})) << "the sign-out ends the held poll";

    const QString email = u"next@example.com"_s;
    ASSERT_TRUE(QCoro::waitFor(a.sync().requestCode(email)));
    QCoro::waitFor(a.sync().registerAccount(email, u"pw-123456"_s, loopback.peer.mailedCode(email), u"下一位"_s));
    ASSERT_TRUE(a.sync().isLoggedIn()) << a.sync().lastError.value_or(QString()).toStdString();
    EXPECT_GT(a.sync().lastSyncAt, 0) << "the new session's first pull waited for the old poll";
}

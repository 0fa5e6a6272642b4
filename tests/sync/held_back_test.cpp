// While the own cloud copy cannot take a push (locked or not restored after signing in again, or
// to be sealed with a key no keyring keeps), what A changes stays on A's device: A is told at once
// which step of the backup card lets it go, the sync line names that step instead of a sync that
// sent nothing, and once the step is taken the change reaches B, the partner.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "support/couple_fixture.h"
#include "support/qt_printers.h"
#include "util/dates.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Side = BoundCoupleFixture::Side;

struct HeldState {
    const char* name; // also the test's name
    std::function<void(Side&)> arrange;
    QString step;
    std::function<void(Side&)> takeStep;
};

void PrintTo(const HeldState& state, std::ostream* out) { *out << state.name; }

void rebuild(Side& side) { (void)QCoro::waitFor(side.sync().rebuildCloudFromLocal()); }

const HeldState states[] = {
    {"NoKeyringAndNoRecoveryCodes",
     [](Side& side) {
         side.device->secrets.available = false;
         (void)QCoro::waitFor(side.sync().lastJournalKey()); // a read finds the keyring gone
     },
     u"生成恢复码"_s, [](Side& side) { (void)QCoro::waitFor(side.sync().generateRecoveryCodes()); }},
    // As signing in again leaves a device whose cloud copy does not open with the key it has.
    {"SignedInAgainBeforeTheUnlock",
     [](Side& side) {
         side.sync().pendingUnlock = true;
         side.sync().restoreBlocked = true;
     },
     u"解锁备份"_s, rebuild},
    {"SignedInAgainBeforeTheRestore", [](Side& side) { side.sync().restoreBlocked = true; }, u"从云端恢复"_s, rebuild},
};

class HeldBackTest : public ::testing::TestWithParam<HeldState>, public BoundCoupleFixture {
protected:
    HeldBackTest() { settle(); }

    [[nodiscard]] bool partnerSees(const QString& title) const
    {
        if (!b.sync().partner)
            return false;
        const QList<PlanTask>& tasks = b.sync().partner->data.tasks;
        return std::any_of(tasks.cbegin(), tasks.cend(), [&](const PlanTask& task) { return task.title == title; });
    }
};

} // namespace

TEST_P(HeldBackTest, AChangeThatCannotGoOutSaysWhichStepSendsItAndGoesOnceTaken)
{
    const HeldState& state = GetParam();
    state.arrange(a);
    ASSERT_EQ(a.sync().heldBackStep(), state.step);
    QSignalSpy told(&a.sync(), &SyncService::changeHeldBack);
    a.store().addTask(dateKey(today()), u"只在本机"_s);
    a.store().addTask(dateKey(today()), u"也在本机"_s);
    ASSERT_EQ(told.size(), 1) << "told once, at the first change";
    EXPECT_EQ(told.first().first().toString(),
              u"这次改动先留在本机，其他设备和 TA 暂时看不到：到「我的」→ 云端备份里「"_s + state.step
                  + u"」后才会发出"_s);

    cycle(a);
    cycle(b);
    EXPECT_FALSE(partnerSees(u"只在本机"_s));
    EXPECT_EQ(a.sync().syncStatusLine(),
              u"计划和日记等改动还在本机 · 到云端备份里「"_s + state.step + u"」后才会同步"_s);

    state.takeStep(a);
    EXPECT_TRUE(cycleUntil({&a, &b}, [&] { return partnerSees(u"只在本机"_s) && partnerSees(u"也在本机"_s); }));
    EXPECT_EQ(a.sync().syncStatusLine(), u"上次同步 刚刚"_s);

    // A later hold is told anew.
    a.sync().restoreBlocked = true;
    a.store().addTask(dateKey(today()), u"又在本机"_s);
    EXPECT_EQ(told.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(States, HeldBackTest, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<HeldState>& info) { return std::string(info.param.name); });

namespace {

class SignedInAgainTest : public CoupleFixture {};

} // namespace

// Signed out and in again through the peer: the cloud copy is sealed with the key of the last
// session, so nothing goes out before the unlock, and the first change says so.
TEST_F(SignedInAgainTest, AChangeBeforeTheUnlockSaysTheUnlockSendsIt)
{
    signUp(alice, aliceEmail, u"小艾"_s);
    alice.store->addTask(dateKey(today()), u"登出前的"_s);
    ASSERT_EQ(runWhenIdle(*alice.sync, [&] { return alice.sync->backupNow(); }), std::optional(true));
    QCoro::waitFor(alice.sync->logout());
    QCoro::waitFor(alice.sync->login(aliceEmail, password));
    ASSERT_TRUE(alice.sync->isLoggedIn());
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}, [&] { return !alice.sync->heldBackStep().isEmpty(); }));

    EXPECT_EQ(alice.sync->heldBackStep(), u"解锁备份"_s);
    QSignalSpy told(alice.sync.get(), &SyncService::changeHeldBack);
    alice.store->addTask(dateKey(today()), u"登录后、解锁前的"_s);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(),
              u"这次改动先留在本机，其他设备暂时看不到：到「我的」→ 云端备份里「解锁备份」后才会发出"_s);
    EXPECT_FALSE(alice.sync->syncStatusLine().contains(u"刚刚"_s));
}

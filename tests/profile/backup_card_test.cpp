// The backup card over real engines and the test peer: its status line and warnings for each
// state of the engine, and the course on a new machine, where the backup waits for the recovery
// codes: a wrong code is refused with its message, the right one unlocks and the restore completes.

#include "profile/backup_card_controller.h"

#include "components/top_toast.h"
#include "recovery/sync_recovery_codes.h"
#include "support/generated_codes.h"
#include "support/couple_fixture.h"
#include "support/manual_timers.h"
#include "support/qt_printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the card tells, and the toasts its actions show.
class BackupCardTest : public CoupleFixture {
protected:
    BackupCardTest()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
    }
    ~BackupCardTest() override { TopToast::setCurrent(nullptr); }

    // Runs `act` on the card once the engine is idle (a busy engine turns the card's actions
    // away) and waits for its action to end; the toast it showed, if any.
    QString toastAfter(BackupCardController& card, const std::function<void()>& act)
    {
        const int before = toast.serial();
        QSignalSpy finished(&card, &BackupCardController::actionFinished);
        QSignalSpy unlock(&card, &BackupCardController::unlockRequested);
        EXPECT_TRUE(startWhenIdle(*card.sync(), act));
        EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty() || !unlock.isEmpty(); }));
        return toast.serial() != before ? toast.text() : QString();
    }

    // Alice signed up, with a journal entry in her backup; the recovery codes she made for it.
    QStringList aliceWithCodes()
    {
        signUp(alice, aliceEmail, u"小艾"_s);
        alice.store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
        EXPECT_TRUE(waitUntilIdle({alice.sync.get()}));
        return QCoro::waitFor(alice.sync->generateRecoveryCodes());
    }

    // The unlock dialog the card asked for, as {locked text, last key, complete restore}.
    static QVariantList unlockAsked(BackupCardController& card, const std::function<void()>& act)
    {
        QSignalSpy unlock(&card, &BackupCardController::unlockRequested);
        EXPECT_TRUE(startWhenIdle(*card.sync(), act));
        EXPECT_TRUE(waitUntil([&] { return !unlock.isEmpty(); }));
        return unlock.isEmpty() ? QVariantList() : unlock.first();
    }

    ManualTimers timers;
    TopToast toast{timers};
};

} // namespace

TEST(BackupCardAgo, RelativeTimesInWholeUnits)
{
    const qint64 now = 1'700'000'000'000;
    struct Case {
        qint64 ms;
        QString text;
    } const cases[] = {
        {0, u"尚未备份"_s},
        {now - 59'999, u"刚刚"_s},
        {now + 5'000, u"刚刚"_s},
        {now - 60'000, u"1 分钟前"_s},
        {now - 3'599'999, u"59 分钟前"_s},
        {now - 3'600'000, u"1 小时前"_s},
        {now - 86'399'999, u"23 小时前"_s},
        {now - 86'400'000, u"1 天前"_s},
        {now - 10 * 86'400'000LL, u"10 天前"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupCardController::agoText(c.ms, now), c.text) << c.ms;
}

TEST_F(BackupCardTest, TheStatusLineAndWarningsFollowTheEngine)
{
    BackupCardController card;
    card.setSync(alice.sync.get());
    EXPECT_EQ(card.statusLine(), u"登录后自动备份"_s);
    EXPECT_FALSE(card.noRecoveryCodes()) << "no warning while signed out";
    EXPECT_FALSE(card.actionsEnabled());

    signUp(alice, aliceEmail, u"小艾"_s);
    ExposedSyncService& sync = *alice.sync;
    sync._stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !sync.isBusy(); }));
    EXPECT_TRUE(card.noRecoveryCodes()) << "an account without codes is always warned";
    EXPECT_TRUE(card.actionsEnabled());

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString status;
        bool restoreBlocked = false;
        bool pendingUnlock = false;
        bool restoreAwaited = false;
        // A cloud copy not read here may well have codes: the warning would say what is not known.
        bool noCodesWarning = true;
    } const cases[] = {
        {"never backed up", [&] { sync.backupAt = 0; }, u"还没有备份记录"_s},
        {"backed up", [&] { sync.backupAt = Clock::current().nowMs() - 120'000; }, u"上次备份 2 分钟前"_s},
        {"server down", [&] { sync.lastError = u"连接超时"_s; }, u"暂时连不上服务器 · 连接超时"_s},
        {"session expired", [&] { sync.lastError = u"登录已失效，请重新登录"_s; }, u"登录已过期"_s},
        {"other error", [&] { sync.lastError = u"同步内容过大"_s; }, u"备份未完成：同步内容过大"_s},
        {"waiting for a restore", [&] { sync.restoreBlocked = true; }, u"等待从云端恢复 · 自动备份暂停中"_s, true,
         false, true, false},
        // The unlock comes first: its row is the one warning.
        {"locked",
         [&] {
             sync.restoreBlocked = true;
             sync.pendingUnlock = true;
         },
         u"备份未解锁 · 自动备份暂停中"_s, true, true, false, false},
        // Last: coming back online starts a round.
        {"offline", [&] { sync._onConnectivity({}); }, u"离线中 · 联网后自动备份"_s},
        {"offline with changes", [&] { sync.dirty = true; }, u"离线中 · 改动已保存，联网后自动备份"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sync.dirty = false;
        sync.lastError.reset();
        sync.restoreBlocked = false;
        sync.pendingUnlock = false;
        sync.backupAt = 0;
        c.arrange();
        EXPECT_EQ(card.statusLine(), c.status);
        EXPECT_EQ(card.restoreBlocked(), c.restoreBlocked);
        EXPECT_EQ(card.pendingUnlock(), c.pendingUnlock);
        EXPECT_EQ(card.restoreAwaited(), c.restoreAwaited);
        EXPECT_EQ(card.noRecoveryCodes(), c.noCodesWarning);
    }
    sync.restoreBlocked = false;
    sync.pendingUnlock = false;
    sync.lastError.reset();
    sync._onConnectivity({u"ethernet"_s});
    ASSERT_TRUE(waitUntilIdle({&sync}));

    EXPECT_EQ(toastAfter(card, [&] { card.unlockFromStored(); }), u"没有待解锁的备份，先用「从云端恢复」"_s);
    EXPECT_EQ(toastAfter(card, [&] { card.restoreFromCloud(); }), QString())
        << "a backup without a locked journal restores without a toast or a dialog";
    EXPECT_EQ(toastAfter(card, [&] { card.backupNow(); }), QString()) << "a backup that went through says nothing";
    EXPECT_NE(sync.backupAt, 0);
    EXPECT_TRUE(card.statusLine().startsWith(u"上次备份 "_s)) << card.statusLine().toStdString();
}

TEST_F(BackupCardTest, ANewMachineUnlocksTheBackupWithTheRecoveryCodesAndRestores)
{
    signUp(alice, aliceEmail, u"小艾"_s);
    alice.store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
    alice.store->addTask(u"2024-03-05"_s, u"买票"_s);
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    const QStringList codes = QCoro::waitFor(alice.sync->generateRecoveryCodes());
    ASSERT_EQ(codes.size(), 16);
    BackupCardController aliceCard;
    aliceCard.setSync(alice.sync.get());
    EXPECT_FALSE(aliceCard.noRecoveryCodes());
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    EXPECT_EQ(toastAfter(aliceCard, [&] { aliceCard.backupNow(); }), QString());

    // Alice on a new machine: signed in, nothing of hers here, no key.
    SyncDevice fresh;
    fresh.sync->legacyKeyIterations = quickIterations;
    QCoro::waitFor(fresh.sync->login(aliceEmail, password));
    ASSERT_TRUE(fresh.sync->isLoggedIn());
    ASSERT_TRUE(waitUntilIdle({fresh.sync.get()}));
    BackupCardController card;
    card.setSync(fresh.sync.get());

    const QVariantList asked = unlockAsked(card, [&] { card.restoreFromCloud(); });
    ASSERT_EQ(asked.size(), 3);
    const QString locked = asked[0].toString();
    EXPECT_FALSE(locked.isEmpty());
    EXPECT_TRUE(asked[2].toBool()) << "the whole backup is locked: the restore runs again after the unlock";
    EXPECT_EQ(card.statusLine(), u"备份未解锁 · 自动备份暂停中"_s);
    EXPECT_TRUE(card.pendingUnlock());
    EXPECT_TRUE(card.restoreBlocked());
    EXPECT_TRUE(fresh.store->data().tasks.isEmpty());

    // A blank entry does nothing; a wrong code is refused and the backup stays locked.
    EXPECT_EQ(toastAfter(card, [&] { card.unlock(u"   "_s, locked, true); }), QString());
    QStringList wrong = codes;
    wrong[3] = wrong[3] == u"0000"_s ? u"1111"_s : u"0000"_s;
    EXPECT_EQ(toastAfter(card, [&] { card.unlock(wrong.join(u" "_s), locked, true); }), u"密钥不对，解锁失败"_s);
    EXPECT_TRUE(card.pendingUnlock());
    EXPECT_EQ(unlockAsked(card, [&] { card.unlockFromStored(); }).value(0).toString(), locked)
        << "「解锁备份」 offers the stored locked backup";

    EXPECT_EQ(toastAfter(card, [&] { card.unlock(codes.join(u"-"_s), locked, true); }), QString());
    EXPECT_FALSE(card.pendingUnlock());
    EXPECT_FALSE(card.restoreBlocked());
    ASSERT_EQ(fresh.store->data().tasks.size(), 1);
    EXPECT_EQ(fresh.store->data().tasks.first().title, u"买票"_s);
    EXPECT_EQ(fresh.store->data().journal.size(), 1u);
}

TEST_F(BackupCardTest, RebuildingStartsTheCloudCopyOverAndClearsThePause)
{
    signUp(alice, aliceEmail, u"小艾"_s);
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    alice.sync->restoreBlocked = true;
    alice.sync->pendingUnlock = true;
    BackupCardController card;
    card.setSync(alice.sync.get());
    EXPECT_EQ(toastAfter(card, [&] { card.backupNow(); }), u"备份未完成：先解锁云端备份或完成一次恢复，再试手动备份"_s);
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    EXPECT_EQ(toastAfter(card, [&] { card.rebuildFromLocal(); }), QString());
    EXPECT_FALSE(card.restoreBlocked());
    EXPECT_FALSE(card.pendingUnlock());
    EXPECT_TRUE(loopback.peer.cloudCopy(alice.sync->token.value()));
}

// The sign-out keeps the key this machine used; after signing in again it is offered as a choice
// of its own, never put into the field where the codes are typed.
TEST_F(BackupCardTest, SigningInAgainOffersTheKeptKeyAsAChoiceBesideAnEmptyField)
{
    signUp(alice, aliceEmail, u"小艾"_s);
    alice.store->addTask(u"2024-03-05"_s, u"买票"_s);
    BackupCardController card;
    card.setSync(alice.sync.get());
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    EXPECT_EQ(toastAfter(card, [&] { card.backupNow(); }), QString());
    const QString usedKey = alice.sync->journalKey;
    QCoro::waitFor(alice.sync->logout());
    QCoro::waitFor(alice.sync->login(aliceEmail, password));
    ASSERT_TRUE(alice.sync->isLoggedIn());

    const QVariantList asked = unlockAsked(card, [&] { card.restoreFromCloud(); });
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[1].typeId(), QMetaType::Bool) << "the key itself stays in the controller";
    EXPECT_TRUE(asked[1].toBool());
    const QString locked = asked[0].toString();

    EXPECT_EQ(toastAfter(card, [&] { card.unlockWithLastKey(locked, asked[2].toBool()); }), QString());
    EXPECT_FALSE(card.pendingUnlock());
    EXPECT_FALSE(card.restoreBlocked());
    EXPECT_EQ(alice.sync->journalKey, usedKey);
}

// A second machine of an account that has recovery codes, without a keyring, as the account's
// other device left the cloud copy: the card offers the unlock and the restore, never new codes,
// which would stop the account's codes from opening the backup; the recovery-code flow asks
// before replacing them and the engine refuses to.
TEST_F(BackupCardTest, AnAccountWithCodesIsOfferedTheUnlockOnAnotherMachineNeverNewCodes)
{
    const QStringList codes = aliceWithCodes();
    ASSERT_EQ(codes.size(), 16);

    SyncDevice second;
    second.secrets.available = false;
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(second.sync->isLoggedIn());
    ASSERT_TRUE(waitUntilIdle({second.sync.get()}));
    second.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !second.sync->isBusy(); }));
    ASSERT_FALSE(second.sync->secretsRemembered());
    BackupCardController card;
    card.setSync(second.sync.get());
    SyncRecoveryCodes flowSource(*second.sync);

    struct Case {
        const char* name;
        bool pendingUnlock;
        bool restoreBlocked;
        bool codesElsewhere;
        QString heldBackStep;
    } const cases[] = {
        {"the cloud copy locked", true, true, false, u"解锁备份"_s},
        {"waiting for the restore", false, true, false, u"从云端恢复"_s},
        // The cloud copy opens here, yet under a journal key other than the codes'.
        {"the journal under the account's codes", false, false, true, u"解锁备份"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        second.sync->pendingUnlock = c.pendingUnlock;
        second.sync->restoreBlocked = c.restoreBlocked;
        EXPECT_FALSE(card.keyNotKept()) << "no 「生成恢复码」";
        EXPECT_FALSE(card.noRecoveryCodes()) << "no 「去设置」";
        EXPECT_EQ(card.pendingUnlock(), c.pendingUnlock);
        EXPECT_EQ(card.restoreBlocked(), c.restoreBlocked);
        EXPECT_EQ(card.codesElsewhere(), c.codesElsewhere);
        EXPECT_EQ(second.sync->heldBackStep(), c.heldBackStep);
        EXPECT_TRUE(flowSource.hasRecoveryCodes()) << "the flow asks before replacing the account's codes";
        const CodesOutcome made = QCoro::waitFor(generateCaught(second.sync.get()));
        EXPECT_EQ(made.error, u"云端备份还没解锁或恢复，处理完再更换恢复码"_s);
    }

    // 「解锁备份」 of the last row: the account's codes unlock, and the row is gone.
    const QVariantList asked = unlockAsked(card, [&] { card.unlockFromStored(); });
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(toastAfter(card, [&] { card.unlock(codes.join(u" "_s), asked[0].toString(), false); }), QString());
    EXPECT_FALSE(card.codesElsewhere());
    EXPECT_EQ(second.sync->recoveryHash, alice.sync->recoveryHash);
    EXPECT_EQ(second.sync->heldBackStep(), QString());
}

// The account's codes were made anew after this machine fetched its locked copy: the current
// codes unlock it all the same, the replaced ones are refused as replaced, and with the server out
// of reach the card says so instead of calling the key wrong.
TEST_F(BackupCardTest, TheCurrentCodesUnlockACopyFetchedBeforeTheyWereMade)
{
    const QStringList replaced = aliceWithCodes();
    ASSERT_EQ(replaced.size(), 16);

    SyncDevice second;
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(waitUntilIdle({second.sync.get()}, [&] { return second.sync->pendingUnlock; }));
    second.sync->_stopLoop();
    BackupCardController card;
    card.setSync(second.sync.get());
    const QString held = unlockAsked(card, [&] { card.unlockFromStored(); }).value(0).toString();
    ASSERT_FALSE(held.isEmpty());

    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    const QStringList current = QCoro::waitFor(alice.sync->generateRecoveryCodes());
    ASSERT_EQ(current.size(), 16);
    alice.sync->_stopLoop(); // the fault below is the unlock's
    ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));

    EXPECT_EQ(toastAfter(card, [&] { card.unlock(replaced.join(u" "_s), held, false); }),
              u"这套恢复码已被新生成的换掉，打不开云端现在的备份：请用最新的恢复码解锁"_s);
    EXPECT_TRUE(card.pendingUnlock());
    EXPECT_TRUE(card.restoreBlocked());
    EXPECT_EQ(second.sync->lockedJournalCipher(), held);

    ScriptedReply cut;
    cut.step = ScriptedReply::Step::cutBeforeReply;
    loopback.peer.failNext(cut);
    EXPECT_EQ(toastAfter(card, [&] { card.unlock(current.join(u" "_s), held, false); }),
              u"连不上服务器，没能用云端最新的备份核对这把密钥：联网后再试一次"_s);
    EXPECT_TRUE(card.pendingUnlock());
    EXPECT_EQ(second.sync->lockedJournalCipher(), held);
    // Out of reach, the codes of the held copy open it, and the card tells what is still to check.
    loopback.peer.failNext(cut);
    EXPECT_EQ(toastAfter(card, [&] { card.unlock(replaced.join(u" "_s), held, false); }),
              u"连不上服务器，先用本机存着的备份解锁了：联网后再「从云端恢复」一次，核对恢复码是不是最新的"_s);
    EXPECT_FALSE(card.pendingUnlock());

    EXPECT_EQ(toastAfter(card, [&] { card.unlock(current.join(u" "_s), held, false); }), QString());
    EXPECT_FALSE(card.pendingUnlock());
    EXPECT_EQ(second.sync->journalKey, alice.sync->journalKey);
    EXPECT_EQ(second.store->data().journal.size(), 1u);
}

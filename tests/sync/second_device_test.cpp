// A second device of a paired account against the test peer: three engines, A and A2 of one
// account and B, the partner. A2 holds the account's journal key (as after a restore with the
// recovery codes). Edits made on both devices, offline or not, meet on both, also when A2 seals
// with a couple key of its own; nothing locks or is lost; and to B, A and A2 are one partner.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "crypto/journal_crypto.h"
#include "platform/prefs_keys.h"
#include "support/couple_fixture.h"
#include "support/qt_printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class SecondDeviceTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    SecondDeviceTest() { settle(); }

    // A2 signs in to A's account holding A's journal key, as after unlocking with the codes.
    void signInSecondDevice()
    {
        a2.device = std::make_unique<SyncDevice>();
        a2.device->signIn(a.token, a.account, a.sync().journalKey, false);
        a2.sync().onCoupleEvent = [this](const CoupleEvent& event) { a2.events.append(event); };
    }

    [[nodiscard]] static QStringList taskTitles(const Side& side)
    {
        QStringList titles;
        for (const PlanTask& task : side.store().data().tasks)
            titles.append(task.title);
        titles.sort();
        return titles;
    }

    Side a2{a.token, a.account, a.name, nullptr, {}};
};

} // namespace

TEST_F(SecondDeviceTest, OfflineEditsOnBothDevicesOfAnAccountMeetAndNeitherLocks)
{
    signInSecondDevice();
    enterRoom(a2.sync(), b);
    a2.sync().coupleKey = freshKey(); // its own, as a couple key pair of its own gave it
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    a.store().addTask(today, u"A 离线时加的"_s);
    a2.store().addTask(today, u"A2 离线时加的"_s);
    a.store().setTaskDoneOn(a.store().data().tasks.first().id, QDate::currentDate(), true);

    // A2 comes online first, so the cloud copy is sealed with the key A2 made.
    const QStringList both{u"A 离线时加的"_s, u"A2 离线时加的"_s};
    const auto met = [&](const Side& side) {
        return taskTitles(side) == both && !side.sync().pendingUnlock && !side.sync().restoreBlocked;
    };
    EXPECT_TRUE(cycleUntil({&a2, &a}, [&] { return met(a) && met(a2); }));
    EXPECT_EQ(taskTitles(a), both);
    EXPECT_EQ(taskTitles(a2), both);
    for (const Side* side : {&a, &a2}) {
        EXPECT_FALSE(side->sync().pendingUnlock) << side->sync().deviceId.toStdString();
        EXPECT_FALSE(side->sync().restoreBlocked) << side->sync().deviceId.toStdString();
        // A merge asks for one more push; it goes out on its own.
        EXPECT_TRUE(waitUntil([side] { return !side->sync().dirty && !side->sync()._busy; }))
            << side->sync().deviceId.toStdString();
    }
    const PlanTask* ticked = nullptr;
    for (const PlanTask& task : a2.store().data().tasks) {
        if (task.title == u"A 离线时加的"_s)
            ticked = &task;
    }
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(ticked->done) << "A's tick reached A2";
}

// A2 unlocked its backup but has not restored it: its own pushes wait. What it merges in of A's
// snapshot is in the cloud already and is not told as held; a change made on A2 is, as what it is.
TEST_F(SecondDeviceTest, OnlyTheSecondDevicesOwnChangesAreToldAsHeldBeforeItsRestore)
{
    signInSecondDevice();
    enterRoom(a2.sync(), b);
    a2.sync().restoreBlocked = true;
    QSignalSpy told(&a2.sync(), &SyncService::changeHeldBack);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    a.store().addTask(today, u"A 加的"_s);
    ASSERT_TRUE(cycleUntil({&a, &a2}, [&] { return taskTitles(a2).contains(u"A 加的"_s); }));
    EXPECT_EQ(a2.sync().syncStatusLine(), u"上次同步 刚刚"_s);
    EXPECT_EQ(told.size(), 0);

    a2.store().addTask(today, u"A2 加的"_s);
    EXPECT_EQ(a2.sync().syncStatusLine(), u"计划和日记等改动还在本机 · 到云端备份里「从云端恢复」后才会同步"_s);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(SecondDeviceTest, EveryDeviceOfTheAccountKnowsItsRecoveryCodesExist)
{
    a.store().saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, std::nullopt);
    ASSERT_EQ(QCoro::waitFor(a.sync().generateRecoveryCodes()).size(), 16);
    signInSecondDevice();
    ASSERT_FALSE(a2.sync().hasRecoveryCodes());
    EXPECT_TRUE(cycleUntil({&a2}, [&] { return a2.sync().hasRecoveryCodes(); }))
        << "a device that unlocked with the key itself";
    EXPECT_EQ(a2.sync().recoveryHash, a.sync().recoveryHash);

    // As signing out and in again leaves it: no codes known, and the cloud state to fetch anew.
    a.sync().recoveryHash.clear();
    a.sync()._roomRev = 0;
    EXPECT_TRUE(cycleUntil({&a}, [&] { return a.sync().hasRecoveryCodes(); })) << "signed in again";

    // New keys without codes: the old codes open nothing this device seals.
    ASSERT_TRUE(QCoro::waitFor(a.sync().rebuildCloudFromLocal()));
    cycle(a2);
    cycle(a);
    EXPECT_FALSE(a.sync().hasRecoveryCodes());
}

// A2 never got the account's keys: the cloud copy does not open there, and the person rebuilds it
// from A2 while A holds an edit it has not pushed. A's next push replaces the rebuilt copy in turn;
// no device drops an edit: A2 keeps its own and says its backup is locked, and once unlocked with
// the account's key (as the recovery codes give it) its restore still holds them.
TEST_F(SecondDeviceTest, ARebuildOnADeviceThatCannotOpenTheCloudCopyDropsNoEdit)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    a.store().addTask(today, u"A 推送了的"_s);
    ASSERT_TRUE(cycleUntil({&a}, [&] { return !a.sync().dirty; }));
    a2.device = std::make_unique<SyncDevice>();
    a2.device->signIn(a.token, a.account, freshKey(), false);
    enterRoom(a2.sync(), b);
    a2.sync().coupleKey = freshKey();
    a2.store().addTask(today, u"A2 本机的"_s);
    // As a restore that found the cloud copy locked leaves the device.
    a2.sync().pendingUnlock = true;
    a2.sync().restoreBlocked = true;
    a.store().addTask(today, u"A 还没推送的"_s);
    a.sync()._stopLoop(); // drops the push the edit asked for: the edit waits offline

    ASSERT_TRUE(QCoro::waitFor(a2.sync().rebuildCloudFromLocal()));
    // Which of the two finds the cloud copy sealed for the other depends on whose push the server
    // took last; either way that device says so instead of pushing over it.
    EXPECT_TRUE(cycleUntil({&a, &a2}, [&] { return a.sync().restoreBlocked != a2.sync().restoreBlocked; }))
        << "one device says its backup is locked";
    EXPECT_EQ(taskTitles(a), (QStringList{u"A 推送了的"_s, u"A 还没推送的"_s}));
    EXPECT_EQ(taskTitles(a2), QStringList{u"A2 本机的"_s});

    const RestoreOutcome locked = QCoro::waitFor(a2.sync().restoreFromCloud());
    ASSERT_EQ(locked.kind, RestoreOutcome::Kind::restored) << a2.sync().lastError.value_or(u"-"_s).toStdString();
    if (locked.result.lockedJournal) {
        ASSERT_TRUE(QCoro::waitFor(a2.sync().unlockJournalWithKey(a.sync().journalKey, *locked.result.lockedJournal)));
    }
    a2.sync().coupleKey = coupleKey;
    const std::optional<RestoreOutcome> restored = runWhenIdle(a2.sync(), [&] { return a2.sync().restoreFromCloud(); });
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->kind, RestoreOutcome::Kind::restored);
    EXPECT_TRUE(taskTitles(a2).contains(u"A2 本机的"_s)) << taskTitles(a2).join(u',').toStdString();
}

TEST_F(SecondDeviceTest, ARestoreKeepsTheEditsNotPushedYet)
{
    signInSecondDevice();
    enterRoom(a2.sync(), b);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    a.store().addTask(today, u"A 还没推送的"_s);
    a.sync()._stopLoop(); // drops the push the edit asked for
    a2.store().addTask(today, u"A2 推送了的"_s);
    ASSERT_TRUE(cycleUntil({&a2}, [&] { return !a2.sync().dirty; }));
    ASSERT_TRUE(a.sync().dirty);

    const RestoreOutcome restored = QCoro::waitFor(a.sync().restoreFromCloud());
    ASSERT_EQ(restored.kind, RestoreOutcome::Kind::restored) << a.sync().lastError.value_or(u"-"_s).toStdString();
    const QStringList both{u"A 还没推送的"_s, u"A2 推送了的"_s};
    EXPECT_EQ(taskTitles(a), both);
    EXPECT_TRUE(a.sync().dirty) << "the kept edit still has to go out";
    EXPECT_TRUE(cycleUntil({&a, &a2}, [&] { return taskTitles(a2) == both; }))
        << taskTitles(a2).join(u',').toStdString();
}

namespace {

// The pairing road itself: both accounts signed up and paired by code, then a second device of
// the first account signs in and restores.
class SecondDevicePairingTest : public CoupleFixture {
protected:
    [[nodiscard]] static bool hasMessage(const SyncDevice& device, const QString& text)
    {
        const QList<CoupleMessage>& messages = device.sync->messages;
        return std::any_of(messages.begin(), messages.end(), [&](const CoupleMessage& m) { return m.text == text; });
    }
    [[nodiscard]] static bool holdsTasks(const QList<PlanTask>& tasks, const QStringList& titles)
    {
        return std::all_of(titles.begin(), titles.end(), [&](const QString& title) {
            return std::any_of(tasks.begin(), tasks.end(), [&](const PlanTask& task) { return task.title == title; });
        });
    }
    [[nodiscard]] static bool partnerShows(const SyncDevice& device, const QStringList& titles)
    {
        return device.sync->partner && holdsTasks(device.sync->partner->data.tasks, titles);
    }

    // Alice's second device signs in, unlocks with the account's key, as the recovery codes
    // would give it, and restores; its loop is left stopped.
    void signInAndRestore(SyncDevice& second)
    {
        second.sync->legacyKeyIterations = quickIterations;
        QCoro::waitFor(second.sync->login(aliceEmail, password));
        ASSERT_TRUE(second.sync->isLoggedIn());
        second.sync->_stopLoop();
        ASSERT_TRUE(waitUntil([&] { return !second.sync->isBusy(); }));
        const QString account = *alice.sync->accountId;
        EXPECT_EQ(loopback.peer.identityPubOf(account), alice.sync->identityPub) << "named before it restored";
        EXPECT_EQ(loopback.peer.pubKeyOf(account), alice.sync->couplePub) << "named before it restored";

        const RestoreOutcome locked = QCoro::waitFor(second.sync->restoreFromCloud());
        ASSERT_EQ(locked.kind, RestoreOutcome::Kind::restored);
        ASSERT_TRUE(locked.result.lockedJournal);
        ASSERT_TRUE(
            QCoro::waitFor(second.sync->unlockJournalWithKey(alice.sync->journalKey, *locked.result.lockedJournal)));
        // The unlocked journal asks for a push, whose cycle a restore would not wait for.
        const std::optional<RestoreOutcome> restored
            = runWhenIdle(*second.sync, [&] { return second.sync->restoreFromCloud(); });
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->kind, RestoreOutcome::Kind::restored);
        ASSERT_FALSE(restored->result.sharedLocked);
    }
};

} // namespace

TEST_F(SecondDevicePairingTest, EveryDeviceOfAnAccountIsOnePartner)
{
    signUpBoth();
    bind();
    SyncDevice alice2;
    signInAndRestore(alice2);
    if (HasFatalFailure())
        return;
    alice2.sync->_startLoop();

    ASSERT_TRUE(waitUntil([&] { return onAgreedKey(alice2) && !alice2.sync->pairingFingerprint().isEmpty(); }));
    EXPECT_EQ(alice2.sync->couplePub, alice.sync->couplePub);
    EXPECT_EQ(alice2.sync->coupleKey, bob.sync->coupleKey);
    for (const SyncDevice* device : {&alice2, &bob}) {
        EXPECT_EQ(device->sync->pairingFingerprint(), alice.sync->pairingFingerprint());
        EXPECT_EQ(device->sync->safetyNumber(), alice.sync->safetyNumber());
    }

    ASSERT_TRUE(QCoro::waitFor(alice2.sync->sendMessage(u"A2 发的"_s)));
    EXPECT_TRUE(waitUntil([&] { return hasMessage(bob, u"A2 发的"_s); }));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"B 回的"_s)));
    EXPECT_TRUE(waitUntil([&] { return hasMessage(alice2, u"B 回的"_s); }));
    EXPECT_FALSE(bob.sync->peerKeyChanged);
}

TEST_F(SecondDevicePairingTest, ARestoreOnTheSecondDeviceLeavesTheFirstMergingAndThePartnerSeeingBoth)
{
    signUpBoth();
    bind();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    alice.store->addTask(today, u"A 先加的"_s);
    ASSERT_TRUE(waitUntil([&] { return partnerShows(bob, {u"A 先加的"_s}); }));
    alice.store->addTask(today, u"A 离线时加的"_s);
    alice.sync->_stopLoop(); // drops the push the edit asked for: the edit waits offline

    // A2's own edit, made before it signed in and restored, is kept by the restore.
    SyncDevice alice2;
    alice2.store->addTask(today, u"A2 加的"_s);
    signInAndRestore(alice2);
    if (HasFatalFailure())
        return;
    alice2.sync->_startLoop();
    alice.sync->_startLoop();

    const QStringList all{u"A 先加的"_s, u"A 离线时加的"_s, u"A2 加的"_s};
    for (const SyncDevice* device : {&alice, &alice2}) {
        EXPECT_TRUE(waitUntil([&] { return holdsTasks(device->store->data().tasks, all); }))
            << device->sync->deviceId.toStdString();
        EXPECT_FALSE(device->sync->pendingUnlock) << device->sync->deviceId.toStdString();
        EXPECT_FALSE(device->sync->restoreBlocked) << device->sync->deviceId.toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return partnerShows(bob, all); }));
    EXPECT_EQ(loopback.peer.identityPubOf(*alice.sync->accountId), alice.sync->identityPub);
    EXPECT_FALSE(bob.sync->peerKeyChanged);
    EXPECT_FALSE(bob.sync->identityKeyChanged);
}

namespace {

// Whether the locked copy the second device holds is still the cloud's, or one of an older
// journal key that the unlock has to fetch again.
class SecondDeviceUnlockTest : public SecondDevicePairingTest, public ::testing::WithParamInterface<bool> {};

} // namespace

// Alice's second device signs in while the backup is still locked to it: it seals nothing under a
// couple key of its own, so a message or a worded comment is refused and sent nowhere, and the
// account's key pair stays the one the partner agreed with. Unlocking the backup with the
// account's key, without a restore, gives it the couple key of the copy it opens: it then reads
// both sides' messages and Bob reads its own.
TEST_P(SecondDeviceUnlockTest, ASecondDeviceSealsOnlyWithTheAccountsCoupleKeyWhichTheUnlockGives)
{
    signUpBoth();
    bind();
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"A 发的"_s)));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"B 发的"_s)));
    const QString account = *alice.sync->accountId;
    const QString room = *alice.sync->roomId;

    SyncDevice alice2;
    alice2.sync->legacyKeyIterations = quickIterations;
    QCoro::waitFor(alice2.sync->login(aliceEmail, password));
    ASSERT_TRUE(alice2.sync->isLoggedIn());
    ASSERT_TRUE(waitUntilIdle({alice2.sync.get()}, [&] {
        return alice2.sync->status == CoupleStatus::bound && alice2.sync->pendingUnlock
               && alice2.sync->messages.size() == 2;
    }));

    const qsizetype served = loopback.peer.messagesOf(room).size();
    EXPECT_FALSE(QCoro::waitFor(alice2.sync->sendMessage(u"C 先发的"_s)));
    EXPECT_EQ(alice2.sync->lastError, u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份，或重新登录后再发"_s);
    const PlanTask run = bob.store->addTask(QDate::currentDate().toString(Qt::ISODate), u"跑步"_s);
    QCoro::waitFor(alice2.sync->addComment(run.title, run.id, u"task"_s, std::nullopt, u"加油"_s));
    EXPECT_EQ(alice2.sync->lastError, u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份后再评价"_s);
    EXPECT_EQ(loopback.peer.messagesOf(room).size(), served);
    EXPECT_TRUE(loopback.peer.commentsOf(room).isEmpty());
    EXPECT_EQ(loopback.peer.pubKeyOf(account), alice.sync->couplePub);

    std::optional<QString> locked = alice2.sync->lockedJournalCipher();
    ASSERT_TRUE(locked);
    if (GetParam()) {
        const QString olderKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
        const QString olderCoupleKey = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
        locked = JournalCrypto::encryptWithBase64(olderKey, u"{}"_s).value();
        (void)alice2.prefs->setText(QString(prefsKeys::lockedJournal), *locked);
        (void)alice2.prefs->setText(QString(prefsKeys::pendingCoupleKeyEnc),
                                    JournalCrypto::encryptWithBase64(olderKey, olderCoupleKey).value());
    }
    ASSERT_EQ(QCoro::waitFor(alice2.sync->unlockCloudJournal(alice.sync->journalKey, *locked)),
              UnlockOutcome::unlocked);
    EXPECT_TRUE(waitUntil([&] { return hasMessage(alice2, u"A 发的"_s) && hasMessage(alice2, u"B 发的"_s); }));
    EXPECT_EQ(alice2.sync->coupleKey, bob.sync->coupleKey);
    ASSERT_TRUE(QCoro::waitFor(alice2.sync->sendMessage(u"C 发的"_s)))
        << alice2.sync->lastError.value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return hasMessage(bob, u"C 发的"_s) && hasMessage(alice, u"C 发的"_s); }));
    EXPECT_EQ(loopback.peer.pubKeyOf(account), alice.sync->couplePub);
    EXPECT_FALSE(bob.sync->peerKeyChanged);
    EXPECT_FALSE(bob.sync->identityKeyChanged);
}

INSTANTIATE_TEST_SUITE_P(HeldCopyCurrentOrOlder, SecondDeviceUnlockTest, ::testing::Bool());

// Alice's second device, its backup still locked, shows the code her account waits with and is
// bound when Bob enters it: it learns only the key of the code, which the first device and Bob
// leave for the agreed one. It seals nothing with it, which it would show as unverified and Bob
// could not open; the unlock gives it the agreed key.
TEST_F(SecondDevicePairingTest, ALockedSecondDeviceBoundByCodeSealsNothingWithTheCodesKey)
{
    signUpBoth();
    QCoro::waitFor(alice.sync->ensureMyCode());
    ASSERT_TRUE(alice.sync->myCode);
    const QString code = *alice.sync->myCode;
    alice.store->addTask(QDate::currentDate().toString(Qt::ISODate), u"A 加的"_s);
    QCoro::waitFor(alice.sync->syncNow(true, {.manual = true}));
    ASSERT_TRUE(loopback.peer.snapshotOf(*alice.sync->token, alice.sync->deviceId));
    SyncDevice alice2;
    alice2.sync->legacyKeyIterations = quickIterations;
    QCoro::waitFor(alice2.sync->login(aliceEmail, password));
    ASSERT_TRUE(alice2.sync->isLoggedIn());
    QCoro::waitFor(alice2.sync->ensureMyCode());
    ASSERT_EQ(alice2.sync->myCode, code);

    QCoro::waitFor(bob.sync->join(code));
    ASSERT_EQ(bob.sync->status, CoupleStatus::bound) << bob.sync->lastError.value_or(QString()).toStdString();
    clock.clock().advanceMs(21'000); // past the quiet period of Alice's new code
    ASSERT_TRUE(waitUntilIdle(
        {alice.sync.get(), bob.sync.get(), alice2.sync.get()},
        [&] {
            return onAgreedKey(alice) && onAgreedKey(bob) && alice2.sync->status == CoupleStatus::bound
                   && !alice2.sync->coupleKey.isEmpty();
        },
        std::chrono::seconds(90)))
        << "alice ver " << alice.sync->coupleKeyVer << ", bob ver " << bob.sync->coupleKeyVer << ", second "
        << toString(alice2.sync->status).toStdString();
    ASSERT_TRUE(alice2.sync->pendingUnlock);
    const QString room = *alice.sync->roomId;

    EXPECT_FALSE(QCoro::waitFor(alice2.sync->sendMessage(u"C 先发的"_s)));
    EXPECT_EQ(alice2.sync->lastError, u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份，或重新登录后再发"_s);
    const PlanTask run = bob.store->addTask(QDate::currentDate().toString(Qt::ISODate), u"跑步"_s);
    QCoro::waitFor(alice2.sync->addComment(run.title, run.id, u"task"_s, std::nullopt, u"加油"_s));
    EXPECT_EQ(alice2.sync->lastError, u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份后再评价"_s);
    EXPECT_TRUE(loopback.peer.messagesOf(room).isEmpty());
    EXPECT_TRUE(loopback.peer.commentsOf(room).isEmpty());

    // The copy the first device pushed once it agreed the key with Bob reaches the second one.
    ASSERT_TRUE(waitUntil([&] {
        const QString held = alice2.prefs->text(QString(prefsKeys::pendingCoupleKeyEnc)).valueOr(QString());
        const CryptoResult<QString> opened = JournalCrypto::decryptWithBase64(alice.sync->journalKey, held);
        return opened && opened.value() == bob.sync->coupleKey;
    }));
    const std::optional<QString> locked = alice2.sync->lockedJournalCipher();
    ASSERT_TRUE(locked);
    ASSERT_EQ(QCoro::waitFor(alice2.sync->unlockCloudJournal(alice.sync->journalKey, *locked)),
              UnlockOutcome::unlocked);
    EXPECT_EQ(alice2.sync->coupleKey, bob.sync->coupleKey);
    ASSERT_TRUE(QCoro::waitFor(alice2.sync->sendMessage(u"C 发的"_s)))
        << alice2.sync->lastError.value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(bob.sync->messages.begin(), bob.sync->messages.end(),
                           [](const CoupleMessage& m) { return m.text == u"C 发的"_s && !m.unverified; });
    }));
    alice2.stop();
}

// Alice's second device signed in, and so holds her cloud copy of that time, locked; then Alice made
// new codes on her first device. The codes they replaced open the held copy, yet unlock nothing: the
// unlock tries the account's current copy first and says the codes were replaced. The current codes
// unlock it and bring the account's couple key, under which the held messages of both open at once,
// before any further sync.
TEST_F(SecondDevicePairingTest, ReplacedCodesUnlockNothingOnASecondDeviceAndTheCurrentOnesOpenItsBoardAtOnce)
{
    signUpBoth();
    bind();
    alice.store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    const QStringList replaced = QCoro::waitFor(alice.sync->generateRecoveryCodes());
    ASSERT_EQ(replaced.size(), 16);
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"A 发的"_s)));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"B 发的"_s)));

    SyncDevice alice2;
    alice2.sync->legacyKeyIterations = quickIterations;
    QCoro::waitFor(alice2.sync->login(aliceEmail, password));
    ASSERT_TRUE(waitUntilIdle({alice2.sync.get()},
                              [&] { return alice2.sync->pendingUnlock && alice2.sync->messages.size() == 2; }));
    const std::optional<QString> held = alice2.sync->lockedJournalCipher();
    ASSERT_TRUE(held);
    // From here on, only what the unlock itself does: a cycle of its own would hold the newer copy.
    alice2.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !alice2.sync->isBusy(); }));
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    const QStringList current = QCoro::waitFor(alice.sync->generateRecoveryCodes());
    ASSERT_EQ(current.size(), 16);

    EXPECT_EQ(QCoro::waitFor(alice2.sync->unlockCloudJournal(replaced.join(u" "_s), *held)),
              UnlockOutcome::codesReplaced);
    EXPECT_TRUE(alice2.sync->pendingUnlock);
    EXPECT_TRUE(alice2.sync->journalKey.isEmpty());
    EXPECT_TRUE(alice2.sync->coupleKey.isEmpty());
    EXPECT_EQ(alice2.sync->lockedJournalCipher(), held);
    EXPECT_TRUE(alice2.store->data().journal.isEmpty());

    ASSERT_EQ(QCoro::waitFor(alice2.sync->unlockCloudJournal(current.join(u" "_s), *held)), UnlockOutcome::unlocked);
    EXPECT_EQ(alice2.sync->journalKey, alice.sync->journalKey);
    EXPECT_EQ(alice2.sync->recoveryHash, alice.sync->recoveryHash);
    EXPECT_EQ(alice2.sync->coupleKey, bob.sync->coupleKey);
    EXPECT_TRUE(alice2.sync->restoreBlocked) << "the restore is still the person's to run";
    EXPECT_TRUE(hasMessage(alice2, u"A 发的"_s));
    EXPECT_TRUE(hasMessage(alice2, u"B 发的"_s));
}

// The person compared the safety number on the first device: the second one, once it restored the
// account's copy, takes that confirmation and does not ask again.
TEST_F(SecondDevicePairingTest, ASecondDeviceTakesTheAccountsPairingConfirmation)
{
    signUpBoth();
    bind();
    QCoro::waitFor(alice.sync->confirmPairFingerprint());
    ASSERT_TRUE(alice.sync->pairFpConfirmed());
    ASSERT_TRUE(waitUntil([&] {
        const auto snapshot = loopback.peer.snapshotOf(*alice.sync->token, alice.sync->deviceId);
        return snapshot && snapshot->value("priv"_L1).toObject().contains("pairFpConfirmedEnc"_L1);
    })) << "the confirmation goes out in the sealed private part";

    SyncDevice alice2;
    ASSERT_FALSE(alice2.sync->pairFpConfirmed());
    signInAndRestore(alice2);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(alice2.sync->safetyNumber(), alice.sync->safetyNumber());
    EXPECT_TRUE(alice2.sync->pairFpConfirmed());
    EXPECT_FALSE(bob.sync->pairFpConfirmed()) << "the partner confirms on its own";
}

namespace {

// Both devices of the account on one couple key pair, the partner's key pinned, as after pairing.
class PairConfirmationTest : public SecondDeviceTest {
protected:
    PairConfirmationTest()
    {
        signInSecondDevice();
        enterRoom(a2.sync(), b);
        for (Side* side : {&a, &a2}) {
            side->sync().couplePub = accountPub;
            side->sync().peerPubPinned = partnerPub;
        }
    }

    const QString accountPub = freshKey();
    const QString partnerPub = freshKey();
};

} // namespace

TEST_F(PairConfirmationTest, AConfirmationCountsOnEveryDeviceForThePartnersKeyItWasMadeFor)
{
    ASSERT_FALSE(a2.sync().pairingFingerprint().isEmpty());
    QCoro::waitFor(a.sync().confirmPairFingerprint());
    EXPECT_TRUE(cycleUntil({&a, &a2}, [&] { return a2.sync().pairFpConfirmed(); })) << "learnt from A's snapshot";

    // The partner's key changes: both devices ask again, whatever the snapshots say of the old one.
    const QString newPartnerPub = freshKey();
    for (Side* side : {&a, &a2})
        side->sync().peerPubPinned = newPartnerPub;
    a.store().addTask(QDate::currentDate().toString(Qt::ISODate), u"再推一次"_s);
    ASSERT_TRUE(cycleUntil({&a, &a2}, [&] { return !a.sync().dirty && !a2.sync().dirty; }));
    cycle(a2);
    for (const Side* side : {&a, &a2})
        EXPECT_FALSE(side->sync().pairFpConfirmed()) << side->sync().deviceId.toStdString();

    // Confirmed again on the second device, for the new key: the first one follows.
    QCoro::waitFor(a2.sync().confirmPairFingerprint());
    EXPECT_TRUE(cycleUntil({&a, &a2}, [&] { return a.sync().pairFpConfirmed(); }));
}

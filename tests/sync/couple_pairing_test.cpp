// Two accounts paired end to end through the test peer: sign-up, bind code and joining, the
// codes both people compare, the couple settings, the partner's avatar, the board, comments and
// a co-edited list, unbinding; and what a second device of a paired account can and cannot read.

#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"

#include "support/couple_fixture.h"
#include "support/couple_views.h"
#include "support/qt_printers.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class CouplePairingTest : public CoupleFixture {};

TEST_F(CouplePairingTest, TwoAccountsPairThenSeeWhatTheOtherSendsOnceAndUnbind)
{
    signUpBoth();
    bind();
    ExposedSyncService& a = *alice.sync;
    ExposedSyncService& b = *bob.sync;

    // Bound to each other under the names each side gave.
    EXPECT_EQ(a.partnerAccountId, b.accountId);
    EXPECT_EQ(b.partnerAccountId, a.accountId);
    EXPECT_EQ(a.partnerName, u"阿博"_s);
    EXPECT_EQ(b.partnerName, u"小艾"_s);
    EXPECT_EQ(loopback.peer.actions().count(u"joinRoom"_s), 1);
    // The pushed shared part is sealed with the agreed key, and names it.
    ASSERT_TRUE(waitUntil([&] {
        const auto snapshot = loopback.peer.snapshotOf(*b.token, b.deviceId);
        return snapshot && snapshot->value("shared_kid"_L1) == SyncService::coupleKid(b.coupleKey);
    }));

    // The codes two people compare match on both sides and are well formed.
    EXPECT_FALSE(a.pairingFingerprint().isEmpty());
    EXPECT_EQ(a.pairingFingerprint(), b.pairingFingerprint());
    EXPECT_EQ(a.pairingFingerprint().size(), 9);
    EXPECT_FALSE(a.safetyNumber().isEmpty());
    EXPECT_EQ(a.safetyNumber(), b.safetyNumber());
    EXPECT_EQ(a.deviceVerifyCode().size(), 6);
    EXPECT_EQ(a.deviceVerifyCode(), b.deviceVerifyCode());
    EXPECT_FALSE(a.identityKeyChanged);
    EXPECT_FALSE(b.identityKeyChanged);
    QCoro::waitFor(b.confirmPairFingerprint());
    EXPECT_TRUE(b.pairFpConfirmed());

    // Each side was told of the pairing once, with the device code both show.
    const QStringList paired{u"登录成功"_s, u"绑定成功"_s, u"设备确认码"_s};
    EXPECT_EQ(titles(aliceEvents), paired);
    EXPECT_EQ(titles(bobEvents), paired);
    EXPECT_EQ(aliceEvents.last().body, a.deviceVerifyCode());
    EXPECT_EQ(bobEvents.last().body, b.deviceVerifyCode());

    // The settings one side sets reach the other; so does the avatar.
    ASSERT_TRUE(QCoro::waitFor(a.setAnniversary(u"2021-05-20"_s)));
    ASSERT_TRUE(QCoro::waitFor(b.setCoupleBookName(u"我们的小书"_s)));
    QTemporaryDir pictures;
    QFile picture(pictures.filePath(u"me.jpg"_s));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly) && picture.write("alice's face") > 0);
    picture.close();
    ASSERT_TRUE(QCoro::waitFor(a.setAvatarPath(picture.fileName())));
    ASSERT_TRUE(waitUntil([&] {
        return b.anniversary == u"2021-05-20"_s && a.coupleBookName == u"我们的小书"_s && !b.partnerAvatar.isEmpty();
    }));
    EXPECT_EQ(a.anniversary, u"2021-05-20"_s);
    EXPECT_EQ(b.coupleBookName, u"我们的小书"_s);
    EXPECT_EQ(b.togetherSinceKey(), u"2021-05-20"_s);
    EXPECT_EQ(b.togetherDays(), a.togetherDays());
    QFile cached(b.partnerAvatar);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), QByteArray("alice's face"));
    EXPECT_EQ(titles(aliceEvents), paired);
    EXPECT_EQ(titles(bobEvents), paired);

    // Each shares a task, and Alice a list that Bob may tick as well.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    alice.store->addTask(today, u"跑步"_s);
    bob.store->addTask(today, u"读书"_s);
    const std::optional<TaskList> weekend = alice.store->addList(u"周末"_s, u"#ff8a80"_s);
    ASSERT_TRUE(weekend);
    alice.store->setListCoEdit(weekend->id, true);
    alice.store->addListItem(weekend->id, u"买花"_s);
    alice.store->addListItem(weekend->id, u"订餐厅"_s);
    const auto ownList = [&] { return listNamed(alice.store->data(), weekend->name); };
    const auto listBobSees = [&] { return b.partner ? listNamed(b.partner->data, weekend->name) : std::nullopt; };
    ASSERT_TRUE(waitUntil([&] {
        return a.partner && a.partner->data.tasks.size() == 1 && b.partner && b.partner->data.tasks.size() == 1
               && listBobSees() && listBobSees()->items.size() == 2;
    }));

    // A message each way, then a comment each on the task the other shares.
    ASSERT_TRUE(QCoro::waitFor(a.sendMessage(u"今晚一起吃饭？"_s)));
    ASSERT_TRUE(waitUntil([&] { return b.messages.size() == 1; }));
    ASSERT_TRUE(QCoro::waitFor(b.sendMessage(u"好呀"_s)));
    ASSERT_TRUE(waitUntil([&] { return a.messages.size() == 2; }));
    const PlanTask bobsTask = a.partner->data.tasks.first();
    QCoro::waitFor(a.addComment(bobsTask.title, bobsTask.id, u"task"_s, std::nullopt, u"坚持住"_s));
    ASSERT_TRUE(waitUntil([&] { return b.comments.size() == 1; }));
    const PlanTask alicesTask = b.partner->data.tasks.first();
    QCoro::waitFor(b.addComment(alicesTask.title, alicesTask.id, u"task"_s, u"🎉"_s));
    ASSERT_TRUE(waitUntil([&] { return a.comments.size() == 2 && b.comments.size() == 2; }));

    // The co-edited list: Bob ticks one item from his side, Alice the other on her own list.
    clock.clock().advanceMs(1'000); // the ticks are stamped after the items were written
    const TaskList shown = *listBobSees();
    for (const ListItem& item : shown.items) {
        if (item.title == u"买花"_s)
            bob.store->coEditToggleItem(shown.id, item);
        if (item.title == u"订餐厅"_s)
            alice.store->setListItemDone(weekend->id, item.id, true);
    }
    const auto bothTicked = [](const std::optional<TaskList>& list) {
        return list && list->items.size() == 2
               && std::all_of(list->items.cbegin(), list->items.cend(), [](const ListItem& item) { return item.done; });
    };
    ASSERT_TRUE(waitUntil(
        [&] { return bothTicked(ownList()) && bothTicked(listBobSees()) && bob.store->data().coedits.isEmpty(); }));

    // A few more cycles: both sides hold the same board, each was told once of what the other
    // sent and of nothing it sent itself, and the ticks stay. A sound pairing warns of no key.
    ASSERT_TRUE(waitForCyclesInTurn({&a, &b, &a}));
    EXPECT_EQ(messageTexts(a.messages), (QStringList{u"今晚一起吃饭？"_s, u"好呀"_s}));
    EXPECT_EQ(b.messages, a.messages);
    ASSERT_EQ(a.comments.size(), 2); // newest first
    EXPECT_EQ(b.comments, a.comments);
    const QList<CoupleEvent> toldAlice{
        {.title = u"阿博"_s, .body = u"好呀"_s, .isMessage = true, .key = u"msg:"_s + a.messages.at(1).id},
        {.title = u"阿博 祝贺了你的任务"_s,
         .body = u"点击查看"_s,
         .isMessage = true,
         .key = u"cmt:"_s + a.comments.at(0).id},
    };
    const QList<CoupleEvent> toldBob{
        {.title = u"小艾"_s, .body = u"今晚一起吃饭？"_s, .isMessage = true, .key = u"msg:"_s + a.messages.at(0).id},
        {.title = u"小艾 评价了你的任务"_s,
         .body = u"坚持住"_s,
         .isMessage = true,
         .key = u"cmt:"_s + a.comments.at(1).id},
    };
    EXPECT_EQ(aliceEvents.mid(paired.size()), toldAlice);
    EXPECT_EQ(bobEvents.mid(paired.size()), toldBob);
    EXPECT_EQ(a.unreadMessages, 1);
    EXPECT_EQ(b.unreadMessages, 1);
    EXPECT_TRUE(bothTicked(ownList()));
    EXPECT_TRUE(bothTicked(listBobSees()));
    EXPECT_TRUE(aliceNotified.isEmpty());
    EXPECT_TRUE(bobNotified.isEmpty());
    const qsizetype aliceTold = aliceEvents.size();
    const qsizetype bobTold = bobEvents.size();

    // Bob leaves: both end unbound with every couple key gone; Alice is told once.
    QCoro::waitFor(b.unbind());
    EXPECT_EQ(b.status, CoupleStatus::unbound);
    EXPECT_FALSE(b.unbindPending);
    // The ending is told once it is saved.
    ASSERT_TRUE(waitUntil([&] { return a.status == CoupleStatus::unbound && aliceEvents.size() > aliceTold; }));
    // A cycle more on each side, whose loops the ending stopped: nothing is told twice.
    for (SyncDevice* side : {&alice, &bob})
        ASSERT_TRUE(side->runCycleWhenIdle(false).has_value());
    for (ExposedSyncService* side : {&a, &b}) {
        EXPECT_TRUE(side->coupleKey.isEmpty());
        EXPECT_TRUE(side->coupleKeyExtras.isEmpty());
        EXPECT_TRUE(side->couplePriv.isEmpty());
        EXPECT_TRUE(side->peerIdentityPub.isEmpty());
        EXPECT_TRUE(side->pairingFingerprint().isEmpty());
        EXPECT_FALSE(side->partnerAccountId);
        EXPECT_TRUE(side->messages.isEmpty());
        EXPECT_TRUE(side->comments.isEmpty());
    }
    EXPECT_EQ(titles(aliceEvents.mid(aliceTold)), QStringList{u"绑定已解除"_s});
    EXPECT_EQ(titles(bobEvents.mid(bobTold)), QStringList{});
    // The own snapshot goes out again without the couple key.
    ASSERT_TRUE(waitUntil([&] {
        const auto snapshot = loopback.peer.snapshotOf(*b.token, b.deviceId);
        return snapshot && snapshot->value("shared_key"_L1) == u"own"_s;
    }));
}

TEST_F(CouplePairingTest, ASecondDeviceOfAPairedAccountOpensOnlyWhatItsJournalKeySeals)
{
    signUpBoth();
    bind();
    alice.store->addTask(u"2024-06-01"_s, u"来自第一台设备"_s);
    bob.store->addTask(u"2024-06-01"_s, u"来自伴侣"_s);
    ASSERT_TRUE(waitUntil([&] {
        const auto own = loopback.peer.snapshotOf(*alice.sync->token, alice.sync->deviceId);
        const auto partner = loopback.peer.snapshotOf(*bob.sync->token, bob.sync->deviceId);
        return own && partner && !alice.sync->dirty && !bob.sync->dirty;
    }));
    const QJsonObject bobsSnapshot = *loopback.peer.snapshotOf(*bob.sync->token, bob.sync->deviceId);
    // The first device pushes nothing more: the second learns from the snapshots its sign-in finds.
    alice.stop();

    // Alice signs in on a second installation that holds her journal key (as after a restore).
    QList<CoupleEvent> secondEvents;
    SyncDevice second;
    second.sync->legacyKeyIterations = quickIterations;
    second.sync->onCoupleEvent = [&](const CoupleEvent& event) { secondEvents.append(event); };
    second.sync->journalKey = alice.sync->journalKey;
    second.sync->keptKeysAccount = *alice.sync->accountId; // hers, as a silent sign-out records
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(second.sync->isLoggedIn());
    // Bound once the account's couple key, which its snapshots carry under the journal key, is
    // in the ring.
    ASSERT_TRUE(waitUntilIdle({second.sync.get()}, [&] {
        return second.sync->status == CoupleStatus::bound && second.sync->_isKnownCoupleKey(alice.sync->coupleKey);
    }));
    // The room is found again; no device code, as this device never saw the bind code.
    EXPECT_EQ(titles(secondEvents), (QStringList{u"已恢复情侣绑定"_s, u"登录成功"_s}));
    const QJsonObject firstDevice = *loopback.peer.snapshotOf(*alice.sync->token, alice.sync->deviceId);
    const QJsonObject priv = firstDevice.value("priv"_L1).toObject();

    // While the cloud copy stays locked to it, the account's key pair is not here: it makes and
    // agrees no couple key of its own, which would open nothing Bob seals and seal what Bob could
    // not open. What the account's key opens, it reads: Bob's shared part and the first device's.
    EXPECT_TRUE(second.sync->couplePub.isEmpty());
    EXPECT_TRUE(second.sync->coupleKey.isEmpty());
    EXPECT_TRUE(second.sync->_tryDecryptShared(bobsSnapshot.value("shared"_L1).toString()));
    EXPECT_TRUE(SnapshotCodec::openDeviceSnapshot(firstDevice, second.sync->_snapshotKeys()));
    // What its journal key opens: the first device's private journal, and the couple key that
    // rides along sealed with it (the way for a restore to bring the couple's key over).
    const QString journalKey = second.sync->journalKey;
    EXPECT_TRUE(JournalCrypto::decryptWithBase64(journalKey, priv["journal"_L1]["_encrypted"_L1].toString()));
    const CryptoResult<QString> carried
        = JournalCrypto::decryptWithBase64(journalKey, priv["coupleKeyEnc"_L1].toString());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried.value(), alice.sync->coupleKey);

    // The cloud copy does not open there, so the keys it made are not the account's: it names
    // none of them, and Bob sees no change of key and keeps the couple's key.
    const QString coupleKey = alice.sync->coupleKey;
    EXPECT_TRUE(second.sync->pendingUnlock);
    // Once it has asked the server again, and Bob after it.
    ASSERT_TRUE(waitForCyclesInTurn({second.sync.get(), bob.sync.get()}));
    EXPECT_EQ(loopback.peer.identityPubOf(*alice.sync->accountId), alice.sync->identityPub);
    EXPECT_EQ(loopback.peer.pubKeyOf(*alice.sync->accountId), alice.sync->couplePub);
    EXPECT_FALSE(bob.sync->identityKeyChanged);
    EXPECT_EQ(bob.sync->coupleKey, coupleKey);
    EXPECT_TRUE(bobNotified.isEmpty()) << titles(bobNotified).join(u',').toStdString();
    second.stop();
}

TEST_F(CouplePairingTest, ACodeAskedForDuringTheFirstPullOfASecondDeviceWaitsForItsRoom)
{
    signUpBoth();
    bind();
    SyncDevice second;
    second.sync->legacyKeyIterations = quickIterations;
    // The couple page asks for a code as soon as the engine stirs while the account shows no room,
    // which on a new device is while the first pull, that brings the room in, is under way.
    std::optional<QCoro::Task<void>> asked;
    QObject::connect(second.sync.get(), &SyncService::busyChanged, second.sync.get(), [&] {
        if (!asked && second.sync->isBusy() && second.sync->status == CoupleStatus::unbound)
            asked = second.sync->ensureMyCode();
    });
    const qsizetype before = loopback.server.requests().size();
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(asked);
    QCoro::waitFor(std::move(*asked));

    EXPECT_EQ(second.sync->status, CoupleStatus::bound);
    EXPECT_FALSE(second.sync->myCode);
    EXPECT_FALSE(second.sync->lastError) << second.sync->lastError->toStdString();
    QStringList sent;
    for (const RecordedRequest& request : loopback.server.requests().mid(before))
        sent.append(request.json().value("action"_L1).toString());
    EXPECT_FALSE(sent.contains(u"createRoom"_s)) << sent.join(u',').toStdString();
    second.stop();
}

// While one device of the account shows a bind code, the account's other device shows the same
// code: a room of its own would end the one the partner was told the code of.
TEST_F(CouplePairingTest, ASecondDeviceShowsTheCodeItsAccountWaitsWith)
{
    signUpBoth();
    QCoro::waitFor(alice.sync->ensureMyCode());
    ASSERT_TRUE(alice.sync->myCode);
    const QString code = *alice.sync->myCode;
    QList<CoupleEvent> secondEvents;
    SyncDevice second;
    second.sync->legacyKeyIterations = quickIterations;
    second.sync->onCoupleEvent = [&](const CoupleEvent& event) { secondEvents.append(event); };
    QCoro::waitFor(second.sync->login(aliceEmail, password));
    ASSERT_TRUE(second.sync->isLoggedIn());

    const qsizetype before = loopback.peer.actions().size();
    QCoro::waitFor(second.sync->ensureMyCode());
    EXPECT_EQ(second.sync->status, CoupleStatus::waiting);
    EXPECT_EQ(second.sync->myCode, code);
    EXPECT_EQ(second.sync->lastBindCode, code);
    EXPECT_FALSE(second.sync->lastError) << second.sync->lastError->toStdString();
    EXPECT_EQ(loopback.peer.actions().mid(before).count(u"createRoom"_s), 0);

    // The code still opens the account's room, and both of Alice's devices end up in it.
    QCoro::waitFor(bob.sync->join(code));
    ASSERT_EQ(bob.sync->status, CoupleStatus::bound) << bob.sync->lastError.value_or(QString()).toStdString();
    EXPECT_TRUE(waitUntilIdle({second.sync.get()}, [&] { return second.sync->status == CoupleStatus::bound; }));
    EXPECT_TRUE(titles(secondEvents).contains(u"绑定成功"_s)) << titles(secondEvents).join(u',').toStdString();
    second.stop();
}

TEST_F(CouplePairingTest, AnUnbindTheServerMissedIsRepeatedInsteadOfBindingAgain)
{
    signUpBoth();
    bind();
    for (SyncDevice* device : {&alice, &bob})
        device->sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy() && !bob.sync->isBusy(); }));
    loopback.server.enqueue(ScriptedReply::text(503, {}));

    QCoro::waitFor(bob.sync->unbind());
    EXPECT_EQ(bob.sync->status, CoupleStatus::unbound);
    EXPECT_TRUE(bob.sync->coupleKey.isEmpty());
    // The push that follows the unbind still hears of Alice: it repeats the unbind instead.
    ASSERT_TRUE(waitUntilIdle({bob.sync.get()}, [&] { return !bob.sync->unbindPending; }));
    // The server's side saw the second one only: the first was answered by the scripted failure.
    EXPECT_EQ(loopback.peer.actions().count(u"unbind"_s), 1);
    EXPECT_EQ(bob.sync->status, CoupleStatus::unbound);
    EXPECT_EQ(titles(bobEvents), (QStringList{u"登录成功"_s, u"绑定成功"_s, u"设备确认码"_s}));
    alice.sync->_startLoop();
    ASSERT_TRUE(waitUntil([&] { return alice.sync->status == CoupleStatus::unbound; }));
}

// A reply that finds the room ended while Bob's own unbind still waits for its answer is of his
// own doing: it tells him nothing of a partner leaving.
TEST_F(CouplePairingTest, AReplyToTheOwnUnbindUnderWayTellsOfNoPartnerLeaving)
{
    signUpBoth();
    bind();
    ExposedSyncService& b = *bob.sync;
    b._stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !b.isBusy(); }));
    const qsizetype bobTold = bobEvents.size();

    loopback.peer.holdNext(u"unbind"_s);
    QCoro::Task<> leaving = b.unbind();
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
    QCoro::waitFor(b.syncNow(false, {.forceShort = true})); // answered once the room has ended
    loopback.peer.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return leaving.isReady(); }));
    EXPECT_EQ(titles(bobEvents.mid(bobTold)), QStringList{});
    EXPECT_EQ(b.status, CoupleStatus::unbound);
    EXPECT_FALSE(b.unbindPending);
    // Alice, whose partner did leave, is told so.
    EXPECT_TRUE(waitUntil([&] { return titles(aliceEvents).endsWith(u"绑定已解除"_s); }));
}

TEST_F(CouplePairingTest, TheCoupleSettingsNeedARoomAndFallBackWhenTheServerRefuses)
{
    signUpBoth();
    const qsizetype before = loopback.peer.actions().size();
    EXPECT_FALSE(QCoro::waitFor(alice.sync->setAnniversary(u"2020-01-01"_s)));
    EXPECT_FALSE(QCoro::waitFor(alice.sync->setCoupleBookName(u"书"_s)));
    EXPECT_EQ(loopback.peer.actions().mid(before).count(u"setAnniversary"_s), 0);
    EXPECT_TRUE(alice.sync->anniversary.isEmpty());

    // The room ended on the server while this side still shows it bound.
    bind();
    ASSERT_TRUE(QCoro::waitFor(alice.sync->setAnniversary(u"2020-01-01"_s)));
    alice.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));
    QCoro::waitFor(bob.sync->unbind());
    EXPECT_FALSE(QCoro::waitFor(alice.sync->setAnniversary(u"2022-02-02"_s)));
    EXPECT_EQ(alice.sync->anniversary, u"2020-01-01"_s);
    EXPECT_EQ(alice.sync->lastError, u"还没有绑定情侣"_s);
}

TEST_F(CouplePairingTest, ACodeRefusedBecauseARoomExistsPullsAndStillStartsTheLoop)
{
    signUpBoth();
    QCoro::waitFor(alice.sync->ensureMyCode());
    ASSERT_TRUE(alice.sync->myCode);
    // This side forgot its room; the server did not.
    alice.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));
    alice.sync->myCode.reset();
    alice.sync->roomId.reset();
    alice.sync->status = CoupleStatus::unbound;
    clock.clock().advanceMs(21'000);
    const qsizetype before = loopback.server.requests().size();

    QCoro::waitFor(alice.sync->ensureMyCode());
    QStringList sent;
    for (const RecordedRequest& request : loopback.server.requests().mid(before)) {
        if (request.json().value("token"_L1) == *alice.sync->token)
            sent.append(request.json().value("action"_L1).toString());
    }
    EXPECT_EQ(sent, (QStringList{u"createRoom"_s, u"sync"_s}));
    EXPECT_TRUE(alice.sync->_pollTimer);
    // The pull brought the room back, with the code the server keeps for it.
    EXPECT_EQ(alice.sync->status, CoupleStatus::waiting);
    EXPECT_TRUE(alice.sync->myCode);
}

} // namespace

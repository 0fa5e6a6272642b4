// Two accounts paired end to end through a server that turns against them: it rewrites, re-posts,
// replays and withholds what it relays. It holds every envelope and issued the bind code, but
// never a key the two devices agreed on, and must not be able to speak for either partner.

#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "sync/couple_pairing.h"
#include "sync/snapshot_codec.h"
#include "platform/prefs_keys.h"

#include "support/hostile_server_fixture.h"
#include "support/couple_views.h"
#include "support/debug_capture.h"
#include "support/qt_printers.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using HostileServerTest = HostileServerFixture;

// Pairing starts on a key derived from the bind code, which the server can compute too. Once Bob
// has been seen on the agreed key, the bind-code key may still be known to Alice but must not
// authenticate anything new from him.
TEST_F(HostileServerTest, TheBindCodeKeySpeaksForThePartnerNoMoreOnceTheAgreedKeyIsInUse)
{
    ASSERT_TRUE(bobSharesTask(u"真的任务"_s));
    ASSERT_TRUE(alice.sync->pairingSecured());
    ASSERT_GT(alice.sync->bindKeyRetiredAt, 0);
    const QString bindKey = bindCodeKey();
    ASSERT_TRUE(alice.sync->_isKnownCoupleKey(bindKey)); // kept for what was sealed before
    // Events up to here are skipped later, so only what the forged records cause is compared.
    const qsizetype told = aliceEvents.size();

    // The server seals a message, a comment and a whole snapshot of Bob's with the key it computed.
    const qint64 later = clock.clock().nowMs() + 60'000;
    // The records are dated a minute ahead of the test clock, so they cannot be passed over merely
    // for being older than what Alice already holds.
    loopback.peer.postMessage(roomId, {{u"id"_s, u"f1"_s},
                                       {u"byAccountId"_s, *bob.sync->accountId},
                                       {u"kind"_s, u"text"_s},
                                       {u"enc"_s, true},
                                       {u"text"_s, JournalCrypto::encryptWithBase64(bindKey, u"伪造的消息"_s).value()},
                                       {u"createdAt"_s, later}});
    loopback.peer.postComment(roomId, {{u"id"_s, u"f2"_s},
                                       {u"byAccountId"_s, *bob.sync->accountId},
                                       {u"targetOwnerAccountId"_s, *alice.sync->accountId},
                                       {u"targetId"_s, u"t1"_s},
                                       {u"kind"_s, u"text"_s},
                                       {u"enc"_s, true},
                                       {u"text"_s, JournalCrypto::encryptWithBase64(bindKey, u"伪造的评论"_s).value()},
                                       {u"createdAt"_s, later}});
    // The forged snapshot is complete and consistent: its own sealing time matches the outer time,
    // and shared_kid names the key that really seals it. A refusal therefore comes from the key
    // and not from a malformed envelope.
    AppData forged;
    forged.tasks.append(PlanTask{.id = u"forged"_s, .title = u"伪造的任务"_s});
    QJsonObject shared = forged.toJson();
    shared.insert(u"sealedAt"_s, later);
    const QString sharedText = QString::fromUtf8(QJsonDocument(shared).toJson(QJsonDocument::Compact));
    const QJsonObject snapshot{{u"v"_s, 2},
                               {u"shared_enc"_s, true},
                               {u"shared_key"_s, u"couple"_s},
                               {u"shared"_s, JournalCrypto::encryptWithBase64(bindKey, sharedText).value()},
                               {u"shared_kid"_s, SyncService::coupleKid(bindKey)}};
    // The snapshot is captured by value because the rewriter stays installed and runs on replies
    // that arrive after this statement.
    rewriteForAlice([snapshot, later](QJsonObject& reply) {
        reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, later}});
    });
    ASSERT_TRUE(aliceTookRewritten());

    // Neither the forged message nor the forged comment opens: both stand marked as nobody's word.
    EXPECT_FALSE(alice.sync->_partnerRing().contains(bindKey));
    const std::optional<CoupleMessage> message = aliceMessage(u"f1"_s);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, SyncService::undecryptableMessageText);
    EXPECT_TRUE(message->unverified);
    const std::optional<CoupleComment> comment = aliceComment(u"f2"_s);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->text, SyncService::undecryptableMessageText);
    EXPECT_TRUE(comment->unverified);
    // The forged snapshot leaves no trace: Alice's view still holds the one task Bob really
    // shared, and none of the three forgeries raised an event.
    EXPECT_EQ(partnerTitles(), QStringList{u"真的任务"_s});
    EXPECT_EQ(aliceEventBodies(told), QStringList());
}

// Retiring the key must not cost Alice text she has already read. The test winds the retirement
// back, lets a message open under the bind-code key, then retires the key again and has the same
// message served once more.
TEST_F(HostileServerTest, WhatTheBindCodeKeyOpenedBeforeItRetiredStaysReadable)
{
    ASSERT_TRUE(bobSharesTask(u"真的任务"_s));
    const qint64 retiredAt = alice.sync->bindKeyRetiredAt;
    ASSERT_GT(retiredAt, 0);
    // As before Bob was first seen on the agreed key: his snapshot, which would retire it, held back.
    rewriteForAlice([](QJsonObject& reply) { reply.remove(u"partnerSnapshot"_s); });
    // Zero stands for a key not yet retired. The rewriter has to be in place first, since a reply
    // carrying Bob's snapshot would set the time again.
    alice.sync->bindKeyRetiredAt = 0;
    loopback.peer.postMessage(roomId,
                              {{u"id"_s, u"b1"_s},
                               {u"byAccountId"_s, *bob.sync->accountId},
                               {u"kind"_s, u"text"_s},
                               {u"enc"_s, true},
                               {u"text"_s, JournalCrypto::encryptWithBase64(bindCodeKey(), u"配对时说的话"_s).value()},
                               {u"createdAt"_s, clock.clock().nowMs()}});
    // The message must be opened and on the board before the key retires, otherwise there would be
    // no earlier text to keep.
    ASSERT_TRUE(aliceSettlesOn([&] { return aliceMessage(u"b1"_s).has_value(); }));
    ASSERT_EQ(aliceMessage(u"b1"_s)->text, u"配对时说的话"_s);

    // Served again once the key retired, it no longer opens: the board keeps what it showed.
    loopback.peer.setReplyRewriter({});
    // Removing the rewriter and restoring the saved time brings back the state after pairing;
    // sharing another task then forces a fresh exchange in which b1 is still on the server.
    alice.sync->bindKeyRetiredAt = retiredAt;
    ASSERT_TRUE(bobSharesTask(u"又一件"_s));
    EXPECT_EQ(aliceMessage(u"b1"_s)->text, u"配对时说的话"_s);
    // Keeping the text does not raise its standing: a message resting on the bind-code key stays
    // marked unverified.
    EXPECT_TRUE(aliceMessage(u"b1"_s)->unverified);
}

// Content without the enc flag could have been written by the server itself. It is shown, but
// marked unverified, and it neither raises an event nor counts as unread; a sealed reaction from
// Bob afterwards shows that genuine ones still do.
TEST_F(HostileServerTest, PlainPartnerContentIsMarkedAndToldToNobody)
{
    const qsizetype told = aliceEvents.size();
    const QString bob_ = *bob.sync->accountId;
    loopback.peer.postMessage(roomId, {{u"id"_s, u"p1"_s},
                                       {u"byAccountId"_s, bob_},
                                       {u"kind"_s, u"text"_s},
                                       {u"text"_s, u"今晚不回来了"_s},
                                       {u"createdAt"_s, clock.clock().nowMs()}});
    loopback.peer.postComment(roomId, {{u"id"_s, u"p2"_s},
                                       {u"byAccountId"_s, bob_},
                                       {u"targetOwnerAccountId"_s, *alice.sync->accountId},
                                       {u"targetId"_s, u"t1"_s},
                                       {u"kind"_s, u"emoji"_s},
                                       {u"emoji"_s, u"👍"_s},
                                       {u"text"_s, QString()},
                                       {u"createdAt"_s, clock.clock().nowMs()}});
    // Waiting for both records makes the empty event list below meaningful, because by then Alice
    // has processed them.
    ASSERT_TRUE(aliceSettlesOn([&] { return aliceMessage(u"p1"_s) && aliceComment(u"p2"_s); }));

    EXPECT_TRUE(aliceMessage(u"p1"_s)->unverified);
    EXPECT_TRUE(aliceComment(u"p2"_s)->unverified);
    EXPECT_EQ(aliceEventBodies(told), QStringList());
    EXPECT_EQ(alice.sync->unreadMessages, 0);

    // Bob's own reaction is sealed, and told as his.
    const PlanTask task = alice.store->addTask(today, u"跑步"_s);
    // Bob has to hold Alice's task in his partner view before he reacts to it.
    ASSERT_TRUE(waitUntil([&] { return bob.sync->partner && bob.sync->partner->data.tasks.size() == 1; }));
    QCoro::waitFor(bob.sync->addComment(task.title, task.id, u"task"_s, u"👍"_s));
    ASSERT_TRUE(aliceSettlesOn([&] { return alice.sync->comments.size() == 2; }));
    // The plain comment p2 is still in the list, so Bob's reaction is the entry with any other id.
    const auto reaction = std::find_if(alice.sync->comments.cbegin(), alice.sync->comments.cend(),
                                       [](const CoupleComment& comment) { return comment.id != u"p2"_s; });
    ASSERT_NE(reaction, alice.sync->comments.cend());
    EXPECT_FALSE(reaction->unverified);
    // The count of events still starts before the plain records, so this one line also proves that
    // they stayed silent up to the end.
    EXPECT_EQ(aliceEventBodies(told), QStringList{u"阿博 赞了你的任务|点击查看"_s});
}

// The couple key is shared, so opening under it does not tell which partner wrote a text; the mark
// sealed with the text does. The server moves Alice's message to Bob's name, and the outcome
// depends on whether she still holds the original to compare with.
TEST_F(HostileServerTest, AnOwnMessageRepostedUnderThePartnersNameIsNotThePartners)
{
    const qsizetype toldBefore = aliceEvents.size();
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"我的话"_s)));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"他的话"_s)));
    ASSERT_TRUE(aliceSettlesOn([&] { return alice.sync->messages.size() == 2; }));
    EXPECT_EQ(aliceEventBodies(toldBefore), QStringList{u"阿博|他的话"_s});
    for (const CoupleMessage& message : alice.sync->messages)
        EXPECT_FALSE(message.unverified) << message.text.toStdString();
    // Alice sent first, so the first record should be hers, and the next line makes sure of it.
    // Only the outer author is changed: the sealed text, with the mark inside it, stays as she
    // sent it.
    QJsonObject own = loopback.peer.messagesOf(roomId).first();
    ASSERT_EQ(own.value("byAccountId"_L1), *alice.sync->accountId);
    own.insert(u"byAccountId"_s, *bob.sync->accountId);

    struct Case {
        const char* name;
        bool aliceHoldsHers; // else she no longer holds her own, as past her list's end, nor is it served
        bool shown;
    };
    const Case cases[] = {
        {"beside her own", true, false},
        {"once she no longer holds hers", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype told = aliceEvents.size();
        const int unread = alice.sync->unreadMessages;
        const QString id = u"as-bob-"_s + QString::number(told);
        own.insert(u"id"_s, id);
        loopback.peer.postMessage(roomId, own);
        const QString hers = loopback.peer.messagesOf(roomId).first().value("id"_L1).toString();
        rewriteForAlice([&c, hers](QJsonObject& reply) {
            QJsonArray served;
            for (const QJsonValue& message : reply.value("messages"_L1).toArray()) {
                if (c.aliceHoldsHers || message.toObject().value("id"_L1) != hers)
                    served.append(message);
            }
            reply.insert(u"messages"_s, served);
        });
        // Order matters here: a reply that already lacks her message has to be taken before it is
        // removed locally, or one still on its way could put it back. A further reply is then
        // judged without the original.
        if (!c.aliceHoldsHers) {
            ASSERT_TRUE(aliceTookRewritten());
            alice.sync->messages.removeIf([&](const CoupleMessage& m) { return m.id == hers; });
            ASSERT_TRUE(aliceTakesAnotherRewritten());
        } else {
            ASSERT_TRUE(aliceTookRewritten());
        }

        // Her sealed text is marked as hers: as Bob's it is either her message served again, or,
        // where she cannot tell, marked as nobody's proven word. Either way it is told to nobody.
        const std::optional<CoupleMessage> shown = aliceMessage(id);
        // Beside her own message the copy is recognised and dropped. Without it the copy appears
        // under its new id, but only as unverified.
        ASSERT_EQ(shown.has_value(), c.shown);
        if (shown) {
            EXPECT_TRUE(shown->unverified);
            EXPECT_EQ(shown->text, u"我的话"_s);
        }
        EXPECT_EQ(aliceEventBodies(told), QStringList());
        EXPECT_EQ(alice.sync->unreadMessages, unread);
    }
}

// Here the peer keeps the members a device sends, so the author seal travels with each record. A
// seal that does not match the named author gets the record dropped, while a missing seal only
// gets it marked.
TEST_F(HostileServerTest, OnAServerThatKeepsSealsARecordWithAnotherSealOrStrippedOfOneIsNotTheAuthors)
{
    loopback.peer.setRequestMembers(TestSyncPeer::RequestMembers::asSent);
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"我的话"_s)));
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"他的话"_s)));
    ASSERT_TRUE(aliceSettlesOn([&] { return alice.sync->messages.size() == 2; }));
    const qsizetype told = aliceEvents.size();
    const int unread = alice.sync->unreadMessages;

    // Her message under Bob's name with her seal; and words under the couple key without a mark,
    // as an earlier version of the app sealed them, whose seal the server left off.
    QJsonObject own = loopback.peer.messagesOf(roomId).first();
    // Without this check a peer that lost the seal would make both cases below the same.
    ASSERT_FALSE(own.value(AuthorSeal::member).toString().isEmpty());
    own.insert(u"byAccountId"_s, *bob.sync->accountId);
    own.insert(u"id"_s, u"with-her-seal"_s);
    // The text is sealed afresh as bare words under the couple key, so no mark inside gives the
    // author away and the outcome rests on the seal alone.
    own.insert(u"text"_s, JournalCrypto::encryptWithBase64(alice.sync->coupleKey, u"我的话"_s).value());
    loopback.peer.postMessage(roomId, own);
    own.insert(u"id"_s, u"seal-left-off"_s);
    own.remove(QString(AuthorSeal::member));
    loopback.peer.postMessage(roomId, own);
    // The record without a seal was posted last, so once it shows, the one with her seal has been
    // served as well, and its absence below is a refusal and not a delay.
    ASSERT_TRUE(aliceSettlesOn([&] { return bool(aliceMessage(u"seal-left-off"_s)); }));

    EXPECT_FALSE(aliceMessage(u"with-her-seal"_s));
    EXPECT_TRUE(aliceMessage(u"seal-left-off"_s)->unverified);
    EXPECT_EQ(aliceEventBodies(told), QStringList());
    EXPECT_EQ(alice.sync->unreadMessages, unread);
}

// The server can change a record's id and outer time but not what is sealed inside. A copy dated
// an hour later must therefore not appear as a second message, nor as a new one.
TEST_F(HostileServerTest, AnOldSealedMessageServedAgainIsShownOnceWhereItWasWritten)
{
    // Integer division drops the milliseconds, so 12'345 becomes 12'000, the precision in which
    // the sealed time is expected back.
    const qint64 sentAt = clock.clock().nowMs() / 1000 * 1000; // its mark keeps the second
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"早上好"_s)));
    ASSERT_TRUE(aliceSettlesOn([&] { return alice.sync->messages.size() == 1; }));
    const QJsonObject original = loopback.peer.messagesOf(roomId).first();
    const QString originalId = original.value("id"_L1).toString();
    clock.clock().advanceMs(3'600'000);
    QJsonObject again = original;
    // Only the id and the outer time differ from the original; the sealed text is carried over
    // unchanged.
    again.insert(u"id"_s, u"again"_s);
    again.insert(u"createdAt"_s, clock.clock().nowMs());

    struct Case {
        const char* name;
        bool firstStillServed; // else the server serves only the copy, and Alice holds neither
        QStringList shownIds;
    };
    const Case cases[] = {
        {"beside the first", true, {originalId}},
        {"instead of the first", false, {u"again"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype told = aliceEvents.size();
        const int unread = alice.sync->unreadMessages;
        rewriteForAlice([&c, again, originalId](QJsonObject& reply) {
            QJsonArray served;
            for (const QJsonValue& message : reply.value("messages"_L1).toArray()) {
                if (c.firstStillServed || message.toObject().value("id"_L1).toString() != originalId)
                    served.append(message);
            }
            served.append(again);
            reply.insert(u"messages"_s, served);
        });
        // With the first message gone from both the replies and her list, Alice has nothing to
        // compare the copy with and must rely on the time sealed in it.
        if (!c.firstStillServed) {
            // From here on every reply lacks the first; Alice forgets it, as past her list's end.
            ASSERT_TRUE(aliceTookRewritten());
            alice.sync->messages.clear();
            ASSERT_TRUE(aliceTakesAnotherRewritten());
        } else {
            ASSERT_TRUE(aliceTookRewritten());
        }

        QStringList shownIds;
        for (const CoupleMessage& message : alice.sync->messages)
            shownIds.append(message.id);
        // The whole list is compared, so a duplicate beside the expected entry fails as well.
        EXPECT_EQ(shownIds, c.shownIds);
        // Beside the first, the original record keeps its own time. Alone, the copy must show the
        // second in which Bob wrote it, not the time an hour later that the server claims.
        EXPECT_EQ(alice.sync->messages.constFirst().createdAt,
                  c.firstStillServed ? original.value("createdAt"_L1).toInteger() : sentAt);
        EXPECT_FALSE(alice.sync->messages.constFirst().unverified);
        EXPECT_EQ(aliceEventBodies(told), QStringList());
        EXPECT_EQ(alice.sync->unreadMessages, unread);
    }
}

// Alice can open her own snapshot with her own keys, so a successful opening does not make it
// Bob's. It is handed back both as she pushed it and in a form without an author, and neither may
// take the place of his.
TEST_F(HostileServerTest, TheOwnSnapshotServedBackAsThePartnersIsNotThePartners)
{
    ASSERT_TRUE(bobSharesTask(u"他的任务"_s));
    clock.clock().advanceMs(1'000);
    alice.store->addTask(today, u"我的任务"_s);
    // The cloud copy is read below, so her task must have been pushed first; otherwise the copy
    // would not contain it.
    ASSERT_TRUE(aliceSettlesOn([&] { return !alice.sync->dirty; }));
    const qint64 later = clock.clock().nowMs() + 60'000;

    struct Case {
        const char* name;
        QJsonObject snapshot;
    };
    const Case cases[] = {
        {"as pushed", *loopback.peer.cloudCopy(*alice.sync->token)},
        {"as a device that names no author seals it",
         QJsonDocument::fromJson(
             *SnapshotCodec::seal(alice.store->data(), {}, alice.sync->_snapshotKeys(), true, later).snapshot)
             .object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewriteForAlice([snapshot = c.snapshot, later](QJsonObject& reply) {
            reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, later}});
        });
        ASSERT_TRUE(aliceTakesAnotherRewritten());
        // Bob's task has to remain and the view has to stay verified: a refused snapshot must not
        // lower the standing of the one already shown.
        EXPECT_EQ(partnerTitles(), QStringList{u"他的任务"_s});
        EXPECT_TRUE(alice.sync->partner->verified);
    }
}

// A snapshot without an author is acceptable only while nothing better is known. The test offers
// it after a proven one, again after an unreadable one has cleared the verified flag, and finally
// with no partner view at all.
TEST_F(HostileServerTest, APartnerSnapshotThatNamesNoAuthorIsShownMarkedAndNeverReplacesAProvenOne)
{
    ASSERT_TRUE(bobSharesTask(u"真的任务"_s));
    ASSERT_TRUE(alice.sync->partner->verified);
    const qsizetype told = aliceEvents.size();

    // Bob's part as his device of an earlier version seals it, under the agreed key.
    AppData earlier;
    // The task is already done, a change that could be worth an event, which gives the check for
    // silence at the end something to catch.
    earlier.tasks.append(PlanTask{.id = u"e1"_s, .title = u"旧设备的任务"_s, .done = true});
    const qint64 later = clock.clock().nowMs() + 60'000;
    // It is sealed with Bob's real keys and opens normally for Alice; only the author, the empty
    // second argument, is missing.
    const QJsonObject unnamed
        = QJsonDocument::fromJson(*SnapshotCodec::seal(earlier, {}, bob.sync->_snapshotKeys(), true, later).snapshot)
              .object();
    rewriteForAlice([unnamed, later](QJsonObject& reply) {
        reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, unnamed}, {u"updatedAt"_s, later}});
    });

    // After Bob's proven part, it is a downgrade the server made.
    ASSERT_TRUE(aliceTookRewritten());
    EXPECT_EQ(partnerTitles(), QStringList{u"真的任务"_s});
    EXPECT_TRUE(alice.sync->partner->verified);

    // Still one once a newer part that opens nowhere has marked the view as behind.
    const QString elsewhere = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());
    QJsonObject unopenable = unnamed;
    unopenable.insert(u"shared"_s, JournalCrypto::encryptWithBase64(elsewhere, u"{}"_s).value());
    rewriteForAlice([unopenable, later](QJsonObject& reply) {
        reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, unopenable}, {u"updatedAt"_s, later}});
    });
    ASSERT_TRUE(aliceTakesAnotherRewritten());
    // The flag now reads false although the tasks shown are still Bob's proven ones. A rule that
    // looked only at this flag would let the next snapshot replace them.
    ASSERT_FALSE(alice.sync->partner->verified);
    rewriteForAlice([unnamed, later](QJsonObject& reply) {
        // One second later than the unreadable snapshot, so it is not turned away merely for
        // carrying the same time.
        reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, unnamed}, {u"updatedAt"_s, later + 1'000}});
    });
    ASSERT_TRUE(aliceTakesAnotherRewritten());
    EXPECT_EQ(partnerTitles(), QStringList{u"真的任务"_s});

    // With no proven part before it, as from a partner whose devices all name none: shown, marked.
    alice.sync->partner.reset();
    ASSERT_TRUE(aliceTakesAnotherRewritten());
    EXPECT_EQ(partnerTitles(), QStringList{u"旧设备的任务"_s});
    EXPECT_FALSE(alice.sync->partner->verified);
    EXPECT_EQ(aliceEventBodies(told), QStringList());
}

// The old snapshot is genuinely Bob's and opens correctly; only the time beside it is false. The
// outer time alone must not be enough to bring back an earlier state.
TEST_F(HostileServerTest, AnOldPartnerSnapshotServedAsNewerIsNotShown)
{
    ASSERT_TRUE(bobSharesTask(u"旧的"_s));
    // Taken from the cloud between the two shares, so it holds the first task and lacks the
    // second.
    const QJsonObject old = *loopback.peer.cloudCopy(*bob.sync->token);
    clock.clock().advanceMs(1'000);
    ASSERT_TRUE(bobSharesTask(u"新的"_s));
    const qint64 shownAt = alice.sync->partner->updatedAt;

    rewriteForAlice([old, shownAt](QJsonObject& reply) {
        reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, old}, {u"updatedAt"_s, shownAt + 60'000}});
    });
    ASSERT_TRUE(aliceTookRewritten());

    // Bob's current snapshot has both tasks and the replayed one only the first, so two titles
    // mean that the replay was not taken.
    EXPECT_EQ(partnerTitles().size(), 2);
    EXPECT_TRUE(partnerTitles().contains(u"新的"_s));
}

// If the view simply kept the highest time it was ever given, one reply dated far ahead would make
// every later honest snapshot look old. A second task shared afterwards has to get through.
TEST_F(HostileServerTest, AFarFutureSnapshotTimeDoesNotFreezeThePartnersView)
{
    ASSERT_TRUE(bobSharesTask(u"第一件"_s));
    ASSERT_TRUE(aliceTakesAFarFutureSnapshotTime());
    clock.clock().advanceMs(1'000);

    EXPECT_TRUE(bobSharesTask(u"第二件"_s));
}

// Signatures prove that Bob once offered a key, not that it is his current one. Going back to it
// must be refused, and Alice is told.
TEST_F(HostileServerTest, AReplayedOlderPartnerKeyIsRefusedWithTheIdentityWarning)
{
    // Captured before the renewal, while this is still Bob's current key, as the next line
    // confirms.
    const QJsonObject oldKey = relayedPartnerKey();
    ASSERT_EQ(oldKey.value("partnerPubKey"_L1), bob.sync->couplePub);
    ASSERT_TRUE(bobRenewsHisCoupleKey());
    const QString newKey = alice.sync->coupleKey;

    // The server hands Alice the old key again, with Bob's valid signatures of back then.
    ASSERT_TRUE(aliceTakesAReplayedPartnerKey(oldKey));

    // Both the shared key and Bob's public key have to stay at the renewed values; a change in
    // only one of them would leave the pairing inconsistent.
    EXPECT_EQ(alice.sync->coupleKey, newKey);
    EXPECT_EQ(alice.sync->couplePeerPub, bob.sync->couplePub);
    EXPECT_EQ(titles(aliceNotified), QStringList{u"配对安全码对不上"_s});
}

TEST_F(HostileServerTest, TheBindCodeIsKeptOnlyInTheSecretStore)
{
    for (const SyncDevice* device : {&alice, &bob}) {
        EXPECT_FALSE(device->prefs->contains(prefsKeys::lastBindCode));
        EXPECT_EQ(device->secrets.values.value(prefsKeys::lastBindCode), device->sync->lastBindCode);
        // Rules out that the comparison above matched two empty values.
        EXPECT_FALSE(device->sync->lastBindCode.isEmpty());
    }
}

// Everything either installation writes to its folder or its log during a whole pairing, with a
// message, a comment and a shared task, debug lines on.
class PairingTraceTest : public CoupleFixture {
protected:
    // The filter rules apply to the whole process, so the destructor resets them for later tests.
    // The log member is constructed before this body runs, so capturing has begun when debug lines
    // are switched on.
    PairingTraceTest() { QLoggingCategory::setFilterRules(u"veyra.*.debug=true"_s); }
    ~PairingTraceTest() override { QLoggingCategory::setFilterRules(QString()); }

    // Every file under the folder, as bytes.
    [[nodiscard]] static QList<std::pair<QString, QByteArray>> filesUnder(const QString& folder)
    {
        QList<std::pair<QString, QByteArray>> files;
        // Hidden and system entries are asked for explicitly because a plain listing of files
        // leaves them out, and a secret in such a file would go unnoticed.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.append({file.fileName(), file.readAll()});
        }
        return files;
    }

    DebugCapture log; // made before the sign-up
};

// Runs a full pairing with real content, gathers the secrets both devices hold, then searches
// every readable file and the captured log for each of them.
TEST_F(PairingTraceTest, NoSecretLiesInTheDataFolderOrTheLog)
{
    signUpBoth();
    bind();
    // A fatal assertion inside a helper only leaves that helper, so the test has to check for it
    // itself before going on.
    ASSERT_FALSE(HasFatalFailure());
    const PlanTask task = bob.store->addTask(QDate::currentDate().toString(Qt::ISODate), u"共享的任务"_s);
    ASSERT_TRUE(waitUntil([&] { return alice.sync->partner && !alice.sync->partner->data.tasks.isEmpty(); }));
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"你好"_s)));
    QCoro::waitFor(alice.sync->addComment(task.title, task.id, u"task"_s, u"like"_s));
    ASSERT_TRUE(waitUntil([&] { return bob.sync->messages.size() == 1 && bob.sync->comments.size() == 1; }));

    const QString bindKey = QCoro::waitFor(alice.sync->_bindCodeKey());
    ASSERT_FALSE(bindKey.isEmpty());
    QList<std::pair<const char*, QString>> secrets{{"password", password}, {"bind-code key", bindKey}};
    for (const SyncDevice* device : {&alice, &bob}) {
        const SyncService& sync = *device->sync;
        secrets << std::pair{"token", *sync.token} << std::pair{"bind code", sync.lastBindCode}
                << std::pair{"journal key", sync.journalKey} << std::pair{"couple key", sync.coupleKey}
                << std::pair{"couple private key", sync.couplePriv}
                << std::pair{"identity private key", sync.identityPriv};
    }
    // An empty value is contained in any text, so keeping one would fail every file and the log.
    secrets.removeIf([](const auto& secret) { return secret.second.isEmpty(); });
    // The list starts with 2 shared entries and adds 6 per device, 14 in all. At most two may have
    // been empty, so the search cannot pass because the secrets were missing.
    ASSERT_GE(secrets.size(), 12);

    // The secrets were copied beforehand, so both services can be stopped; together with the wait
    // for pending preference writes this lets the files settle before they are read.
    alice.stop();
    bob.stop();
    for (const SyncDevice* device : {&alice, &bob}) {
        ASSERT_TRUE(device->prefs->waitForWrites());
        for (const auto& [name, bytes] : filesUnder(device->dir.path())) {
            for (const auto& [what, secret] : std::as_const(secrets))
                EXPECT_FALSE(bytes.contains(secret.toUtf8())) << name.toStdString() << " holds the " << what;
        }
    }
    // An empty capture would pass the search below without proving anything.
    ASSERT_FALSE(log.lines.isEmpty());
    const QString logText = log.lines.join(u'\n');
    for (const auto& [what, secret] : std::as_const(secrets))
        EXPECT_FALSE(logText.contains(secret)) << "the log holds the " << what;
}

} // namespace

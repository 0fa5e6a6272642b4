// What a sync server that turns against the pair writes in the partner's name, as the screens show
// it: the board draws such a message apart with its mark or leaves it out, the overview's received
// comments name nobody, the partner's rows keep the partner's proven part or mark what nothing
// proves; and none of it is told as the partner's word: no event (so no banner and no system
// notification), no unread count, no "我的" badge, no read tick.

#include "couple/board_session.h"
#include "couple/couple_overview_controller.h"
#include "couple/message_board_controller.h"
#include "partner/partner_item_views.h"
#include "partner/sync_partner_comments.h"
#include "sync/author_seal.h"
#include "sync/snapshot_codec.h"

#include "couple/toast_capture.h"
#include "support/hostile_server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ForgedPartnerScreensTest : public HostileServerFixture {
protected:
    ForgedPartnerScreensTest()
    {
        session.setSync(alice.sync.get());
        board.setSession(&session);
        board.setSync(alice.sync.get());
        overview.setSync(alice.sync.get());
        overview.setStore(alice.store.get());
        partnerRow.setComments(&comments);
    }

    // The board's row of the message; -1 while the board does not show it.
    [[nodiscard]] int boardRow(const QString& id)
    {
        MessageBoardModel& model = *board.messages();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), MessageBoardModel::MessageIdRole).toString() == id)
                return row;
        }
        return -1;
    }
    [[nodiscard]] QVariant boardRole(int row, MessageBoardModel::Role role)
    {
        MessageBoardModel& model = *board.messages();
        return model.data(model.index(row), role);
    }

    // The overview's lines of received comments that name nobody.
    [[nodiscard]] QStringList unprovenCommentLines()
    {
        QStringList lines;
        const ReceivedCommentsModel& model = *overview.comments();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            if (model.data(index, ReceivedCommentsModel::iconRole).toString() == u"error_outline"_s)
                lines.append(model.data(index, ReceivedCommentsModel::textRole).toString());
        }
        return lines;
    }

    [[nodiscard]] QStringList sortedPartnerTitles() const
    {
        QStringList titles = partnerTitles();
        titles.sort();
        return titles;
    }

    // What Alice has been told so far: events (banners), system notifications, the counts that
    // make the "我的" badge.
    struct Told {
        qsizetype events = 0;
        qsizetype notified = 0;
        int unread = 0;
        int unseen = 0;
    };
    [[nodiscard]] Told toldSoFar() const
    {
        return {aliceEvents.size(), aliceNotified.size(), alice.sync->unreadMessages, alice.sync->unseen};
    }
    void expectNothingToldSince(const Told& before) const
    {
        EXPECT_EQ(aliceEventBodies(before.events), QStringList());
        EXPECT_EQ(titles(aliceNotified.mid(before.notified)), QStringList());
        EXPECT_EQ(alice.sync->unreadMessages, before.unread);
        EXPECT_EQ(alice.sync->unseen, before.unseen);
    }

    // The board's rows by message id, each marked or not.
    [[nodiscard]] QMap<QString, bool> boardMarks()
    {
        QMap<QString, bool> marks;
        for (int row = 0; row < board.messages()->rowCount(); ++row) {
            const QString id = boardRole(row, MessageBoardModel::MessageIdRole).toString();
            if (!id.isEmpty())
                marks.insert(id, boardRole(row, MessageBoardModel::UnverifiedRole).toBool());
        }
        return marks;
    }

    // Bob sends a message; its id once Alice has taken it in.
    [[nodiscard]] QString bobSends(const QString& text)
    {
        EXPECT_TRUE(QCoro::waitFor(bob.sync->sendMessage(text)));
        const QString id = bob.sync->messages.isEmpty() ? QString() : bob.sync->messages.constLast().id;
        EXPECT_TRUE(aliceSettlesOn([&] { return aliceMessage(id).has_value(); }));
        return id;
    }

    // Alice takes in one more full reply, changed by the rewrite.
    void aliceTakesAReply(std::function<void(QJsonObject&)> rewrite = [](QJsonObject&) {})
    {
        rewriteForAlice(std::move(rewrite));
        EXPECT_TRUE(aliceTakesAnotherRewritten());
        loopback.peer.setReplyRewriter({});
    }

    // Serves the partner snapshot to Alice in place of Bob's until she has taken it in.
    void servePartnerSnapshot(const QJsonObject& snapshot, qint64 updatedAt)
    {
        aliceTakesAReply([snapshot, updatedAt](QJsonObject& reply) {
            reply.insert(u"partnerSnapshot"_s, QJsonObject{{u"data"_s, snapshot}, {u"updatedAt"_s, updatedAt}});
        });
    }

    ToastCapture toasts;
    BoardSession session;
    MessageBoardController board;
    CoupleOverviewController overview;
    SyncPartnerComments comments{*alice.sync};
    PartnerTaskView partnerRow;
};

// A part sealed the way Bob's devices seal, around the given document, under the given key.
QJsonObject sealedPart(const AppData& data, const QString& key, qint64 sealedAt)
{
    QJsonObject shared = data.toJson();
    shared.insert(u"sealedAt"_s, sealedAt);
    const QString text = QString::fromUtf8(QJsonDocument(shared).toJson(QJsonDocument::Compact));
    return {{u"v"_s, 2},
            {u"shared_enc"_s, true},
            {u"shared_key"_s, u"couple"_s},
            {u"shared"_s, JournalCrypto::encryptWithBase64(key, text).value()},
            {u"shared_kid"_s, SyncService::coupleKid(key)}};
}

} // namespace

TEST_F(ForgedPartnerScreensTest, WhatTheServerWritesAsThePartnerIsMarkedOrLeftOutAndToldToNobody)
{
    ASSERT_TRUE(bobSharesTask(u"他的任务"_s));
    const QJsonObject bobsOlderPart = *loopback.peer.cloudCopy(*bob.sync->token);
    clock.clock().advanceMs(1'000);
    ASSERT_TRUE(bobSharesTask(u"他的第二件"_s));
    QStringList bobsTasks{u"他的任务"_s, u"他的第二件"_s};
    bobsTasks.sort();
    ASSERT_GT(alice.sync->bindKeyRetiredAt, 0);
    ASSERT_TRUE(QCoro::waitFor(bob.sync->sendMessage(u"早上好"_s)));
    ASSERT_TRUE(QCoro::waitFor(alice.sync->sendMessage(u"我的话"_s)));
    ASSERT_TRUE(aliceSettlesOn([&] { return alice.sync->messages.size() == 2; }));
    const PlanTask ownTask = alice.store->addTask(today, u"跑步"_s);
    ASSERT_TRUE(aliceSettlesOn([&] { return !alice.sync->dirty; }));

    const QString bobId = *bob.sync->accountId;
    const QString bindKey = bindCodeKey();
    const QList<QJsonObject> posted = loopback.peer.messagesOf(roomId);
    const auto postedBy = [&](const QString& account) {
        return *std::find_if(posted.cbegin(), posted.cend(),
                             [&](const QJsonObject& m) { return m.value("byAccountId"_L1) == account; });
    };
    const auto postMessage = [&](const QString& id, QJsonObject record) {
        record.insert(u"id"_s, id);
        loopback.peer.postMessage(roomId, record);
        EXPECT_TRUE(aliceSettlesOn([&] { return aliceMessage(id).has_value(); }));
    };
    const auto postComment = [&](const QString& id, const QString& text, bool sealed) {
        QJsonObject record{{u"id"_s, id},
                           {u"byAccountId"_s, bobId},
                           {u"targetOwnerAccountId"_s, *alice.sync->accountId},
                           {u"targetId"_s, ownTask.id},
                           {u"targetKind"_s, u"task"_s},
                           {u"kind"_s, u"text"_s},
                           {u"text"_s, sealed ? JournalCrypto::encryptWithBase64(bindKey, text).value() : text},
                           {u"createdAt"_s, clock.clock().nowMs()}};
        if (sealed)
            record.insert(u"enc"_s, true);
        loopback.peer.postComment(roomId, record);
        EXPECT_TRUE(aliceSettlesOn([&] { return aliceComment(id).has_value(); }));
    };
    const auto textMessage = [&](const QString& text, bool sealedWithBindKey) {
        QJsonObject record{
            {u"byAccountId"_s, bobId},
            {u"kind"_s, u"text"_s},
            {u"text"_s, sealedWithBindKey ? JournalCrypto::encryptWithBase64(bindKey, text).value() : text},
            {u"createdAt"_s, clock.clock().nowMs()}};
        if (sealedWithBindKey)
            record.insert(u"enc"_s, true);
        return record;
    };
    const qint64 later = clock.clock().nowMs() + 60'000;
    AppData forged;
    forged.tasks.append(PlanTask{.id = u"forged"_s, .title = u"伪造的任务"_s, .date = today});
    // As Bob's device of an earlier version sealed it, under the agreed key, naming nobody.
    const QJsonObject unnamedPart
        = QJsonDocument::fromJson(*SnapshotCodec::seal(forged, {}, bob.sync->_snapshotKeys(), true, later).snapshot)
              .object();

    struct Attack {
        const char* name;
        std::function<void()> stage;
        QString messageId;   // the record posted in Bob's name; empty for a snapshot
        QString shownText;   // the board's row of it, marked; empty when it leaves the record out
        QString commentText; // the text of the comment posted with it, shown marked
        bool partnerMarked = false;
    };
    const Attack attacks[] = {
        {"a plain message and comment",
         [&] {
             postMessage(u"plain"_s, textMessage(u"密码是 1234"_s, false));
             postComment(u"plain-comment"_s, u"今晚不回来了"_s, false);
         },
         u"plain"_s, u"密码是 1234"_s, u"今晚不回来了"_s},
        {"a message and comment sealed with the retired bind-code key",
         [&] {
             postMessage(u"bind-key"_s, textMessage(u"伪造的消息"_s, true));
             postComment(u"bind-key-comment"_s, u"伪造的评论"_s, true);
         },
         u"bind-key"_s, SyncService::undecryptableMessageText, SyncService::undecryptableMessageText},
        {"the own message posted as Bob's",
         [&] {
             QJsonObject own = postedBy(*alice.sync->accountId);
             own.insert(u"id"_s, u"own-as-bob"_s);
             own.insert(u"byAccountId"_s, bobId);
             loopback.peer.postMessage(roomId, own);
             aliceTakesAReply();
         },
         u"own-as-bob"_s},
        {"Bob's message served again an hour later",
         [&] {
             QJsonObject again = postedBy(bobId);
             again.insert(u"id"_s, u"again"_s);
             again.insert(u"createdAt"_s, clock.clock().nowMs() + 3'600'000);
             loopback.peer.postMessage(roomId, again);
             aliceTakesAReply();
         },
         u"again"_s},
        {"the own snapshot served back as Bob's",
         [&] { servePartnerSnapshot(*loopback.peer.cloudCopy(*alice.sync->token), later); }},
        {"Bob's part as a device that names no author seals it, after a proven one",
         [&] { servePartnerSnapshot(unnamedPart, later); }},
        {"Bob's older part served as newer", [&] { servePartnerSnapshot(bobsOlderPart, later); }},
        // From here on the view stays marked as behind until Bob's next proven part.
        {"a newer part of Bob's sealed with the retired bind-code key, which does not open",
         [&] { servePartnerSnapshot(sealedPart(forged, bindKey, later), later); },
         {},
         {},
         {},
         true},
        {"Bob's part that names no author, once the view is marked",
         [&] { servePartnerSnapshot(unnamedPart, later + 1'000); },
         {},
         {},
         {},
         true},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        const Told told = toldSoFar();
        const QStringList unprovenBefore = unprovenCommentLines();
        attack.stage();
        ASSERT_FALSE(HasFatalFailure());

        if (!attack.messageId.isEmpty()) {
            const int row = boardRow(attack.messageId);
            if (attack.shownText.isEmpty()) {
                EXPECT_EQ(row, -1) << "the board shows it";
            } else {
                ASSERT_GE(row, 0);
                EXPECT_EQ(boardRole(row, MessageBoardModel::TextRole).toString(), attack.shownText);
                EXPECT_TRUE(boardRole(row, MessageBoardModel::UnverifiedRole).toBool());
                EXPECT_FALSE(boardRole(row, MessageBoardModel::MineRole).toBool());
            }
        }
        QStringList added = unprovenCommentLines();
        added.removeIf([&](const QString& line) { return unprovenBefore.contains(line); });
        if (attack.commentText.isEmpty()) {
            EXPECT_EQ(added, QStringList());
        } else {
            ASSERT_EQ(added.size(), 1);
            EXPECT_TRUE(added.first().startsWith(u"未验证 ·"_s)) << added.first().toStdString();
            EXPECT_TRUE(added.first().endsWith(attack.commentText)) << added.first().toStdString();
        }
        EXPECT_EQ(sortedPartnerTitles(), bobsTasks);
        EXPECT_EQ(partnerRow.unverified(), attack.partnerMarked);
        EXPECT_EQ(overview.partnerUnverified(), attack.partnerMarked);

        expectNothingToldSince(told);
        // The one read tick stays on the own message it was on.
        for (int row = 0; row < board.messages()->rowCount(); ++row) {
            if (boardRole(row, MessageBoardModel::UnverifiedRole).toBool()) {
                EXPECT_TRUE(boardRole(row, MessageBoardModel::TickRole).toString().isEmpty()) << row;
            }
        }
    }
}

// A snapshot time the server sets far in the future is not the partner's word: the rows keep
// Bob's proven part unmarked, nothing is told, and Bob's later parts and messages still come in
// as his.
TEST_F(ForgedPartnerScreensTest, AFarFutureSnapshotTimeMarksNothingAndTellsNothing)
{
    ASSERT_TRUE(bobSharesTask(u"第一件"_s));
    ASSERT_FALSE(bobSends(u"早上好"_s).isEmpty());
    QMap<QString, bool> marks = boardMarks();
    ASSERT_FALSE(marks.isEmpty());
    const Told told = toldSoFar();

    ASSERT_TRUE(aliceTakesAFarFutureSnapshotTime());
    EXPECT_EQ(sortedPartnerTitles(), QStringList{u"第一件"_s});
    EXPECT_FALSE(partnerRow.unverified());
    EXPECT_EQ(boardMarks(), marks);
    expectNothingToldSince(told);

    clock.clock().advanceMs(1'000);
    ASSERT_TRUE(bobSharesTask(u"第二件"_s));
    EXPECT_TRUE(waitUntil([&] { return overview.partnerTotal() == 2; }));
    EXPECT_FALSE(partnerRow.unverified());
    marks.insert(bobSends(u"晚上见"_s), false);
    EXPECT_EQ(boardMarks(), marks);
}

// Bob's older key, replayed with his valid signatures of back then, raises the identity warning
// and nothing else: no row turns marked, Bob's proven part and messages stay his, what he sends
// under the new key reads as his, and nothing of it is told as his word.
TEST_F(ForgedPartnerScreensTest, AReplayedOlderPartnerKeyMarksNothingAndRaisesOnlyTheIdentityWarning)
{
    ASSERT_TRUE(bobSharesTask(u"他的任务"_s));
    ASSERT_FALSE(bobSends(u"早上好"_s).isEmpty());
    const QJsonObject oldKey = relayedPartnerKey();
    ASSERT_TRUE(bobRenewsHisCoupleKey());
    ASSERT_TRUE(aliceSettlesOn([] { return true; })); // the cycle that took the new key has ended
    QMap<QString, bool> marks = boardMarks();
    ASSERT_FALSE(marks.isEmpty());
    const Told told = toldSoFar();

    ASSERT_TRUE(aliceTakesAReplayedPartnerKey(oldKey));
    EXPECT_EQ(sortedPartnerTitles(), QStringList{u"他的任务"_s});
    EXPECT_FALSE(partnerRow.unverified());
    EXPECT_EQ(boardMarks(), marks);
    EXPECT_EQ(titles(aliceNotified.mid(told.notified)), QStringList{u"配对安全码对不上"_s});
    EXPECT_EQ(aliceEventBodies(told.events), QStringList());
    EXPECT_EQ(alice.sync->unreadMessages, told.unread);
    EXPECT_EQ(alice.sync->unseen, told.unseen);

    marks.insert(bobSends(u"换了新钥匙"_s), false);
    EXPECT_EQ(boardMarks(), marks);
    EXPECT_FALSE(partnerRow.unverified());
}

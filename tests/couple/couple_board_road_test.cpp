// Two partners on the board, each engine against the test peer: a message arrives once with its
// day pill, a reply quotes it, the read tick moves, a recall shows on the other side, and the
// jump button counts what arrives while the list is scrolled away; a reaction and a note on a task
// count on the sender's row and reach the owner's overview.

#include "couple/board_session.h"
#include "couple/couple_overview_controller.h"
#include "couple/message_board_controller.h"
#include "partner/partner_item_views.h"
#include "partner/sync_partner_comments.h"

#include "couple/toast_capture.h"
#include "support/scoped_clock.h"
#include "sync/bound_couple_fixture.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class BoardRoadTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    BoardRoadTest()
    {
        for (auto [side, session, board] : {std::tuple{&a, &sessionA, &boardA}, std::tuple{&b, &sessionB, &boardB}}) {
            session->setSync(&side->sync());
            board->setSession(session);
            board->setSync(&side->sync());
        }
    }

    [[nodiscard]] static QVariant role(MessageBoardController& board, int row, MessageBoardModel::Role r)
    {
        MessageBoardModel& model = *board.messages();
        return model.data(model.index(row), r);
    }

    bool send(BoardSession& session, const QString& text)
    {
        session.setDraft(text);
        return QCoro::waitFor(session.send());
    }

    ToastCapture toasts;
    BoardSession sessionA;
    BoardSession sessionB;
    MessageBoardController boardA;
    MessageBoardController boardB;
};

} // namespace

TEST_F(BoardRoadTest, AMessageAReplyAReadTickAndARecall)
{
    EXPECT_TRUE(boardB.empty());
    EXPECT_EQ(boardB.emptyTitle(), u"和 小安 说点什么吧"_s);

    ASSERT_TRUE(send(sessionA, u"今晚看电影吗？"_s));
    EXPECT_EQ(boardA.messages()->count(), 1);
    EXPECT_EQ(role(boardA, 0, MessageBoardModel::TickRole).toString(), u"single"_s);

    ASSERT_TRUE(cycleUntil({&b}, [&] { return !b.sync().messages.isEmpty(); }));
    cycle(b); // a second reply with the same message adds nothing
    ASSERT_EQ(boardB.messages()->count(), 1);
    EXPECT_FALSE(boardB.empty());
    EXPECT_EQ(role(boardB, 0, MessageBoardModel::TextRole).toString(), u"今晚看电影吗？"_s);
    EXPECT_EQ(role(boardB, 0, MessageBoardModel::DayLabelRole).toString(), u"今天"_s);
    EXPECT_FALSE(role(boardB, 0, MessageBoardModel::MineRole).toBool());
    EXPECT_TRUE(role(boardB, 0, MessageBoardModel::TickRole).toString().isEmpty());

    // B quotes it.
    const QString questionId = role(boardB, 0, MessageBoardModel::MessageIdRole).toString();
    sessionB.replyTo(questionId);
    ASSERT_TRUE(send(sessionB, u"好呀，几点？"_s));
    ASSERT_TRUE(cycleUntil({&a}, [&] { return a.sync().messages.size() == 2; }));
    ASSERT_EQ(boardA.messages()->count(), 2);
    EXPECT_EQ(role(boardA, 0, MessageBoardModel::QuoteAuthorRole).toString(), u"我"_s);
    EXPECT_EQ(role(boardA, 0, MessageBoardModel::QuoteTextRole).toString(), u"今晚看电影吗？"_s);
    EXPECT_TRUE(role(boardA, 0, MessageBoardModel::ShowTimeRole).toBool());

    // B reads the board with it on screen: A's tick doubles.
    b.sync().setBoardVisible(true);
    b.sync().markSeen();
    ASSERT_TRUE(cycleUntil({&b}, [&] { return loopback.peer.readCursor(roomId, b.account) > 0; }));
    // A read cursor alone raises no revision at the peer: a push brings A the full state.
    ASSERT_TRUE(waitUntil([&] { return !a.sync()._busy; }));
    a.device->runCycle(true);
    EXPECT_EQ(role(boardA, 1, MessageBoardModel::TickRole).toString(), u"double"_s);

    // A recalls the question: B sees the note in its place, and the quote reads as recalled.
    ASSERT_TRUE(QCoro::waitFor(a.sync().recallMessage(questionId)));
    EXPECT_EQ(role(boardA, 1, MessageBoardModel::NoteTextRole).toString(), u"你撤回了一条消息"_s);
    ASSERT_TRUE(cycleUntil({&b}, [&] { return messageOf(b, questionId)->kind == u"deleted"_s; }));
    ASSERT_EQ(boardB.messages()->count(), 2);
    EXPECT_TRUE(role(boardB, 1, MessageBoardModel::NoteRole).toBool());
    EXPECT_EQ(role(boardB, 1, MessageBoardModel::NoteTextRole).toString(), u"小安撤回了一条消息"_s);
    EXPECT_EQ(role(boardB, 0, MessageBoardModel::QuoteTextRole).toString(), u"撤回了一条消息"_s);
    EXPECT_TRUE(toasts.texts.isEmpty());
}

TEST_F(BoardRoadTest, TheJumpButtonCountsArrivalsWhileScrolledAway)
{
    ASSERT_TRUE(send(sessionA, u"第一条"_s));
    ASSERT_TRUE(cycleUntil({&b}, [&] { return b.sync().messages.size() == 1; }));
    boardB.scrolled(100);
    EXPECT_TRUE(boardB.showJump());
    EXPECT_FALSE(boardB.jumpButtonShown()); // nothing new yet

    ASSERT_TRUE(send(sessionA, u"第二条"_s));
    ASSERT_TRUE(cycleUntil({&b}, [&] { return b.sync().messages.size() == 2; }));
    EXPECT_TRUE(boardB.jumpButtonShown());
    EXPECT_EQ(boardB.jumpBadge(), u"1"_s);

    boardB.scrolled(40); // back within reach of the newest message
    EXPECT_FALSE(boardB.showJump());
    EXPECT_EQ(boardB.newCount(), 0);
    EXPECT_FALSE(boardB.jumpButtonShown());

    // At the latest, arrivals are simply shown.
    ASSERT_TRUE(send(sessionA, u"第三条"_s));
    ASSERT_TRUE(cycleUntil({&b}, [&] { return b.sync().messages.size() == 3; }));
    EXPECT_EQ(boardB.newCount(), 0);
}

TEST_F(BoardRoadTest, ASecondDeviceOfTheAccountShowsItsOwnWordsAsOwnAndThePartnersAsThePartners)
{
    Side a2{a.token, a.account, a.name, std::make_unique<SyncDevice>(), {}};
    a2.device->signIn(a.token, a.account, a.sync().journalKey, false);
    enterRoom(a2.sync(), b);
    a2.sync().onCoupleEvent = [&a2](const CoupleEvent& event) { a2.events.append(event); };
    BoardSession sessionA2;
    MessageBoardController boardA2;
    sessionA2.setSync(&a2.sync());
    boardA2.setSession(&sessionA2);
    boardA2.setSync(&a2.sync());
    cycle(a2); // the first reply of a session tells nothing

    ASSERT_TRUE(send(sessionA, u"我从电脑上发的"_s));
    ASSERT_TRUE(send(sessionB, u"收到"_s));
    QCoro::waitFor(b.sync().addComment(u"跑步"_s, u"t1"_s, u"task"_s, u"👍"_s));
    ASSERT_TRUE(cycleUntil({&a2}, [&] { return a2.sync().messages.size() == 2 && a2.sync().comments.size() == 1; }));

    ASSERT_EQ(boardA2.messages()->count(), 2);
    // Newest first: the partner's answer, then the account's own message.
    EXPECT_FALSE(role(boardA2, 0, MessageBoardModel::MineRole).toBool());
    EXPECT_FALSE(role(boardA2, 0, MessageBoardModel::UnverifiedRole).toBool());
    EXPECT_TRUE(role(boardA2, 1, MessageBoardModel::MineRole).toBool());
    EXPECT_FALSE(role(boardA2, 1, MessageBoardModel::UnverifiedRole).toBool());
    ASSERT_EQ(a2.sync().comments.size(), 1);
    EXPECT_FALSE(a2.sync().comments.first().unverified);
    QStringList lines;
    for (const CoupleEvent& event : a2.events)
        lines.append(event.title + u"|"_s + event.body);
    EXPECT_EQ(lines, (QStringList{u"小博 赞了你的任务|点击查看"_s, u"小博|收到"_s}));
    EXPECT_EQ(a2.sync().unreadMessages, 1);

    // What the other device of the account sent, this one may recall.
    EXPECT_TRUE(QCoro::waitFor(a2.sync().recallMessage(role(boardA2, 1, MessageBoardModel::MessageIdRole).toString())));
}

// Through a server that keeps only the members the protocol names.
TEST_F(BoardRoadTest, AReactionAndANoteOnATaskCountOnTheSendersRowAndReachTheOwnersOverview)
{
    a.store().addTask(QDate::currentDate().toString(Qt::ISODate), u"跑步"_s);
    settle();
    ASSERT_TRUE(b.sync().partner);
    ASSERT_EQ(b.sync().partner->data.tasks.size(), 1);
    SyncPartnerComments commentsB(b.sync());
    PartnerTaskView row;
    row.setComments(&commentsB);
    row.setTaskJson(b.sync().partner->data.tasks.first().toJson());
    // Each send from a sheet of its own, as the sheet closes once its comment went out.
    const auto openSheet = [&](EvaluateSheetController& sheet) {
        sheet.setComments(&commentsB);
        sheet.setProperty("targetId", row.taskId());
        sheet.setProperty("targetKind", u"task"_s);
        sheet.setProperty("displayTitle", row.title());
    };
    EvaluateSheetController reactionSheet;
    openSheet(reactionSheet);
    ASSERT_TRUE(reactionSheet.sendReaction(u"like"_s));
    ASSERT_TRUE(waitUntil([&] { return row.commentCount() == 1; }));
    EvaluateSheetController noteSheet;
    openSheet(noteSheet);
    ASSERT_TRUE(noteSheet.sendNote(u" 加油 "_s));
    ASSERT_TRUE(waitUntil([&] { return row.commentCount() == 2; }));

    CoupleOverviewController overview;
    overview.setSync(&a.sync());
    overview.setStore(&a.store());
    EXPECT_TRUE(cycleUntil({&a, &b}, [&] { return overview.comments()->rowCount() == 2; }));
    EXPECT_EQ(row.commentCount(), 2) << "the sender's row, once the server served the comments back";
    QStringList lines;
    for (int line = 0; line < overview.comments()->rowCount(); ++line)
        lines.append(
            overview.comments()->data(overview.comments()->index(line), ReceivedCommentsModel::textRole).toString());
    EXPECT_EQ(lines, (QStringList{u"小博 评价了你的计划「跑步」：加油"_s, u"小博 赞了你的计划「跑步」"_s}));
    EXPECT_EQ(a.sync().unseen, 2);
}

TEST(MessageBoardJump, TheBadgeCapsAtNinetyNinePlus)
{
    ScopedClock clock(QDateTime::currentDateTime());
    SyncDevice device;
    BoardSession session;
    MessageBoardController board;
    board.setSession(&session);
    board.setSync(device.sync.get());
    board.scrolled(-1); // no scroll position yet: at the latest
    EXPECT_FALSE(board.showJump());
    board.scrolled(500);
    struct Case {
        int arrivals;
        QString badge;
    };
    const Case cases[] = {{1, u"1"_s}, {98, u"99"_s}, {1, u"99+"_s}, {20, u"99+"_s}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.arrivals; ++i)
            device.sync->messages.append({.id = QString::number(device.sync->messages.size()),
                                          .byAccountId = u"ta"_s,
                                          .kind = u"text"_s,
                                          .text = u"嗨"_s,
                                          .createdAt = 1});
        device.sync->notifyListeners();
        EXPECT_EQ(board.jumpBadge(), c.badge);
    }
    EXPECT_EQ(board.newCount(), 120);
    board.jumpToLatest();
    EXPECT_EQ(board.newCount(), 0);
    EXPECT_FALSE(board.jumpButtonShown());
}

TEST(MessageBoardWarnings, StandAboveMessagesButNeverOverAnEmptyBoard)
{
    SyncDevice device;
    MessageBoardController board;
    board.setSync(device.sync.get());
    device.sync->identityKeyChanged = true;
    device.sync->notifyListeners();
    EXPECT_TRUE(board.empty());
    EXPECT_FALSE(board.identityWarning());
    EXPECT_FALSE(board.truncatedNotice());

    device.sync->_messagesTruncated = true;
    device.sync->notifyListeners();
    EXPECT_FALSE(board.truncatedNotice());

    device.sync->messages.append({.id = u"1"_s, .byAccountId = u"ta"_s, .kind = u"text"_s, .text = u"嗨"_s});
    device.sync->notifyListeners();
    EXPECT_TRUE(board.identityWarning());
    EXPECT_TRUE(board.truncatedNotice());
}

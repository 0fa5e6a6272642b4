// Sending from the board: the draft and the quote come back whenever nothing went out, and the
// send's own result (never a left-over error) decides.

#include "couple/board_session.h"
#include "couple/limited_edit.h"

#include "couple/toast_capture.h"
#include "sync/bound_couple_fixture.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class BoardSessionTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    // Side a is the one under test. Side b writes first, so that a holds a partner's message to
    // quote; its id is kept for the tests. EXPECT is used because GoogleTest's ASSERT macros do
    // not work in a constructor.
    BoardSessionTest()
    {
        session.setSync(&a.sync());
        QCoro::waitFor(b.sync().sendMessage(u"在吗"_s));
        EXPECT_TRUE(cycleUntil({&a}, [&] { return !a.sync().messages.isEmpty(); }));
        quotedId = a.sync().messages.last().id;
    }

    // Counts the send requests that reached the peer from either side, refused ones included. The
    // message b sent in the constructor is already among them, so tests compare with an earlier
    // count.
    [[nodiscard]] qsizetype sentCount() const { return loopback.peer.actions().count(u"sendMessage"_s); }

    ToastCapture toasts;
    BoardSession session;
    QString quotedId;
};

} // namespace

TEST_F(BoardSessionTest, AFailedSendGivesBackTheDraftAndTheQuote)
{
    // An unpaired session fails before any request goes out, while an expired token is found out
    // by the server. The second toast therefore carries a reason, and reachesServer tells the two
    // apart.
    struct Case {
        const char* name;
        std::function<void(ExposedSyncService&)> arrange;
        QString toast;
        bool reachesServer;
    };
    const Case cases[] = {
        {"not paired", [](ExposedSyncService& s) { s.status = CoupleStatus::unbound; }, u"发送失败"_s, false},
        {"server refuses", [](ExposedSyncService& s) { s.token = u"tk-expired"_s; },
         u"发送失败：登录已失效，请重新登录"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExposedSyncService& sync = a.sync();
        // Kept so that the end of the pass can undo what arrange breaks; otherwise the next case
        // would start unpaired.
        const CoupleStatus status = sync.status;
        const std::optional<QString> token = sync.token;
        c.arrange(sync);
        toasts.texts.clear();
        const qsizetype before = sentCount();
        session.setDraft(u"  晚上吃什么  "_s);
        session.replyTo(quotedId);

        EXPECT_FALSE(QCoro::waitFor(session.send()));
        // The draft comes back without the spaces around it.
        EXPECT_EQ(session.draft(), u"晚上吃什么"_s);
        EXPECT_EQ(session.replyToId(), quotedId);
        EXPECT_EQ(toasts.texts, QStringList{c.toast});
        EXPECT_EQ(sentCount() - before, c.reachesServer ? 1 : 0);
        sync.status = status;
        sync.token = token;
    }
}

TEST_F(BoardSessionTest, TextTypedWhileASendFailsStaysAndTheQuoteStillReturns)
{
    a.sync().token = u"tk-expired"_s;
    session.setDraft(u"第一句"_s);
    session.replyTo(quotedId);
    // The coroutine runs at once up to its first wait, so draft and quote are already cleared when
    // the call returns, before any reply.
    QCoro::Task<bool> sending = session.send();
    EXPECT_TRUE(session.draft().isEmpty());
    EXPECT_FALSE(session.replying());
    session.setDraft(u"第二句"_s);

    EXPECT_FALSE(QCoro::waitFor(std::move(sending)));
    // The failed 第一句 is not put back over newer text. No new quote was chosen meanwhile, so the
    // old one returns.
    EXPECT_EQ(session.draft(), u"第二句"_s);
    EXPECT_EQ(session.replyToId(), quotedId);
    EXPECT_EQ(session.replyTitle(), u"回复 小博"_s);
}

TEST_F(BoardSessionTest, ASentMessageShowsNoOldErrorAndClearsDraftAndQuote)
{
    // A stale error from before the send: if send() judged by lastError, a toast would appear
    // although the message went out.
    a.sync().lastError = u"网络不可用"_s;
    session.setDraft(u"好呀"_s);
    session.replyTo(quotedId);
    EXPECT_TRUE(QCoro::waitFor(session.send()));
    EXPECT_TRUE(session.draft().isEmpty());
    EXPECT_FALSE(session.replying());
    EXPECT_TRUE(toasts.texts.isEmpty());
    EXPECT_EQ(a.sync().messages.last().text, u"好呀"_s);
    EXPECT_EQ(a.sync().messages.last().replyTo, quotedId);

    // A blank draft sends nothing and keeps what is in the field.
    const qsizetype before = sentCount();
    session.setDraft(u" \n "_s);
    EXPECT_FALSE(QCoro::waitFor(session.send()));
    // The blank text stays exactly as typed, untrimmed, unlike the draft a failed send gives back.
    EXPECT_EQ(session.draft(), u" \n "_s);
    EXPECT_EQ(sentCount(), before);
    EXPECT_TRUE(toasts.texts.isEmpty());
}

TEST_F(BoardSessionTest, TheReplyStripNamesTheAuthorAndFollowsARecall)
{
    ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"我先说"_s)));
    const QString ownId = a.sync().messages.last().id;
    session.replyTo(ownId);
    EXPECT_EQ(session.replyTitle(), u"回复自己"_s);
    EXPECT_EQ(session.replyText(), u"我先说"_s);

    ASSERT_TRUE(QCoro::waitFor(a.sync().recallMessage(ownId)));
    // The strip changes with the message itself; replyTo is not called again.
    EXPECT_EQ(session.replyText(), u"撤回了一条消息"_s);

    session.replyTo(u"no-such-id"_s); // an unknown id keeps the current target
    EXPECT_EQ(session.replyToId(), ownId);

    session.replyTo(quotedId);
    EXPECT_EQ(session.replyTitle(), u"回复 小博"_s);
    // Marks just the quoted message as unverified. The write goes straight into the list, so
    // listeners are told afterwards, and the title then stops naming the partner.
    for (CoupleMessage& message : a.sync().messages)
        message.unverified = message.id == quotedId;
    a.sync().notifyListeners();
    EXPECT_EQ(session.replyTitle(), u"回复未验证的消息"_s);
    session.replyTo(ownId);
    session.cancelReply();
    EXPECT_FALSE(session.replying());

    // Text set as a whole is cut at the limit, whereas the edits in the last test are refused.
    session.setDraft(QString(900, u'字'));
    EXPECT_EQ(session.draft().size(), BoardSession::maxDraftLength);
}

// A field that holds at most a number of characters keeps what it held and takes of an edit what
// fits: typing into the middle of a full field refuses the character instead of cutting the end.
TEST(LimitedEdit, KeepsTheTextAndTakesWhatFitsOfTheInsertion)
{
    const QString face = u"😀"_s; // two UTF-16 units
    // The cursor stands behind the inserted text, and the limit is 5. Pasting 1234 between ab and
    // c leaves room for 5 - 3 = 2, so 12 stays and the cursor lands on 2 + 2 = 4. Over the
    // selection bcd, a and e remain, so 5 - 2 = 3 characters fit. The emoji needs two units where
    // one is free, so none of it is taken.
    const struct Case {
        const char* name;
        QString before;
        QString after;
        int cursor;
        QString kept;
        int keptCursor;
        bool refused;
    } cases[] = {
        {"fits", u"abc"_s, u"abXc"_s, 3, u"abXc"_s, 3, false},
        {"typed at the end of a full field", u"abcde"_s, u"abcdeX"_s, 6, u"abcde"_s, 5, true},
        {"typed in the middle of a full field", u"abcde"_s, u"abXcde"_s, 3, u"abcde"_s, 2, true},
        {"a paste cut to the room left", u"abc"_s, u"ab1234c"_s, 6, u"ab12c"_s, 4, true},
        {"a paste over a selection", u"abcde"_s, u"a123456e"_s, 7, u"a123e"_s, 4, true},
        {"a character outside the basic plane is never halved", u"abcd"_s, u"abcd"_s + face, 6, u"abcd"_s, 4, true},
        {"the same character typed twice", u"aaaaa"_s, u"aaaaaa"_s, 3, u"aaaaa"_s, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LimitedEdit edit = LimitedEdit::apply(c.before, c.after, c.cursor, 5);
        EXPECT_EQ(edit.text, c.kept);
        EXPECT_EQ(edit.cursor, c.keptCursor);
        EXPECT_EQ(edit.refused, c.refused);
    }
}

TEST_F(BoardSessionTest, AFullDraftRefusesMoreWithAHint)
{
    // Exactly the limit, with an ending unlike the rest, so a cut at the end would show. Filling
    // the field to the limit is not yet a refusal, so no hint appears.
    const QString full = QString(BoardSession::maxDraftLength - 3, u'字') + u"结尾。"_s;
    session.editDraft(full, int(full.size()));
    EXPECT_EQ(session.draft(), full);
    EXPECT_FALSE(session.limitReached());

    const QString typedInTheMiddle = full.left(10) + u"多"_s + full.mid(10);
    // The returned map holds the text and cursor that result from the edit. The character went in
    // at 10 and moved the cursor to 11; refused, it leaves the cursor at 10.
    const QVariantMap kept = session.editDraft(typedInTheMiddle, 11);
    EXPECT_EQ(session.draft(), full) << "the end of the draft stays";
    EXPECT_EQ(kept.value(u"text"_s).toString(), full);
    EXPECT_EQ(kept.value(u"cursor"_s).toInt(), 10);
    EXPECT_TRUE(session.limitReached());

    // Deleting a character is taken, and the hint goes.
    session.editDraft(full.left(full.size() - 1), int(full.size() - 1));
    EXPECT_EQ(session.draft().size(), BoardSession::maxDraftLength - 1);
    EXPECT_FALSE(session.limitReached());
}

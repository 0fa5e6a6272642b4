// Sending from the board: the draft and the quote come back whenever nothing went out, and the
// send's own result (never a left-over error) decides.

#include "couple/board_session.h"

#include "couple/toast_capture.h"
#include "sync/bound_couple_fixture.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class BoardSessionTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    BoardSessionTest()
    {
        session.setSync(&a.sync());
        QCoro::waitFor(b.sync().sendMessage(u"在吗"_s));
        cycle(a);
        quotedId = a.sync().messages.last().id;
    }

    [[nodiscard]] qsizetype sentCount() const { return loopback.peer.actions().count(u"sendMessage"_s); }

    ToastCapture toasts;
    BoardSession session;
    QString quotedId;
};

} // namespace

TEST_F(BoardSessionTest, AFailedSendGivesBackTheDraftAndTheQuote)
{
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
        const CoupleStatus status = sync.status;
        const std::optional<QString> token = sync.token;
        c.arrange(sync);
        toasts.texts.clear();
        const qsizetype before = sentCount();
        session.setDraft(u"  晚上吃什么  "_s);
        session.replyTo(quotedId);

        EXPECT_FALSE(QCoro::waitFor(session.send()));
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
    QCoro::Task<bool> sending = session.send();
    EXPECT_TRUE(session.draft().isEmpty());
    EXPECT_FALSE(session.replying());
    session.setDraft(u"第二句"_s);

    EXPECT_FALSE(QCoro::waitFor(std::move(sending)));
    EXPECT_EQ(session.draft(), u"第二句"_s);
    EXPECT_EQ(session.replyToId(), quotedId);
    EXPECT_EQ(session.replyTitle(), u"回复 小博"_s);
}

TEST_F(BoardSessionTest, ASentMessageShowsNoOldErrorAndClearsDraftAndQuote)
{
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
    EXPECT_EQ(session.replyText(), u"撤回了一条消息"_s);

    session.replyTo(u"no-such-id"_s); // an unknown id keeps the current target
    EXPECT_EQ(session.replyToId(), ownId);
    session.cancelReply();
    EXPECT_FALSE(session.replying());

    session.setDraft(QString(900, u'字'));
    EXPECT_EQ(session.draft().size(), BoardSession::maxDraftLength);
}

// The unbound view against two accounts on the test peer: the own code, the partner's code as
// typed, joining, the error row, and the fingerprint line of the new pairing.

#include "couple/unbound_view_controller.h"

#include "couple/toast_capture.h"
#include "support/couple_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class UnboundViewTest : public CoupleFixture {
protected:
    UnboundViewTest()
    {
        aliceView.setSync(alice.sync.get());
        bobView.setSync(bob.sync.get());
    }

    [[nodiscard]] qsizetype codeRequests() const { return loopback.peer.actions().count(u"createRoom"_s); }

    ToastCapture toasts;
    UnboundViewController aliceView;
    UnboundViewController bobView;
};

} // namespace

TEST(JoinField, KeepsSixLettersOrDigitsAsTyped)
{
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {u"ab-12 c"_s, u"ab12c"_s},
        {u"7K2M9X"_s, u"7K2M9X"_s},
        {u"7K2M9XQ"_s, u"7K2M9X"_s},
        {u" 7k 2m 9x "_s, u"7k2m9x"_s},
        {u"绑定码：7K2M"_s, u"7K2M"_s},
        {u"ｋ１"_s, u""_s}, // full-width forms are not the code's characters
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnboundViewController::filterJoinInput(c.typed), c.kept) << c.typed.toStdString();
}

TEST_F(UnboundViewTest, TheOwnCodeIsAskedForOnceAndCopiedOnlyOnceItExists)
{
    signUpBoth();
    EXPECT_EQ(aliceView.avatarLetter(), u"小"_s);
    EXPECT_FALSE(aliceView.codeReady());
    EXPECT_EQ(aliceView.codeText(), u"······"_s);
    EXPECT_FALSE(aliceView.copyCode());
    EXPECT_TRUE(toasts.texts.isEmpty());

    const qsizetype before = codeRequests();
    QCoro::Task<void> first = aliceView.requestCode(false);
    aliceView.ensureCode(); // while one request runs, no second
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(codeRequests(), before + 1);
    ASSERT_TRUE(aliceView.codeReady());
    EXPECT_EQ(aliceView.codeText(), *alice.sync->myCode);
    QCoro::waitFor(aliceView.requestCode(true)); // the code is there: nothing to ask
    EXPECT_EQ(codeRequests(), before + 1);

    EXPECT_TRUE(aliceView.copyCode());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *alice.sync->myCode);
    EXPECT_EQ(toasts.texts, QStringList{u"已复制"_s});
}

TEST_F(UnboundViewTest, WithoutACodeTheQuietPeriodHoldsUnlessRetried)
{
    signUpBoth();
    QCoro::waitFor(aliceView.requestCode(false));
    ASSERT_TRUE(aliceView.codeReady());
    // The code is gone again (say the room ended): rebuilds within 30 seconds ask nothing.
    alice.sync->myCode.reset();
    const qsizetype before = codeRequests();
    clock.clock().advanceMs(29'000);
    QCoro::waitFor(aliceView.requestCode(false));
    EXPECT_EQ(codeRequests(), before);

    alice.sync->lastError = u"绑定码生成失败"_s;
    EXPECT_EQ(aliceView.errorText(), u"绑定码可能已过期，请查看最新绑定码"_s);
    aliceView.retry();
    ASSERT_TRUE(waitUntil([&] { return !aliceView.requestingCode() && aliceView.codeReady(); }));
    EXPECT_EQ(codeRequests(), before + 1);
    EXPECT_TRUE(aliceView.errorText().isEmpty());

    alice.sync->myCode.reset();
    clock.clock().advanceMs(31'000);
    QCoro::waitFor(aliceView.requestCode(false));
    EXPECT_EQ(codeRequests(), before + 2);
}

TEST_F(UnboundViewTest, ACodeTypedInLowerCaseWithBlanksPairsAndEmptiesTheField)
{
    signUpBoth();
    QCoro::waitFor(aliceView.requestCode(false));
    ASSERT_TRUE(aliceView.codeReady());

    bobView.setJoinCode(u"WRONG1"_s);
    QCoro::waitFor(bobView.joinNow());
    EXPECT_EQ(bob.sync->status, CoupleStatus::unbound);
    EXPECT_EQ(toasts.texts, QStringList{u"绑定码无效或已过期"_s});
    EXPECT_EQ(bobView.errorText(), u"绑定码可能已过期，请查看最新绑定码"_s);
    EXPECT_EQ(bobView.joinCode(), u"WRONG1"_s);

    const QString code = *alice.sync->myCode;
    bobView.setJoinCode(u" "_s + code.left(3).toLower() + u" "_s + code.mid(3).toLower());
    EXPECT_EQ(bobView.joinCode(), code.toLower());
    const qsizetype joinsBefore = loopback.peer.actions().count(u"joinRoom"_s);
    QCoro::Task<void> joining = bobView.joinNow();
    EXPECT_TRUE(bobView.joining());
    bobView.join(); // a second tap while joining sends nothing
    QCoro::waitFor(std::move(joining));
    EXPECT_EQ(loopback.peer.actions().count(u"joinRoom"_s), joinsBefore + 1);
    EXPECT_EQ(bob.sync->status, CoupleStatus::bound);
    EXPECT_TRUE(bobView.joinCode().isEmpty());
    EXPECT_FALSE(bobView.joining());

    bobView.setJoinCode({});
    const qsizetype afterJoin = loopback.peer.actions().count(u"joinRoom"_s);
    QCoro::waitFor(bobView.joinNow()); // an empty field asks nothing
    EXPECT_EQ(loopback.peer.actions().count(u"joinRoom"_s), afterJoin);
}

TEST_F(UnboundViewTest, TheFingerprintLineShowsTheSafetyNumberOnceBothIdentitiesAreKnown)
{
    signUpBoth();
    PairFingerprintController line;
    line.setSync(bob.sync.get());
    EXPECT_FALSE(line.shown());
    bind();

    EXPECT_TRUE(line.shown());
    EXPECT_EQ(line.label(), u"安全码"_s);
    EXPECT_EQ(line.value(), bob.sync->safetyNumber());
    EXPECT_FALSE(line.value().isEmpty());
    EXPECT_EQ(line.dialogTitle(), u"核对安全码"_s);
    EXPECT_TRUE(line.dialogText().contains(line.value()));
    EXPECT_TRUE(line.dialogText().startsWith(u"你和 TA 的设备应显示同一串"_s)) << "a desktop program has no phones";
    EXPECT_TRUE(line.confirmable());

    // Without the partner's identity key, the fingerprint of the couple keys stands in.
    const QString peerIdentity = bob.sync->peerIdentityPub;
    bob.sync->peerIdentityPub.clear();
    EXPECT_EQ(line.label(), u"配对指纹"_s);
    EXPECT_EQ(line.value(), bob.sync->pairingFingerprint());
    bob.sync->peerIdentityPub = peerIdentity;

    QCoro::waitFor(line.confirmNow());
    EXPECT_FALSE(line.confirmable());
    EXPECT_TRUE(bob.sync->pairFpConfirmed());
    EXPECT_EQ(toasts.texts.last(), u"已核对"_s);
}

// Blanks and dashes in a pasted code go as they do when typed, and of a pasted sentence only its
// code is taken; a seventh character is refused wherever it is typed, and the code already there
// stays whole.
TEST(JoinField, AnEditKeepsTheCodeAndDropsWhatIsNotOfIt)
{
    const struct Case {
        const char* name;
        QString before;
        QString edited;
        int cursor;
        QString kept;
        int keptCursor;
    } cases[] = {
        {"a pasted code with dashes", {}, u"7K2-M9X"_s, 7, u"7K2M9X"_s, 6},
        {"a pasted code with blanks", {}, u" 7k2 m9x "_s, 9, u"7k2m9x"_s, 6},
        {"a pasted code with its label", {}, u"绑定码：7K2M9X"_s, 10, u"7K2M9X"_s, 6},
        {"a dash typed", u"ab"_s, u"ab-"_s, 3, u"ab"_s, 2},
        {"a seventh character in the middle", u"abcdef"_s, u"abcXdef"_s, 4, u"abcdef"_s, 3},
        {"a paste that half fits", u"abc"_s, u"abc12-34-56"_s, 11, u"abc123"_s, 6},
        {"a sentence with the code", {}, u"My code is 7K2M9X"_s, 17, u"7K2M9X"_s, 6},
        {"a sentence with a six-letter word", {}, u"Please enter 7K2M9X now"_s, 23, u"7K2M9X"_s, 6},
        {"a sentence with a dashed code", {}, u"My code: 7K2-M9X"_s, 16, u"7K2M9X"_s, 6},
        {"a sentence with a code of letters", {}, u"My code is ABCDEF."_s, 18, u"ABCDEF"_s, 6},
        {"a sentence pasted beside a typed letter", u"x"_s, u"code is 7K2M9Xx"_s, 14, u"7K2M9X"_s, 6},
        {"a sentence without a code", {}, u"no code here"_s, 12, u"nocode"_s, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnboundViewController view;
        view.setJoinCode(c.before);
        const QVariantMap kept = view.editJoinCode(c.edited, c.cursor);
        EXPECT_EQ(kept.value(u"text"_s).toString(), c.kept);
        EXPECT_EQ(kept.value(u"cursor"_s).toInt(), c.keptCursor);
        EXPECT_EQ(view.joinCode(), c.kept);
    }
}

TEST_F(UnboundViewTest, RetryAfterAFailedJoinHidesTheErrorAndJoinsAgain)
{
    signUpBoth();
    QCoro::waitFor(aliceView.requestCode(false));
    ASSERT_TRUE(aliceView.codeReady());

    // The code is right but the session has lapsed: the join fails. Bob's loop is kept still
    // meanwhile, as its next poll would find the session lapsed as well and sign him out.
    const QString code = *alice.sync->myCode;
    bobView.setJoinCode(code);
    bob.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !bob.sync->isBusy(); }));
    const QString token = *bob.sync->token;
    bob.sync->token = u"tk-expired"_s;
    QCoro::waitFor(bobView.joinNow());
    ASSERT_NE(bob.sync->status, CoupleStatus::bound);
    ASSERT_FALSE(bobView.errorText().isEmpty());

    bob.sync->token = token;
    QSignalSpy changed(&bobView, &UnboundViewController::changed);
    const qsizetype joinsBefore = loopback.peer.actions().count(u"joinRoom"_s);
    bobView.retry();
    EXPECT_TRUE(bobView.errorText().isEmpty());
    EXPECT_GE(changed.count(), 1) << "the error row goes at once";
    ASSERT_TRUE(waitUntil([&] { return bob.sync->status == CoupleStatus::bound && !bobView.joining(); }))
        << bob.sync->lastError.value_or(u"-"_s).toStdString();
    EXPECT_EQ(loopback.peer.actions().count(u"joinRoom"_s), joinsBefore + 1);
    EXPECT_TRUE(bobView.joinCode().isEmpty());
}

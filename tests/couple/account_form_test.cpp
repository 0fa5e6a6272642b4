// The sign-in and sign-up card against the test peer: the field checks, the e-mail code with its
// countdown, and the requests that open a session or say why not.

#include "couple/account_form_controller.h"

#include "couple/toast_capture.h"
#include "support/couple_fixture.h"
#include "support/wait_until.h"
#include "sync/sync_api.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Joins a form to alice's device and the loopback server, so a submit goes through the real
// request path. The form's countdown runs on the manual timers of the toast capture, and tests
// move it by hand.
class AccountFormTest : public CoupleFixture {
protected:
    AccountFormTest() { form.setSync(alice.sync.get()); }

    // The fields as a person fills them in.
    void type(const QString& email, const QString& password, const QString& code = {})
    {
        form.setEmail(email);
        // The form is told only the length while typing; the password itself is handed over with
        // the submit.
        form.setPasswordLength(int(password.size()));
        form.setCode(code);
    }

    // Blocks until the coroutine has finished, so the checks after it see the outcome and not an
    // attempt under way.
    void submit(const QString& password) { QCoro::waitFor(form.submitNow(password)); }

    [[nodiscard]] QJsonObject lastRequest(const QString& action) const
    {
        // Searches from the newest request back, so an action sent more than once yields its
        // latest body. If it was never sent, the result is an empty object whose fields read as
        // empty strings.
        for (auto it = loopback.server.requests().crbegin(); it != loopback.server.requests().crend(); ++it) {
            const QJsonObject body = it->json();
            if (body.value("action"_L1).toString() == action)
                return body;
        }
        return {};
    }

    // Declared before the form, which takes its timers at construction.
    ToastCapture toasts;
    AccountFormController form{toasts.timers};
};

} // namespace

TEST(AccountForm, ChecksTheFieldsBeforeAnythingIsSent)
{
    struct Case {
        bool signUp;
        QString email;
        QString password;
        QString code;
        bool canSubmit;
        QString emailError, passwordError, codeError; // after a submit
    };
    // Spaces around the address are accepted, one inside it is not, and the part after the @ needs
    // a dot. The code counts only for sign-up, where five digits are too few. The last case shows
    // that all three fields are checked together instead of stopping at the first error.
    const Case cases[] = {
        {false, u"an@example.com"_s, u"123456"_s, {}, true, {}, {}, {}},
        {false, u" an@example.com "_s, u"123456"_s, {}, true, {}, {}, {}},
        {false, u"an@example.com"_s, u"12345"_s, {}, false, {}, u"密码至少 6 位"_s, {}},
        {false, u"an@example"_s, u"123456"_s, {}, false, u"邮箱格式不对"_s, {}, {}},
        {false, u"a n@example.com"_s, u"123456"_s, {}, false, u"邮箱格式不对"_s, {}, {}},
        {false, u"@example.com"_s, u"123456"_s, {}, false, u"邮箱格式不对"_s, {}, {}},
        {true, u"an@example.com"_s, u"123456"_s, u"24600"_s, false, {}, {}, u"请输入 6 位验证码"_s},
        {true, u"an@example.com"_s, u"123456"_s, u"246001"_s, true, {}, {}, {}},
        {true, u"bad"_s, u"1"_s, {}, false, u"邮箱格式不对"_s, u"密码至少 6 位"_s, u"请输入 6 位验证码"_s},
    };
    ToastCapture toasts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
        AccountFormController form(toasts.timers);
        form.setRegister(c.signUp);
        form.setEmail(c.email);
        form.setPasswordLength(int(c.password.size()));
        form.setCode(c.code);
        EXPECT_EQ(form.canSubmit(), c.canSubmit);
        // These forms have no sync, so only the refused cases are submitted; the messages must
        // come from the field checks alone.
        if (c.canSubmit)
            continue;
        QCoro::waitFor(form.submitNow(c.password));
        EXPECT_EQ(form.emailError(), c.emailError);
        EXPECT_EQ(form.passwordError(), c.passwordError);
        EXPECT_EQ(form.codeError(), c.codeError);
        EXPECT_FALSE(form.submitting());
        // Typing in a checked field takes every message away.
        form.setPasswordLength(int(c.password.size()) + 1);
        EXPECT_TRUE(form.emailError().isEmpty() && form.passwordError().isEmpty() && form.codeError().isEmpty());
    }
}

TEST(AccountForm, TheCodeFieldKeepsSixDigitsAndTheNicknameTwentyCharacters)
{
    AccountFormController form;
    // Non-digits are dropped before the cut to six: the digits are 12345678 and 123456 stays.
    // Cutting first would leave 12a3-4 and so only 1234.
    form.setCode(u"12a3-45 678"_s);
    EXPECT_EQ(form.code(), u"123456"_s);
    form.setNickname(QString(25, u'安'));
    EXPECT_EQ(form.nickname(), QString(20, u'安'));
}

TEST_F(AccountFormTest, TheCodeButtonCountsDownAMinuteAfterTheCodeWasMailed)
{
    form.setRegister(true);
    EXPECT_FALSE(form.codeButtonEnabled()); // no address yet
    // The address check answers before anything is sent: the message is there right after the
    // call, and the peer counts no request.
    form.requestCode();
    EXPECT_EQ(form.emailError(), u"邮箱格式不对"_s);
    EXPECT_EQ(loopback.peer.actions().count(u"requestCode"_s), 0);

    form.setEmail(aliceEmail);
    QCoro::waitFor(form.requestCodeNow());
    EXPECT_FALSE(loopback.peer.mailedCode(aliceEmail).isEmpty());
    EXPECT_EQ(toasts.texts.last(), u"验证码已发送，请查收邮箱"_s);
    EXPECT_EQ(form.codeButtonText(), u"60 秒"_s);
    EXPECT_FALSE(form.codeButtonEnabled());

    // A second request during the countdown asks nothing.
    QCoro::waitFor(form.requestCodeNow());
    // Still one: the call during the countdown returned without reaching the peer.
    EXPECT_EQ(loopback.peer.actions().count(u"requestCode"_s), 1);

    toasts.timers.advance(std::chrono::seconds(59));
    EXPECT_EQ(form.codeButtonText(), u"1 秒"_s);
    toasts.timers.advance(std::chrono::seconds(1));
    EXPECT_EQ(form.codeButtonText(), u"获取验证码"_s);
    EXPECT_TRUE(form.codeButtonEnabled());
    // Time beyond the minute must leave the countdown at 0, not run it below.
    toasts.timers.advance(std::chrono::seconds(5));
    EXPECT_EQ(form.countdown(), 0);
}

TEST_F(AccountFormTest, SignUpSendsThePasswordAsTypedAndAsksForRecoveryCodes)
{
    QSignalSpy recovery(&form, &AccountFormController::recoverySetupWanted);
    form.setRegister(true);
    // The code is asked for with spaces around the address, yet the peer's mail is looked up under
    // the bare one, so the trimming has to happen before this request as well as before the
    // sign-up.
    form.setEmail(u"  "_s + aliceEmail + u" "_s);
    QCoro::waitFor(form.requestCodeNow());
    // Spaces at the ends belong to a password and must arrive unchanged, unlike those around the
    // address and the nickname. A trimmed password would differ from what the person typed.
    const QString password = u" pw 123456 "_s;
    type(u"  "_s + aliceEmail + u" "_s, password, u" "_s + loopback.peer.mailedCode(aliceEmail));
    form.setNickname(u" 小艾 "_s);
    ASSERT_TRUE(form.canSubmit());
    submit(password);

    ASSERT_TRUE(alice.sync->isLoggedIn()) << form.serverError().toStdString();
    const QJsonObject sent = lastRequest(u"register"_s);
    EXPECT_EQ(sent.value("password"_L1).toString(), password);
    EXPECT_EQ(sent.value("username"_L1).toString(), aliceEmail);
    EXPECT_EQ(sent.value("name"_L1).toString(), u"小艾"_s);
    EXPECT_EQ(toasts.texts.last(), u"已登录"_s);
    EXPECT_EQ(recovery.count(), 1);
    EXPECT_FALSE(form.submitting());

    // Signing in again on an account (the fixture's way) opens no recovery flow.
    AccountFormController signIn(toasts.timers);
    QSignalSpy again(&signIn, &AccountFormController::recoverySetupWanted);
    // Uses bob's device because alice's is already signed in; the account is the one just created.
    signIn.setSync(bob.sync.get());
    signIn.setEmail(aliceEmail);
    signIn.setPasswordLength(int(password.size()));
    QCoro::waitFor(signIn.submitNow(password));
    EXPECT_TRUE(bob.sync->isLoggedIn());
    EXPECT_EQ(again.count(), 0);
}

TEST_F(AccountFormTest, AFailedRequestShowsTheServersMessageAndKeepsWhatWasTyped)
{
    // Gives the server an existing account, needed for the wrong password and the taken address.
    signUp(bob, bobEmail, u"阿博"_s);
    struct Case {
        const char* what;
        bool signUp;
        QString email;
        QString password;
        bool fetchCode;
        QString code;
        QString message;
    };
    // With fetchCode set, an empty code stands for the one the peer mailed, so the taken address
    // fails for the address and not for its code. The wrong-code case keeps its own 000000 even
    // though a valid code was mailed.
    const Case cases[] = {
        {"wrong password", false, bobEmail, u"not-the-password"_s, false, {}, u"账号或密码错误"_s},
        {"wrong code", true, aliceEmail, password, true, u"000000"_s, u"验证码错误或已过期"_s},
        {"taken address", true, bobEmail, password, true, {}, u"该邮箱已注册，请直接登录"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh form: a countdown left by the case before would make
        // requestCodeNow ask nothing.
        AccountFormController attempt(toasts.timers);
        attempt.setSync(alice.sync.get());
        attempt.setRegister(c.signUp);
        attempt.setEmail(c.email);
        QString code = c.code;
        if (c.fetchCode) {
            QCoro::waitFor(attempt.requestCodeNow());
            if (code.isEmpty())
                code = loopback.peer.mailedCode(c.email);
        }
        attempt.setCode(code);
        attempt.setPasswordLength(int(c.password.size()));
        QCoro::waitFor(attempt.submitNow(c.password));
        EXPECT_FALSE(alice.sync->isLoggedIn());
        EXPECT_EQ(attempt.serverError(), c.message);
        EXPECT_EQ(attempt.email(), c.email);
        EXPECT_EQ(attempt.code(), code);
        // A refusal by the server does not block the button, so the same input can be sent again.
        EXPECT_TRUE(attempt.canSubmit());
        EXPECT_FALSE(attempt.submitting());
        // Typing removes the server's message too.
        attempt.setEmail(c.email + u" "_s);
        EXPECT_TRUE(attempt.serverError().isEmpty());
    }
}

TEST_F(AccountFormTest, AnUnreachableServerIsReportedForTheCodeAndTheSignIn)
{
    // Cuts the connection before the reply to the code request; the sign-in further down gets a
    // cut of its own.
    loopback.server.enqueue(ScriptedReply{.step = ScriptedReply::Step::cutBeforeReply});
    form.setRegister(true);
    form.setEmail(aliceEmail);
    QCoro::waitFor(form.requestCodeNow());
    // The countdown starts only after success, so after a failure the button can be used again at
    // once.
    EXPECT_EQ(form.countdown(), 0);
    ASSERT_FALSE(toasts.texts.isEmpty());
    EXPECT_FALSE(toasts.texts.last().isEmpty());
    // The wording for a lost connection is left open; it only has to exist and not claim success.
    EXPECT_NE(toasts.texts.last(), u"验证码已发送，请查收邮箱"_s);
    EXPECT_TRUE(form.codeButtonEnabled());

    form.setRegister(false);
    loopback.server.enqueue(ScriptedReply{.step = ScriptedReply::Step::cutBeforeReply});
    type(aliceEmail, password);
    submit(password);
    EXPECT_FALSE(alice.sync->isLoggedIn());
    EXPECT_FALSE(form.serverError().isEmpty());
    EXPECT_EQ(form.email(), aliceEmail);
}

// Where no sync server is configured the card says so before anything is typed, and nothing can
// be sent.
TEST(AccountForm, SaysAtOnceThatNoSyncServerIsConfigured)
{
    // The installation is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const SyncInstallation built = SyncApi::installation();
    SyncDevice device;
    AccountFormController form;
    form.setSync(device.sync.get());
    // A valid address is set first, so the code button depends on the configuration alone.
    form.setEmail(u"a@example.com"_s);
    const struct Case {
        QString host;
        bool configured;
        QString serverError;
    } cases[] = {
        {u"sync.example.com"_s, true, {}},
        {QString(), false, u"尚未配置同步服务器"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        SyncApi::setInstallation({.host = c.host});
        // The form is not touched after the installation changes, so its answers have to follow
        // the current setting and not one remembered from setSync.
        EXPECT_EQ(form.serverConfigured(), c.configured);
        EXPECT_EQ(form.serverError(), c.serverError);
        EXPECT_EQ(form.codeButtonEnabled(), c.configured);
    }
    SyncApi::setInstallation(built);
}

// A failure the engine does not report as its own (here from a listener of its events) ends the
// attempt with a toast instead of leaving the button turning.
TEST_F(AccountFormTest, AnUnexpectedFailureEndsTheAttemptWithAToast)
{
    // Creates the account that alice's device then signs in to, so the request itself has no
    // reason to fail.
    signUp(bob, bobEmail, u"阿博"_s);
    alice.sync->onCoupleEvent = [](const CoupleEvent&) { throw std::runtime_error("listener failed"); };
    type(bobEmail, password);
    QCoro::Task<void> attempt = form.submitNow(password);
    // Watches the submitting flag itself, since a button left turning is the failure this test is
    // about.
    ASSERT_TRUE(waitUntil([&] { return !form.submitting(); }));
    // The task can only be moved, not copied. Waiting for it lets the attempt finish before the
    // toast is read and the fixture goes away.
    QCoro::waitFor(std::move(attempt));
    ASSERT_FALSE(toasts.texts.isEmpty());
    EXPECT_EQ(toasts.texts.last(), u"登录失败，请稍后重试"_s);
    EXPECT_TRUE(form.canSubmit()) << "what was typed stays for another try";
}

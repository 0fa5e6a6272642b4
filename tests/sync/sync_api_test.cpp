/*
 * Drives the sync client against a scripted TLS server on the loopback, reached through a local
 * CONNECT proxy, and checks the bytes sent and how each kind of reply or breakdown comes back. A
 * typical test queues a ScriptedReply on the server, calls post(), and compares the Outcome with
 * the expected result or failure. The client, its installation and its limits are static, so the
 * fixture sets them before each test and resets them after. post() blocks on an event loop, which
 * lets coroutine code be tested in straight-line steps. Requests recorded by the server and
 * targets recorded by the proxy show what really left the client.
 */
#include "sync/sync_api.h"
#include "sync/sync_reply.h"

#include "support/connect_proxy.h"
#include "support/debug_capture.h"
#include "support/qt_printers.h"
#include "support/test_sync_server.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QCoroAbstractSocket>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Shared by the fixture's installation, the expected request bodies and the search for secrets in
// the log. The envelope test spells the same digits out in its literal, so a change here has to be
// made there too.
const QString appKey = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;

// What one request came to: attempt() fills exactly one of the two members, so a test can assert
// on either and print the other when the assertion fails.
struct Outcome {
    std::optional<QJsonValue> result;
    std::optional<SyncException> failure;
};

// Catches inside the coroutine: waiting on a task that throws would never return.
QCoro::Task<Outcome> attempt(QString action, SyncParams params, std::optional<std::chrono::milliseconds> limit)
{
    try {
        // (g++ 12 mishandles a co_await inside an aggregate initializer)
        QJsonValue result = co_await SyncApi::post(std::move(action), std::move(params), limit);
        co_return Outcome{result, std::nullopt};
    } catch (const SyncException& failure) {
        // The exception is copied into the outcome, so message, kind and transience can still be
        // examined after the handler has ended. Other exception types are not caught here.
        co_return Outcome{std::nullopt, failure};
    }
}

// Without a limit the client's configured request limit applies; a value given here takes its
// place for this one request, as the phase table further down relies on.
Outcome post(const QString& action, const SyncParams& params = {},
             std::optional<std::chrono::milliseconds> limit = std::nullopt)
{
    return QCoro::waitFor(attempt(action, params, limit));
}

// Gives assertions something to print. The fallback text also makes a comparison with an expected
// message fail when the request unexpectedly succeeded, without reading an empty optional.
std::string failureText(const Outcome& outcome)
{
    return outcome.failure ? outcome.failure->message().toStdString() : "no failure";
}

// Catches inside the coroutine, as attempt() does.
QCoro::Task<std::optional<SyncReply>> attemptSync()
{
    try {
        SyncReply reply = co_await SyncApi::sync({});
        co_return reply;
    } catch (const SyncException&) {
        // The reason for the failure is dropped: callers learn only that no reply came.
        co_return std::nullopt;
    }
}

// A client set up for the loopback test server, reached under its test name through the proxy.
class SyncApiTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the server's port, certificate pin and proxy
    // address already exist here. The ten-second limits leave ordinary exchanges ample time yet
    // still end a hung one.
    SyncApiTest()
    {
        SyncApi::setInstallation(installation());
        SyncApi::setLimits({.connect = 10s, .request = 10s, .bodyGrace = 8s});
        SyncApi::client().setProxy(proxy.proxy());
    }
    // Later tests use the same static client, so everything the constructor or a test changed is
    // put back. This body runs before the members are destroyed, so the cached connections are
    // dropped while the server and proxy still exist.
    ~SyncApiTest() override
    {
        SyncApi::client().clearConnectionCache();
        SyncApi::client().setProxy(QNetworkProxy::NoProxy);
        SyncApi::setInstallation(SyncInstallation::fromBuildAndEnvironment());
        SyncApi::setLimits({});
    }

    [[nodiscard]] SyncInstallation installation() const
    {
        return {.host = server.hostName(), .port = 8443, .pin = server.pin(), .appKey = appKey};
    }
    // Replaces the whole installation with the fixture's own, differing in the pin alone. Any
    // other change a test made to the installation is lost by calling this.
    void setPin(const QString& pin)
    {
        SyncInstallation changed = installation();
        changed.pin = pin;
        SyncApi::setInstallation(changed);
    }
    void setLimits(std::chrono::milliseconds connect, std::chrono::milliseconds request,
                   std::chrono::milliseconds grace)
    {
        // Limits not named here, such as maxReplyBytes, return to their defaults, because the
        // whole set is replaced.
        SyncApi::setLimits({.connect = connect, .request = request, .bodyGrace = grace});
    }

    // Must stay declared before the proxy, whose initializer asks the server for its port.
    TestSyncServer server;
    ConnectProxy proxy{server.port()};
};

// Yields a pin of the same length that is sure to differ: a final 0 becomes 1 and anything else
// becomes 0, so "a0" gives "a1" and "7f" gives "70". The pin must not be empty.
QString lastDigitChanged(const QString& pin) { return pin.chopped(1) + (pin.endsWith(u'0') ? u'1' : u'0'); }

} // namespace

TEST_F(SyncApiTest, SendsTheEnvelopeWithParametersInTheirOrder)
{
    server.enqueue(ScriptedReply::result(QJsonObject{{u"token"_s, u"tk"_s}}));
    const Outcome outcome = post(u"login"_s, {{u"username"_s, u"李雷"_s},
                                              {u"password"_s, u"p\"w"_s},
                                              {u"code"_s, u""_s},
                                              {u"wantOlder"_s, true},
                                              {u"wait"_s, 20},
                                              {u"snapshot"_s, QJsonObject{{u"v"_s, 2}}}});

    ASSERT_TRUE(outcome.result) << failureText(outcome);
    EXPECT_EQ(*outcome.result, QJsonValue(QJsonObject{{u"token"_s, u"tk"_s}}));
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests().first();
    // Compared as raw bytes because parsing would hide the order: QJsonObject sorts its keys.
    // appKey and action lead, then the parameters follow as the caller listed them, and the empty
    // code is sent as "" instead of being left out.
    const QByteArray expected = R"({"appKey":"0123456789abcdef0123456789abcdef0123456789abcdef","action":"login",)"
                                R"("username":"李雷","password":"p\"w","code":"","wantOlder":true,"wait":20,)"
                                R"("snapshot":{"v":2}})";
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api");
    EXPECT_EQ(request.header("content-type"), "application/json; charset=utf-8");
    // The length counts UTF-8 bytes, not characters: the two characters of the user name take six
    // bytes.
    EXPECT_EQ(request.header("content-length"), QByteArray::number(expected.size()));
    EXPECT_EQ(request.header("accept-encoding"), "identity");
    // One tunnel was asked for, by host name and not by address, so the client leaves resolving
    // the name to the proxy.
    EXPECT_EQ(proxy.targets(), QStringList{u"sync.veyra.test:8443"_s});
}

TEST_F(SyncApiTest, RefusesMissingAndLocalServersBeforeConnecting)
{
    struct Case {
        QString host;
        QString message;
    };
    const Case cases[] = {
        {u""_s, u"尚未配置同步服务器"_s},
        {u" LocalHost "_s, u"服务器地址不可用"_s},
        {u"0x7f.1"_s, u"服务器地址不可用"_s},
        {u"[::ffff:192.168.0.1]"_s, u"服务器地址不可用"_s},
    };
    for (const Case& c : cases) {
        SyncInstallation local = installation();
        local.host = c.host;
        SyncApi::setInstallation(local);
        const Outcome outcome = post(u"logout"_s, {{u"token"_s, u"tk"_s}});
        ASSERT_TRUE(outcome.failure) << c.host.toStdString();
        EXPECT_EQ(outcome.failure->message(), c.message);
        EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::parameter);
        EXPECT_FALSE(outcome.failure->transient());
    }
    // Checked once after the loop, so it covers every case: no host led to even a CONNECT.
    EXPECT_TRUE(proxy.targets().isEmpty());
}

TEST_F(SyncApiTest, RepliesBecomeResultsOrFailuresOfTheirClass)
{
    // A row with a result expects success and leaves the later members at their defaults, unread.
    // A row without one expects a failure with exactly this message, kind and transience.
    struct Case {
        int status;
        QByteArray body;
        std::optional<QJsonValue> result; // or the failure below
        QString message;
        SyncErrorKind kind;
        bool transient;
    };
    // An error text of 290 characters is too long to be passed on, so the 400 row below expects
    // the generic message with the status in its place.
    const QByteArray longError = R"({"error":")" + QByteArray(290, 'x') + R"("})";
    // ok must be the boolean true, so 1 counts as a refusal. A message saying that the login has
    // lapsed gives the auth kind whatever the status, as the 200 and 500 rows show. A 503 is
    // transient only without an error text of its own. Bytes that are not UTF-8 give the
    // malformed-reply failure even under status 400, and "\xe6\x97" is a three-byte character cut
    // after two.
    const Case cases[] = {
        {200, R"({"ok":true,"result":[1,"a"]})", QJsonArray{1, u"a"_s}},
        {200, R"({"ok":true})", QJsonValue(QJsonValue::Null)},
        {200, R"({"ok":false})", {}, u"请求失败"_s, SyncErrorKind::parameter, false},
        {200, R"({"ok":1,"error":7})", {}, u"请求失败"_s, SyncErrorKind::parameter, false},
        {200, R"({"ok":false,"error":""})", {}, u"请求失败"_s, SyncErrorKind::parameter, false},
        {200, R"({"ok":false,"error":"昵称太长"})", {}, u"昵称太长"_s, SyncErrorKind::parameter, false},
        {200,
         R"({"ok":false,"error":"登录已失效，请重新登录"})",
         {},
         u"登录已失效，请重新登录"_s,
         SyncErrorKind::auth,
         false},
        {200, "<html>", {}, u"服务返回异常"_s, SyncErrorKind::server, false},
        {200, "[true]", {}, u"服务返回异常"_s, SyncErrorKind::server, false},
        {200, "{\"ok\":true,\"result\":\"\xff\"}", {}, u"服务返回异常"_s, SyncErrorKind::server, false},
        {200, "{\"ok\":true,\"result\":\"\xe6\x97\"}", {}, u"服务返回异常"_s, SyncErrorKind::server, false},
        {503, R"({"error":"服务器维护中"})", {}, u"服务器维护中"_s, SyncErrorKind::server, false},
        {503, "", {}, u"服务暂时不可用（503）"_s, SyncErrorKind::server, true},
        {500, R"({"error":"登录已失效"})", {}, u"登录已失效"_s, SyncErrorKind::auth, false},
        {401, R"({"error":"登录已过期"})", {}, u"登录已过期"_s, SyncErrorKind::auth, false},
        {403, "", {}, u"服务暂时不可用（403）"_s, SyncErrorKind::auth, false},
        {403, R"({"error":"无权操作"})", {}, u"无权操作"_s, SyncErrorKind::auth, false},
        {404, R"({"error":"未知操作"})", {}, u"未知操作"_s, SyncErrorKind::parameter, false},
        {400, longError, {}, u"服务暂时不可用（400）"_s, SyncErrorKind::parameter, false},
        {400, R"({"error":""})", {}, u"服务暂时不可用（400）"_s, SyncErrorKind::parameter, false},
        {400, R"(["x"])", {}, u"服务暂时不可用（400）"_s, SyncErrorKind::parameter, false},
        {400, "\xff", {}, u"服务返回异常"_s, SyncErrorKind::server, false},
        {302, "", {}, u"服务暂时不可用（302）"_s, SyncErrorKind::parameter, false},
        // Qt takes a 407 for its proxy's; from the server it is a status like any other.
        {407, "", {}, u"服务暂时不可用（407）"_s, SyncErrorKind::parameter, false},
        {407, R"({"error":"需要验证"})", {}, u"需要验证"_s, SyncErrorKind::parameter, false},
    };
    for (const Case& c : cases) {
        ScriptedReply reply = ScriptedReply::text(c.status, c.body);
        // The target is this same test server, so a client that followed the redirect would show
        // up as one more request in the count after the loop.
        if (c.status == 302)
            reply.headers = {{"Location", "https://sync.veyra.test:8443/elsewhere"}};
        server.enqueue(reply);
        const Outcome outcome = post(u"profile"_s);
        // Cut to forty bytes so that the long error body does not flood the output.
        const std::string label = QByteArray::number(c.status).toStdString() + " " + c.body.left(40).toStdString();
        if (c.result) {
            ASSERT_TRUE(outcome.result) << label << ": " << failureText(outcome);
            EXPECT_EQ(*outcome.result, *c.result) << label;
            continue;
        }
        ASSERT_TRUE(outcome.failure) << label;
        EXPECT_EQ(outcome.failure->message(), c.message) << label;
        EXPECT_EQ(outcome.failure->kind(), c.kind) << label;
        EXPECT_EQ(outcome.failure->transient(), c.transient) << label;
    }
    // The redirect was not followed, and every reply came over one kept-alive connection.
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(SyncApiTest, ReadsEveryFramingAndNeverDecompresses)
{
    const QByteArray okBody = R"({"ok":true,"result":"全"})";
    ScriptedReply chunked = ScriptedReply::text(200, okBody);
    chunked.framing = ScriptedReply::Framing::chunked;
    ScriptedReply untilClose = ScriptedReply::text(200, okBody);
    untilClose.framing = ScriptedReply::Framing::untilClose;
    // A compressed reply that Qt would happily inflate into a valid one.
    ScriptedReply deflated = ScriptedReply::text(200, qCompress(okBody).mid(4));
    // qCompress puts a four-byte length in front of the zlib stream. Dropping it above leaves what
    // HTTP means by deflate, so the header describes the body truthfully.
    deflated.headers = {{"Content-Encoding", "deflate"}};

    // Neither reply declares its length: one ends with its last chunk, the other when the
    // connection closes, which here must count as a normal end and not as a broken reply.
    for (const ScriptedReply& reply : {chunked, untilClose}) {
        server.enqueue(reply);
        const Outcome outcome = post(u"profile"_s);
        ASSERT_TRUE(outcome.result) << failureText(outcome);
        EXPECT_EQ(*outcome.result, QJsonValue(u"全"_s));
    }
    server.enqueue(deflated);
    // The compressed bytes are read as they stand, and they are not JSON. A success here would
    // mean that something had inflated them.
    EXPECT_EQ(failureText(post(u"profile"_s)), "服务返回异常");
}

TEST_F(SyncApiTest, ResultsAreWhatQJsonDocumentReadOfTheReply)
{
    struct Case {
        const char* name;
        QByteArray body;
        bool accepted;
    };
    // The numbers straddle the limits of both number types: 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and 12345678901234567890 is beyond a signed 64-bit integer. The key b
    // appears twice to settle which value wins. The literal after \x01 is split because a
    // following b would be taken as another hexadecimal digit of the escape.
    const Case cases[] = {
        {"numbers", R"({"ok":true,"result":[2.0,1.5,-0,9007199254740993,12345678901234567890,1e19]})", true},
        {"escapes", R"({"ok":true,"result":{"b":"\"\\\/\n\u00e9\ud83d\ude00","a":[],"b":"last"}})", true},
        {"a lone surrogate escape", R"({"ok":true,"result":"a\ud800b\udc00"})", true},
        {"a control character left unescaped",
         "{\"ok\":true,\"result\":\"a\x01"
         "b\"}",
         true},
        {"a number beyond a double", R"({"ok":true,"result":[1e400]})", false},
        {"not UTF-8 beside an escape", "{\"ok\":true,\"result\":\"\\ud800\xff\"}", false},
        {"a member after the object", R"({"ok":true,"result":1} 2)", false},
    };
    for (const Case& c : cases) {
        server.enqueue(ScriptedReply::text(200, c.body));
        const Outcome outcome = post(u"sync"_s);
        ASSERT_EQ(outcome.result.has_value(), c.accepted) << c.name << ": " << failureText(outcome);
        if (!c.accepted) {
            EXPECT_EQ(failureText(outcome), "服务返回异常") << c.name;
            continue;
        }
        // The expectation is computed by Qt's parser from the same bytes, not written out by hand,
        // so rounding, repeated keys and lone surrogates must come out just as they do there.
        const QJsonValue before = QJsonDocument::fromJson(c.body).object().value("result"_L1);
        EXPECT_EQ(*outcome.result, before) << c.name;
        // Comparing the printed text as well requires numbers to be written alike, not merely to
        // compare equal. The array is needed because a QJsonDocument cannot hold a bare string or
        // number.
        EXPECT_EQ(QJsonDocument(QJsonArray{*outcome.result}).toJson(), QJsonDocument(QJsonArray{before}).toJson())
            << c.name;
    }
}

// Large replies one after another, each received into the body of the one before when it fits,
// hold their own bytes alone: a shorter one nothing of a longer one before it.
TEST_F(SyncApiTest, EachOfSuccessiveLargeSyncRepliesReadsItsOwnBytes)
{
    struct Case {
        char letter;
        qsizetype bytes;
        ScriptedReply::Framing framing;
    };
    // The order matters. 5 MiB after 6 fits the earlier body and would expose leftover bytes, 7
    // MiB outgrows both, the chunked 5 MiB comes without a declared length, and 16 bytes follow as
    // the extreme case of a short reply after a long one.
    const Case cases[] = {
        {'a', 6 << 20, ScriptedReply::Framing::contentLength}, {'b', 5 << 20, ScriptedReply::Framing::contentLength},
        {'c', 7 << 20, ScriptedReply::Framing::contentLength}, {'d', 5 << 20, ScriptedReply::Framing::chunked},
        {'e', 16, ScriptedReply::Framing::contentLength},
    };
    for (const Case& c : cases) {
        const QByteArray data(c.bytes, c.letter);
        // The letter goes in as its character code, so the reply for 'a' carries roomRev 97. Both
        // the small field and the large text therefore tell which reply was read.
        ScriptedReply reply
            = ScriptedReply::text(200, R"({"ok":true,"result":{"roomRev":)" + QByteArray::number(c.letter)
                                           + R"(,"serverSnapshot":")" + data + R"("}})");
        reply.framing = c.framing;
        server.enqueue(reply);
        const std::optional<SyncReply> received = QCoro::waitFor(attemptSync());
        ASSERT_TRUE(received) << c.letter;
        EXPECT_EQ(received->fields().value("roomRev"_L1), QJsonValue(int(c.letter))) << c.letter;
        // A plain truth test keeps a mismatch from printing megabytes of text.
        EXPECT_TRUE(received->serverSnapshot().toUtf8View() == data) << c.letter;
    }
}

TEST_F(SyncApiTest, RepliesLargerThanTheLimitFailWhateverTheyDeclare)
{
    SyncApi::setLimits({.maxReplyBytes = 1000});
    // The JSON around the text takes 23 bytes, 21 before it and 2 after. 977 letters therefore
    // make exactly 1000 bytes, and 978 make 1001.
    const QByteArray fits = R"({"ok":true,"result":")" + QByteArray(1000 - 23, 'a') + R"("})";
    const QByteArray tooLong = R"({"ok":true,"result":")" + QByteArray(1000 - 22, 'a') + R"("})";
    ASSERT_EQ(fits.size(), 1000);

    struct Case {
        QByteArray body;
        ScriptedReply::Framing framing;
        std::optional<qint64> declared;
        bool accepted;
    };
    // The limit is inclusive: 1000 bytes pass and 1001 fail. With chunked and until-close framing
    // no length is announced, so the excess can be noticed only by counting what arrives.
    const Case cases[] = {
        {fits, ScriptedReply::Framing::contentLength, {}, true},
        {fits, ScriptedReply::Framing::chunked, {}, true},
        {tooLong, ScriptedReply::Framing::contentLength, {}, false},
        {tooLong, ScriptedReply::Framing::chunked, {}, false},
        {tooLong, ScriptedReply::Framing::untilClose, {}, false},
    };
    for (const Case& c : cases) {
        ScriptedReply reply = ScriptedReply::text(200, c.body);
        reply.framing = c.framing;
        server.enqueue(reply);
        const Outcome outcome = post(u"sync"_s);
        EXPECT_EQ(outcome.result.has_value(), c.accepted) << failureText(outcome) << " " << int(c.framing);
        if (!c.accepted) {
            EXPECT_EQ(failureText(outcome), "服务返回异常");
        }
    }
}

TEST_F(SyncApiTest, ADeclaredLengthAbove48MiBFailsWithoutWaitingForTheBody)
{
    ScriptedReply huge = ScriptedReply::text(200, {});
    // One byte above 48 MiB, 50331649 in all. No body ever follows, so the announced length is all
    // the client has to judge by.
    huge.declaredLength = 48 * 1024 * 1024 + 1;
    huge.step = ScriptedReply::Step::stallAfterHeaders;
    server.enqueue(huge);
    const Outcome outcome = post(u"sync"_s);
    ASSERT_TRUE(outcome.failure);
    // The message is what proves the point: a client that had waited for the body would have run
    // into its time limit and reported a timeout instead.
    EXPECT_EQ(outcome.failure->message(), u"服务返回异常"_s);
    EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::server);
}

TEST_F(SyncApiTest, BrokenConnectionsAndUnreachableServersAreTransientNetworkFailures)
{
    ScriptedReply cut = ScriptedReply::text(200, R"({"ok":true})");
    // The headers arrive whole but the connection closes with the body still owed, so a good
    // status alone must not make a success.
    cut.step = ScriptedReply::Step::cutAfterHeaders;
    server.enqueue(cut);
    Outcome outcome = post(u"sync"_s);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message(), u"连接被中断"_s);
    EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network);
    EXPECT_TRUE(outcome.failure->transient());

    // Nothing listens where the client looks for its proxy.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The system picks a free port, which has to be read before closing, since a closed server
    // reports port 0. Once closed, connections to it are refused.
    const quint16 deadPort = closed.serverPort();
    closed.close();
    SyncApi::client().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, deadPort));
    outcome = post(u"sync"_s);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message(), u"网络不可用"_s);
    EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network);
    EXPECT_TRUE(outcome.failure->transient());
}

TEST_F(SyncApiTest, PinMatchesExactlyOneCertificate)
{
    const QString pin = server.pin();
    struct Case {
        QString pin;
        bool matches;
    };
    // Wrong digits are tried at both ends, then pins too short, too long, with a letter outside
    // the hexadecimal digits, and empty. The comparison is case-sensitive: the upper-case form may
    // match only when it is the same string, as with a pin made of digits alone.
    const Case cases[] = {
        {pin, true},
        {lastDigitChanged(pin), false},
        {(pin.startsWith(u'0') ? u"1"_s : u"0"_s) + pin.mid(1), false},
        {pin.toUpper(), pin == pin.toUpper()},
        {pin.chopped(1), false},
        {pin + u"0"_s, false},
        {pin.chopped(1) + u"g"_s, false},
        {u""_s, false},
    };
    // Issued for the same host name, so a match could not be put down to the name. It must fail
    // even in the row where the pin is right.
    const TestCertificate other = TestCertificate::selfSigned(server.hostName());
    for (const Case& c : cases) {
        setPin(c.pin);
        EXPECT_EQ(SyncApi::pinMatch(server.certificate()), c.matches) << c.pin.toStdString();
        EXPECT_FALSE(SyncApi::pinMatch(other.certificate));
        EXPECT_FALSE(SyncApi::pinMatch(QSslCertificate()));
    }
}

TEST_F(SyncApiTest, AWrongPinFailsTheHandshakeOnAFreshConnection)
{
    setPin(lastDigitChanged(server.pin()));
    const Outcome outcome = post(u"login"_s, {{u"password"_s, u"secret"_s}});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message(), u"安全连接失败"_s);
    EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network);
    EXPECT_TRUE(outcome.failure->transient());
    // The password never left the client.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SyncApiTest, EveryReplyOnAReusedConnectionIsCheckedAgainstThePin)
{
    // The handler answers every request for which no reply was queued, so this test can post as
    // often as it likes.
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::result(u"fine"_s); });
    ASSERT_TRUE(post(u"profile"_s).result);
    ASSERT_TRUE(post(u"profile"_s).result);
    ASSERT_EQ(server.connectionCount(), 1); // the second exchange reused the connection

    // The connection is already open, so no new handshake will look at the changed pin. The
    // refusal has to come from a check made on the exchange itself.
    setPin(lastDigitChanged(server.pin()));
    const Outcome refused = post(u"profile"_s);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->message(), u"安全连接失败"_s);
    EXPECT_EQ(server.requests().last().connection, 1);

    setPin(server.pin());
    // Shows that the refusal was due to the pin alone and left the client usable.
    EXPECT_TRUE(post(u"profile"_s).result);
}

// Each case is slow in exactly one phase, by more than that phase's limit but less than the
// others', so only the right limit can end it.
TEST_F(SyncApiTest, EachPhaseHasItsOwnTimeLimit)
{
    // The delays say where the time is lost, the three limits what the client allows for each
    // phase, and override the limit passed with the request itself.
    struct Case {
        const char* phase;
        std::chrono::milliseconds tunnelDelay, replyDelay, bodyDelay;
        std::chrono::milliseconds connect, request, grace;
        std::optional<std::chrono::milliseconds> override;
        bool timesOut;
    };
    // In the second row the opening takes 1500 ms against a connection limit of 60 s, so only the
    // caller's 300 ms can end it: that limit covers the opening as well as the headers. In the
    // last row the body takes 3000 ms, more than the 2000 ms for the request, and succeeds because
    // the 60 s of grace are added for the body.
    const Case cases[] = {
        {"opening, connection limit", 1500ms, 0ms, 0ms, 300ms, 60s, 60s, {}, true},
        {"opening, caller's limit", 1500ms, 0ms, 0ms, 60s, 60s, 60s, 300ms, true},
        {"headers, default limit", 0ms, 1500ms, 0ms, 60s, 400ms, 60s, {}, true},
        {"headers, caller's limit", 0ms, 1500ms, 0ms, 60s, 60s, 60s, 400ms, true},
        {"body, limit without grace", 0ms, 0ms, 1500ms, 60s, 400ms, 0ms, {}, true},
        // The headers must come within the request limit, which a loaded machine may take long for.
        {"body, within the grace", 0ms, 0ms, 3000ms, 60s, 2000ms, 60s, {}, false},
    };
    for (const Case& c : cases) {
        // A tunnel delay is felt only when a tunnel is opened, so a connection kept from the case
        // before would skip it.
        SyncApi::client().clearConnectionCache();
        // The warm-up below must not run under the short limits left by the previous case.
        setLimits(60s, 60s, 60s);
        proxy.setTunnelDelay(c.tunnelDelay);
        // The cases with a slow tunnel queue no reply, because they should time out before a
        // request gets through. A reply queued for them would be left over for the next case.
        if (c.tunnelDelay.count() == 0) {
            // Open the connection first, so the handshake's own time is outside the case.
            server.enqueue(ScriptedReply::result(u"warm"_s));
            ASSERT_TRUE(post(u"profile"_s).result) << c.phase;
            ScriptedReply reply = ScriptedReply::result(u"late"_s);
            reply.replyDelay = c.replyDelay;
            reply.bodyDelay = c.bodyDelay;
            server.enqueue(reply);
        }
        // Set only now, so the short limits apply to the measured request alone.
        setLimits(c.connect, c.request, c.grace);
        const Outcome outcome = post(u"sync"_s, {}, c.override);
        if (!c.timesOut) {
            EXPECT_TRUE(outcome.result) << c.phase << ": " << failureText(outcome);
            continue;
        }
        ASSERT_TRUE(outcome.failure) << c.phase;
        EXPECT_EQ(outcome.failure->message(), u"连接超时"_s) << c.phase;
        EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network) << c.phase;
        EXPECT_TRUE(outcome.failure->transient()) << c.phase;
    }
}

TEST_F(SyncApiTest, StalledRepliesEndAtTheLimit)
{
    using Step = ScriptedReply::Step;
    // With no grace the body falls under the same 300 ms as the headers, so one setting ends both
    // kinds of stall.
    setLimits(60s, 300ms, 0ms);
    for (Step step : {Step::stallBeforeReply, Step::stallAfterHeaders}) {
        SyncApi::client().clearConnectionCache();
        ScriptedReply stalled = ScriptedReply::result(u"never"_s);
        stalled.step = step;
        server.enqueue(stalled);
        EXPECT_EQ(failureText(post(u"sync"_s)), "连接超时") << int(step);
    }
    // Nothing is queued for this one: the tunnel never opens, so no request is expected to reach
    // the server.
    proxy.setHoldTunnels(true);
    EXPECT_EQ(failureText(post(u"sync"_s)), "连接超时");
}

TEST_F(SyncApiTest, NothingSecretReachesTheLog)
{
    DebugCapture log;
    server.enqueue(ScriptedReply::result(QJsonObject{{u"token"_s, u"server-token-42"_s}}));
    ASSERT_TRUE(post(u"login"_s, {{u"username"_s, u"hanmeimei"_s}, {u"password"_s, u"pa55word"_s}}).result);
    // Without this, a client that logged nothing would pass the loop below without a single check.
    ASSERT_FALSE(log.lines.isEmpty());
    for (const QString& line : log.lines) {
        // Covers both directions: the key, user name and password are sent, while the token comes
        // back in the reply.
        for (const QString& secret : {appKey, u"pa55word"_s, u"server-token-42"_s, u"hanmeimei"_s})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

TEST_F(SyncApiTest, ListsDevicesAndSkipsEntriesThatAreNotRecords)
{
    // The 7 is not an object and is passed over without failing the list, which leaves one device.
    server.enqueue(ScriptedReply::result(QJsonObject{
        {u"devices"_s,
         QJsonArray{7, QJsonObject{{u"device"_s, u"d2"_s}, {u"name"_s, u"书房电脑"_s}, {u"current"_s, true}}}}}));
    const std::optional<QList<QVariantMap>> devices = QCoro::waitFor(SyncApi::listDevices(u"tk"_s, u"d1"_s)).devices;
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 1);
    EXPECT_EQ(devices->first().value(u"name"_s).toString(), u"书房电脑"_s);
    EXPECT_TRUE(devices->first().value(u"current"_s).toBool());
    EXPECT_EQ(server.requests().first().body,
              R"({"appKey":")" + appKey.toUtf8() + R"(","action":"listDevices","token":"tk","device":"d1"})");
}

TEST_F(SyncApiTest, DeviceOperationsReportFailuresInsteadOfThrowing)
{
    DebugCapture log;
    // An empty token is refused as a lapsed login before anything is sent, as the empty request
    // list below confirms for both calls.
    const DeviceList signedOut = QCoro::waitFor(SyncApi::listDevices(u""_s, u"d1"_s));
    EXPECT_FALSE(signedOut.devices);
    ASSERT_TRUE(signedOut.failure);
    EXPECT_EQ(signedOut.failure->kind(), SyncErrorKind::auth); // the page tells it by its kind
    EXPECT_FALSE(QCoro::waitFor(SyncApi::dropDevice(u""_s, u"d1"_s)));
    EXPECT_TRUE(server.requests().isEmpty());
    // value(0) gives an empty string when nothing was logged, so the test fails with a comparison
    // instead of reading outside the list.
    EXPECT_EQ(log.lines.value(0), u"SyncApi.listDevices failed[auth]: 登录已失效，请重新登录"_s);

    // Here devices is a string and not an array, which fails the whole call, unlike a single bad
    // entry within the array.
    server.enqueue(ScriptedReply::result(QJsonObject{{u"devices"_s, u"none"_s}}));
    EXPECT_FALSE(QCoro::waitFor(SyncApi::listDevices(u"tk"_s, u"d1"_s)).devices);
    EXPECT_TRUE(log.lines.last().endsWith(u"failed[server]: 设备列表格式异常"_s));

    server.enqueue(ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"设备不存在"_s}}));
    EXPECT_FALSE(QCoro::waitFor(SyncApi::dropDevice(u"tk"_s, u"d9"_s)));
    EXPECT_EQ(log.lines.last(), u"SyncApi.dropDevice failed[parameter]: 设备不存在"_s);

    // A null result is enough for success: these operations need only the server's ok.
    server.enqueue(ScriptedReply::result(QJsonValue()));
    EXPECT_TRUE(QCoro::waitFor(SyncApi::dropDevice(u"tk"_s, u"d9"_s)));
    server.enqueue(ScriptedReply::result(QJsonValue()));
    EXPECT_TRUE(QCoro::waitFor(SyncApi::renameDevice(u"tk"_s, u"d1"_s, u"客厅"_s)));
    EXPECT_EQ(server.requests().last().json().value(u"name"_s).toString(), u"客厅"_s);
    // "renameDevice" with its quotes is 14 characters and the comma makes 15, so the token must
    // come directly after the action. Were it missing, indexOf would give -1 and the comparison
    // would fail.
    EXPECT_EQ(server.requests().last().body.indexOf("\"token\""),
              server.requests().last().body.indexOf("\"renameDevice\"") + 15);
}

TEST_F(SyncApiTest, AnActionWhoseReplyIsLostReachesTheServerOnce)
{
    using Step = ScriptedReply::Step;
    struct Case {
        const char* connection;
        bool reused;
        Step step;
    };
    // The reused rows matter because HTTP clients commonly resend a request when a kept-alive
    // connection drops before the reply. For a registration that would mean performing the action
    // twice.
    const Case cases[] = {
        {"fresh, cut before the reply", false, Step::cutBeforeReply},
        {"reused, cut before the reply", true, Step::cutBeforeReply},
        {"reused, cut after the headers", true, Step::cutAfterHeaders},
    };
    // A request sent again would get this answer.
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::result(u"again"_s); });
    for (const Case& c : cases) {
        SyncApi::client().clearConnectionCache();
        if (c.reused) {
            server.enqueue(ScriptedReply::result(u"warm"_s));
            ASSERT_TRUE(post(u"profile"_s).result) << c.connection;
        }
        // Taken after the warm-up, so the difference counts the lost request and any repetition of
        // it, nothing else.
        const qsizetype before = server.requests().size();
        ScriptedReply lost = ScriptedReply::result(u"lost"_s);
        lost.step = c.step;
        server.enqueue(lost);
        const Outcome outcome = post(u"register"_s, {{u"username"_s, u"lilei"_s}});
        // A repeated request would have been answered by the handler and ended in success, so this
        // already fails on a silent retry, and the count below confirms it on the server's side.
        ASSERT_TRUE(outcome.failure) << c.connection;
        EXPECT_EQ(outcome.failure->message(), u"连接被中断"_s) << c.connection;
        EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network) << c.connection;
        EXPECT_TRUE(outcome.failure->transient()) << c.connection;
        EXPECT_EQ(server.requests().size() - before, 1) << c.connection;
    }
}

namespace {

// What a proxy answers to a CONNECT, up to the moment it closes the connection.
QCoro::Task<QByteArray> connectAnswer(quint16 proxyPort)
{
    // Speaks to the proxy over a bare socket, because the client would turn the proxy's answer
    // into a general network failure and hide its status line.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, proxyPort);
    if (!co_await qCoro(socket).waitForConnected(5s))
        co_return "not connected";
    socket.write("CONNECT sync.veyra.test:8443 HTTP/1.1\r\nHost: sync.veyra.test:8443\r\n\r\n");
    QByteArray answer;
    // Ends when the proxy closes the connection or sends nothing for five seconds. The state is
    // checked first so as not to wait on a closed socket.
    while (socket.state() == QAbstractSocket::ConnectedState && co_await qCoro(socket).waitForReadyRead(5s))
        answer += socket.readAll();
    // Bytes that arrived together with the close are still buffered after the loop has ended, so
    // they are collected here.
    co_return answer + socket.readAll();
}

} // namespace

TEST_F(SyncApiTest, ATunnelThatCannotOpenIsANetworkFailure)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    // Unlike the dead proxy tested earlier, this one does accept connections; it is the
    // destination behind it that cannot be reached.
    ConnectProxy refusing(deadPort);

    // Confirms the premise first: the proxy really answers 502, so the failure checked below
    // follows from a refused tunnel and not from an unreachable proxy.
    EXPECT_TRUE(QCoro::waitFor(connectAnswer(refusing.proxy().port())).startsWith("HTTP/1.1 502 "));
    SyncApi::client().setProxy(refusing.proxy());
    const Outcome outcome = post(u"sync"_s);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->message(), u"网络不可用"_s);
    EXPECT_EQ(outcome.failure->kind(), SyncErrorKind::network);
    EXPECT_TRUE(outcome.failure->transient());
}

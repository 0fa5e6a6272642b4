/*
 * Runs AiService against scripted replies from an HTTPS server on the loopback interface and
 * checks both the outcome and the requests the server recorded. The service connects through a
 * local proxy, so the test host name needs no real DNS entry. Tests queue replies before they call
 * the service, and the request log keeps growing within a test, so table loops compare its size
 * with a baseline. Calls block on the coroutine while the event loop runs. The last test replaces
 * the fixture with a hand-written plain HTTP server.
 */
#include "ai/ai_service.h"

#include "support/connect_proxy.h"
#include "ai_printers.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/scoped_trust.h"
#include "support/test_sync_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Also placed inside an error reply further down, to show that a message never repeats it.
const QString key = u"sk-test-0123456789"_s;

// Wraps a ready value in the task type the service expects from its configuration source. The
// parameter is taken by value, so it lives in the coroutine and a temporary may be passed.
QCoro::Task<AiConfig> loaded(AiConfig config) { co_return config; }

// Puts the content where a chat-completions client looks for it, at choices[0].message.content. It
// takes any JSON value so that a test can also send content that isn't text.
ScriptedReply answer(const QJsonValue& content)
{
    const QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, content}};
    return ScriptedReply::json(200, {{u"choices"_s, QJsonArray{QJsonObject{{u"message"_s, message}}}}});
}

ScriptedReply answerText(const QString& content) { return answer(content); }

// A chat-completions provider on a loopback HTTPS server, reached under its test name.
class AiServiceTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the proxy already has its address.
    AiServiceTest() { service.setProxy(proxy.proxy()); }

    [[nodiscard]] AiConfig config() const
    {
        // The trailing slash is deliberate input: the request target is still expected to be
        // /v1/chat/completions, without a double slash.
        return {.enabled = true, .baseUrl = u"https://ai.veyra.test/v1/"_s, .model = u"test-model"_s, .apiKey = key};
    }

    AiPick recognize(const QString& text = u"明天下午三点在三楼开会"_s)
    {
        return QCoro::waitFor(service.recognize(text));
    }

    // Fixes today as a Tuesday, so 明天 in a reply becomes 2024-03-06 and the prompt's closing
    // sentence is predictable.
    ScopedClock clock{shanghaiTime(2024, 3, 5, 10, 30)};
    // Comes before trust and proxy, which take its certificate and port when they are constructed.
    TestSyncServer server{u"ai.veyra.test"_s};
    ScopedTrust trust{server.certificate()};
    ConnectProxy proxy{server.port()};
    // The service's configuration source reads this member when it is called, so a test can change
    // it after the fixture is built and the next recognition sees the change.
    AiConfig saved = config();
    // Limits are short so that stalled replies end quickly. The connect limits stay at 2 s, which
    // leaves a slow machine time for the TLS handshake.
    AiService service{[this] { return loaded(saved); }, AiLimits{.recognizeReply = 400ms,
                                                                 .recognizeConnect = 2s,
                                                                 .testReply = 400ms,
                                                                 .testConnect = 2s,
                                                                 .body = 400ms,
                                                                 .firstRetryDelay = 10ms,
                                                                 .secondRetryDelay = 20ms,
                                                                 .maxReplyBytes = 64 * 1024}};
};

TEST_F(AiServiceTest, ARecognitionSendsTheDocumentedRequest)
{
    server.enqueue(answerText(uR"({"type":"plan","title":"开会","date":"明天","time":"15:00","location":"三楼"})"_s));
    const AiPick pick = recognize(u"  明天下午三点在三楼开会 "_s);
    EXPECT_EQ(pick, (AiPick{.type = u"plan"_s,
                            .title = u"开会"_s,
                            .date = u"2024-03-06"_s,
                            .time = u"15:00"_s,
                            .location = u"三楼"_s}));
    // Stops the test here if nothing was sent, since the next line indexes the list.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));
    // Compares the raw bytes because parsing would hide the order of the members. The order is
    // part of what is pinned: model comes first, and content precedes role within a message.
    EXPECT_TRUE(request.body.startsWith(R"({"model":"test-model","messages":[{"content":)"))
        << request.body.toStdString();
    EXPECT_TRUE(
        request.body.endsWith(R"(,"temperature":0.2,"max_tokens":400,"response_format":{"type":"json_object"}})"))
        << request.body.toStdString();
    const QJsonArray messages = request.json().value("messages"_L1).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject().value("role"_L1), u"system"_s);
    EXPECT_TRUE(
        messages[0].toObject().value("content"_L1).toString().endsWith(u"当前时间：2024-03-05 星期二 10:30。"_s));
    // The user message holds the trimmed input, without the spaces passed to recognize.
    EXPECT_EQ(messages[1].toObject(),
              (QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"明天下午三点在三楼开会"_s}}));
}

TEST_F(AiServiceTest, ThePresetProviderIsToldNotToThink)
{
    // The model name alone selects the extra field here; the address is still the test server's.
    saved.model = u"qwen3.8-flash"_s;
    server.enqueue(answerText(uR"({"title":"a"})"_s));
    EXPECT_EQ(recognize().title, u"a"_s);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(
        server.requests()[0].body.endsWith(R"("response_format":{"type":"json_object"},"enable_thinking":false})"));
}

TEST_F(AiServiceTest, NothingIsSentWithoutInputOrConfiguration)
{
    struct Case {
        const char* name;
        QString input;
        AiConfig config;
        QString expected;
    };
    // Each variant below differs from this working configuration in one field, so the expected
    // message can be traced to that field.
    const AiConfig good = config();
    AiConfig off = good;
    off.enabled = false;
    AiConfig noKey = good;
    noKey.apiKey = u"  "_s;
    AiConfig badScheme = good;
    badScheme.baseUrl = u"ftp://ai.veyra.test/v1"_s;
    AiConfig clearText = good;
    clearText.baseUrl = u"http://ai.veyra.test/v1"_s;
    const Case cases[] = {
        {"blank input", u" \n"_s, good, u"请先在输入框输入内容"_s},
        {"switched off", u"x"_s, off, u"AI 未启用：到「我的 → AI 助手」填写接口地址与 Key"_s},
        {"no key", u"x"_s, noKey, u"AI 未启用：到「我的 → AI 助手」填写接口地址与 Key"_s},
        {"bad scheme", u"x"_s, badScheme, u"接口地址格式不正确，需要以 http:// 或 https:// 开头"_s},
        {"key in the clear", u"x"_s, clearText, u"为保护 API Key，接口地址需要以 https:// 开头（本机地址除外）"_s},
    };
    for (const Case& c : cases) {
        saved = c.config;
        EXPECT_EQ(recognize(c.input), AiPick::failure(c.expected)) << c.name;
    }
    EXPECT_EQ(server.requests().size(), 0);
    // The proxy is checked as well, because a connection opened without a request would not show
    // in the server's log.
    EXPECT_EQ(proxy.targets().size(), 0);
}

TEST_F(AiServiceTest, TransientFailuresAreRetriedTwice)
{
    // The reply's content is irrelevant; the step makes the server hold it back, so the attempt
    // ends by timeout.
    ScriptedReply stalled = answerText(u"{}"_s);
    stalled.step = ScriptedReply::Step::stallBeforeReply;
    ScriptedReply cut = answerText(u"{}"_s);
    cut.step = ScriptedReply::Step::cutBeforeReply;
    const QString tooMany = u"AI 服务返回错误（HTTP 429）（请求过于频繁或额度不足）：slow down ***"_s;
    struct Case {
        const char* name;
        QList<ScriptedReply> replies;
        // Counts attempts, not retries: 3 is the first request plus two more.
        int expectedRequests;
        AiPick expected;
    };
    const ScriptedReply limited
        = ScriptedReply::json(429, {{u"error"_s, QJsonObject{{u"message"_s, u"slow down "_s + key}}}});
    const ScriptedReply good = answerText(uR"({"title":"开会"})"_s);
    const AiPick success{.type = u"plan"_s, .title = u"开会"_s};
    // 429, 500, a timeout and a cut connection are tried again, while 401 ends after one request.
    // The slow row waits out the 400 ms reply limit three times and pauses 10 and 20 ms between
    // attempts, so it takes about 1.2 s.
    const Case cases[] = {
        {"429 three times", {limited, limited, limited}, 3, AiPick::failure(tooMany)},
        {"500 then success", {ScriptedReply::text(500, "oops"), good}, 2, success},
        {"401 is final",
         {ScriptedReply::json(401, {{u"error"_s, u"bad key"_s}})},
         1,
         AiPick::failure(u"AI 服务返回错误（HTTP 401）（Key 无效或未授权）：bad key"_s)},
        {"slow server", {stalled, stalled, stalled}, 3, AiPick::failure(u"AI 服务连接超时，请检查接口地址与网络"_s)},
        {"connection cut, then success", {cut, good}, 2, success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        for (const ScriptedReply& reply : c.replies)
            server.enqueue(reply);
        EXPECT_EQ(recognize(), c.expected);
        // An exact count also shows that the queue was used up; a leftover reply would answer the
        // next row's request.
        EXPECT_EQ(server.requests().size() - before, c.expectedRequests);
    }
}

TEST_F(AiServiceTest, MalformedAndHostileRepliesEndInAMessage)
{
    // The body is 70 KiB of padding against a limit of 64 KiB. Chunked framing announces no total
    // length, so the excess shows only while reading. The JSON is valid with an empty choices
    // list, so without the limit this row would end in the message of the "empty choices" row
    // instead.
    ScriptedReply huge = ScriptedReply::text(200, "{\"choices\":[],\"pad\":\"" + QByteArray(70 * 1024, 'x') + "\"}");
    huge.framing = ScriptedReply::Framing::chunked;
    // Status 307 asks a client to repeat the POST, body included, at the new address. The expected
    // single request shows that this doesn't happen.
    ScriptedReply redirect = ScriptedReply::text(307, "");
    redirect.headers = {{"Location", "https://ai.veyra.test/steal"}};
    // The headers arrive and the body doesn't, so the separate body limit has to end the attempt.
    ScriptedReply endlessBody = answerText(u"{}"_s);
    endlessBody.step = ScriptedReply::Step::stallAfterHeaders;
    struct Case {
        const char* name;
        ScriptedReply reply;
        QString expected;
        // A reply that arrives completely is final even when it is useless. Only the stalled body
        // is retried, hence its 3.
        int requests = 1;
    };
    // The messages separate four situations: a body that isn't valid JSON or is too large, a
    // missing or blank answer, a value of the wrong JSON type, and answer text without an object
    // in it. A choice that isn't an object counts as missing, but choices that isn't a list counts
    // as a wrong type. The byte 0xFE can't occur in UTF-8.
    const Case cases[] = {
        {"not json", ScriptedReply::text(200, "<html>"), u"AI 服务返回内容无法解析"_s},
        {"malformed utf-8", ScriptedReply::text(200, "{\"choices\":[],\"x\":\"\xfe\"}"), u"AI 服务返回内容无法解析"_s},
        {"larger than the limit", huge, u"AI 服务返回内容无法解析"_s},
        {"redirect not followed", redirect, u"AI 服务返回错误（HTTP 307）"_s},
        {"body never ends", endlessBody, u"AI 服务连接超时，请检查接口地址与网络"_s, 3},
        {"no choices", ScriptedReply::json(200, {}), u"AI 未返回结果"_s},
        {"empty choices", ScriptedReply::json(200, {{u"choices"_s, QJsonArray{}}}), u"AI 未返回结果"_s},
        {"choices not a list", ScriptedReply::json(200, {{u"choices"_s, u"x"_s}}), u"AI 识别失败，请稍后再试"_s},
        {"choice not an object", ScriptedReply::json(200, {{u"choices"_s, QJsonArray{1}}}), u"AI 未返回结果"_s},
        {"message missing", ScriptedReply::json(200, {{u"choices"_s, QJsonArray{QJsonObject{}}}}), u"AI 未返回结果"_s},
        {"blank content", answerText(u"  "_s), u"AI 未返回结果"_s},
        {"content not text", answer(QJsonObject{{u"title"_s, u"x"_s}}), u"AI 识别失败，请稍后再试"_s},
        {"title not text", answerText(uR"({"title":["x"]})"_s), u"AI 识别失败，请稍后再试"_s},
        {"answer not an object", answerText(u"I cannot help"_s), u"AI 返回内容无法解析"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        // Queues one copy for each expected attempt, so a retry meets the same reply again.
        for (int i = 0; i < c.requests; ++i)
            server.enqueue(c.reply);
        EXPECT_EQ(recognize(), AiPick::failure(c.expected));
        EXPECT_EQ(server.requests().size() - before, c.requests);
    }
    EXPECT_FALSE(server.requests().constLast().target.contains("steal"));
}

TEST_F(AiServiceTest, ConnectionTest)
{
    struct Case {
        const char* name;
        AiConfig config;
        // Empty for rows that must fail before anything is sent; the request count is then
        // expected to stay the same.
        std::optional<ScriptedReply> reply;
        QString expected;
    };
    AiConfig blankModel = config();
    blankModel.model = u" "_s;
    AiConfig noBase = config();
    noBase.baseUrl = u"  "_s;
    AiConfig noKey = config();
    noKey.apiKey = QString();
    AiConfig noScheme = config();
    noScheme.baseUrl = u"ai.veyra.test"_s;
    // Success needs only an entry in choices, whatever it is: an empty object and the number 1
    // both pass. A blank model is replaced by the default, whose name then appears in the message.
    const Case cases[] = {
        {"works", config(), ScriptedReply::json(200, {{u"choices"_s, QJsonArray{QJsonObject{}}}}),
         u"连接成功：test-model 已能正常返回"_s},
        {"default model", blankModel, ScriptedReply::json(200, {{u"choices"_s, QJsonArray{1}}}),
         u"连接成功：qwen3.8-flash 已能正常返回"_s},
        {"no choices", config(), ScriptedReply::json(200, {{u"id"_s, 1}}),
         u"接口可访问，但返回内容不含 choices，请确认是 OpenAI 兼容服务"_s},
        {"error", config(), ScriptedReply::json(404, {}), u"AI 服务返回错误（HTTP 404）（接口地址或模型不存在）"_s},
        {"no base url", noBase, std::nullopt, u"请先填写接口地址"_s},
        {"no key", noKey, std::nullopt, u"请先填写 API Key"_s},
        {"no scheme", noScheme, std::nullopt, u"接口地址格式不正确，需要以 http:// 或 https:// 开头"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        if (c.reply)
            server.enqueue(*c.reply);
        // The configuration is passed in directly, so settings can be tried without being the ones
        // in saved.
        EXPECT_EQ(QCoro::waitFor(service.testConnection(c.config)).message, c.expected);
        EXPECT_EQ(server.requests().size() - before, c.reply ? 1 : 0);
    }
    // The first recorded request belongs to the "works" row. It asks for very little: one short
    // user message, a reply of at most 8 tokens and no JSON format.
    const QJsonObject ping = server.requests().constFirst().json();
    EXPECT_EQ(ping.value("messages"_L1).toArray(),
              (QJsonArray{QJsonObject{{u"role"_s, u"user"_s}, {u"content"_s, u"ping"_s}}}));
    EXPECT_EQ(ping.value("max_tokens"_L1).toInt(), 8);
    EXPECT_FALSE(ping.contains("response_format"_L1));
}

// A plain HTTP provider on this machine, as a locally run model server would be.
TEST(AiServiceLoopback, PlainHttpReachesAProviderOnThisMachine)
{
    QTcpServer plain;
    // No port is given, so the system picks a free one, which is read back below.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    // Collects the request across reads, since TCP may deliver it in several pieces.
    QByteArray received;
    // Server and client share this thread; these handlers run while waitFor spins the event loop.
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&] {
        QTcpSocket* socket = plain.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            received += socket->readAll();
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            // Waits until the head has ended and the messages array has been closed, without
            // parsing Content-Length.
            if (headEnd < 0 || !received.contains("}]"))
                return;
            // The model's answer is JSON carried as text inside JSON, hence the escaped quotes.
            const QByteArray body = R"({"choices":[{"message":{"content":"{\"title\":\"本地\"}"}}]})";
            // The length must be in bytes, which size() of a QByteArray gives; the Chinese title
            // takes more bytes than characters.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the pending reply has been written.
            socket->disconnectFromHost();
        });
    });
    // The port is captured by value, so the configuration source doesn't refer to the server
    // object.
    AiService service([port = plain.serverPort()] {
        return loaded(
            {.enabled = true, .baseUrl = u"http://127.0.0.1:%1/v1"_s.arg(port), .model = u"local"_s, .apiKey = key});
    });
    // Keeps a proxy configured on the machine out of the way, so the connection goes straight to
    // the local port.
    service.setProxy(QNetworkProxy::NoProxy);
    EXPECT_EQ(QCoro::waitFor(service.recognize(u"x"_s)), (AiPick{.type = u"plan"_s, .title = u"本地"_s}));
    EXPECT_TRUE(received.startsWith("POST /v1/chat/completions "));
}

} // namespace

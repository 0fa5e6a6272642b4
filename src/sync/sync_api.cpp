/*
 * Turns one sync action into an HTTPS POST and its reply into a result or a SyncException. Actions
 * go through send(), which builds the body, posts it on the shared client and waits; post() then
 * interprets the reply as JSON, while sync() reads it from a tape and falls back to the same JSON
 * route. The device operations wrap post() so that its failures become values. Installation,
 * limits and client are shared by the whole process, and an action reads them before it first
 * suspends, so replacing them affects only later actions.
 */
#include "sync/sync_api.h"

#include "data/json_tape.h"
#include "sync/action_reply.h"
#include "sync/single_send_body.h"
#include "sync/sync_logging.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QStringDecoder>

#include <memory>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace veyra {

namespace {

SyncInstallation& currentInstallation()
{
    static SyncInstallation installation = SyncInstallation::fromBuildAndEnvironment();
    return installation;
}

SyncLimits& currentLimits()
{
    static SyncLimits limits;
    return limits;
}

// Accepts only the form QByteArray::toHex gives for SHA-256: 32 bytes as 64 lowercase digits. An
// uppercase pin is refused, not converted.
bool isPinText(const QString& pin)
{
    return pin.size() == 64 && std::all_of(pin.begin(), pin.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// One JSON value as compact text; Qt writes only whole documents, so the value travels in an array.
QByteArray jsonText(const QJsonValue& value)
{
    // For example, the text a"b is written as ["a\"b"], and dropping the first and last byte
    // leaves "a\"b" with its quotes and escape.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The wording alone marks an expired login, wherever it stands in the message, so a server text
// with more words around it still gives the auth kind.
bool isLoginExpired(const QString& message)
{
    return message.contains(u"登录已失效"_s) || message.contains(u"登录已过期"_s);
}

SyncException brokenReply() { return SyncException(u"服务返回异常"_s, SyncErrorKind::server); }

// The result of a 200 reply, or its failure. The body is checked to be UTF-8 without turning it
// into text: it can be tens of megabytes.
QJsonValue resultOf(const QByteArray& body)
{
    if (!body.isValidUtf8())
        throw brokenReply();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw brokenReply();
    const QJsonObject reply = document.object();
    // Only the JSON boolean true counts as success; a missing "ok", the number 1 or the text
    // "true" goes on to the failure below.
    if (reply.value("ok"_L1) == QJsonValue(true)) {
        const QJsonValue result = reply.value("result"_L1);
        return result.isUndefined() ? QJsonValue(QJsonValue::Null) : result;
    }
    // An empty text tells the person nothing: it counts as no text.
    const QString text = reply.value("error"_L1).toString();
    // toString() gives an empty text for a missing or non-string "error" as well, so these get the
    // general message too.
    const QString message = text.isEmpty() ? u"请求失败"_s : text;
    throw SyncException(message, isLoginExpired(message) ? SyncErrorKind::auth : SyncErrorKind::parameter);
}

// Picks the kind from the status (503 is server, 403 auth, 404 parameter), then prefers the
// server's own error text when there is one. A text that tells of an expired login overrides the
// kind from the status.
SyncException statusFailure(int status, const QString& text)
{
    SyncErrorKind kind = status >= 500                    ? SyncErrorKind::server
                         : status == 401 || status == 403 ? SyncErrorKind::auth
                                                          : SyncErrorKind::parameter;
    // Only a text under 300 characters is parsed. One that is not a JSON object yields an empty
    // object, hence no "error", and falls through to the general message.
    if (!text.isEmpty() && text.size() < 300) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        const QJsonValue error = document.object().value("error"_L1);
        if (error.isString() && !error.toString().isEmpty()) {
            const QString message = error.toString();
            return SyncException(message, isLoginExpired(message) ? SyncErrorKind::auth : kind);
        }
    }
    // isTransientMessage() recognises this message by its opening words, so the two wordings must
    // change together.
    return SyncException(u"服务暂时不可用（%1）"_s.arg(status), kind, status >= 500);
}

// The result of a received reply, or its failure.
QJsonValue interpret(int status, const QByteArray& body)
{
    // Only 200 can give a result: even a 204 ends in statusFailure(), as a parameter error.
    if (status == 200)
        return resultOf(body);
    // Stateless makes a sequence cut off at the end of the body an error instead of input kept for
    // a next call.
    QStringDecoder strictUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strictUtf8.decode(body);
    if (strictUtf8.hasError())
        throw brokenReply();
    throw statusFailure(status, text);
}

QNetworkRequest actionRequest(const QUrl& url, qsizetype bodySize)
{
    QNetworkRequest request = pinnedRequest(url);
    // The HTTP layer reads the body from its device instead of a copy, so the device decides
    // whether it may be sent again.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json; charset=utf-8"_s);
    // Qt needs the length set beforehand when an unbuffered upload comes from a sequential device.
    request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    return request;
}

// The waiting coroutine can resume inside the reply's own finished signal, where deleting the
// reply directly would destroy an object still in use; deleteLater() waits for the event loop.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

void logDeviceFailure(const QString& operation, const SyncException& failure)
{
    qCDebug(lcSync).noquote() << u"SyncApi.%1 failed[%2]: %3"_s.arg(operation, syncErrorKindName(failure.kind()),
                                                                    failure.message());
}

SyncException expiredLogin() { return SyncException(u"登录已失效，请重新登录"_s, SyncErrorKind::auth); }

// The result of a device action, or why it failed.
using DeviceAnswer = std::variant<QJsonValue, SyncException>;

DeviceAnswer failedDeviceAction(const QString& operation, SyncException failure)
{
    logDeviceFailure(operation, failure);
    return failure;
}

// Runs a device action, sending the token before the other parameters; a failure becomes a
// diagnostic and is given back in place of the result.
QCoro::Task<DeviceAnswer> deviceAction(QString operation, QString failurePrefix, QString token, SyncParams params)
{
    // Without a token the action fails here, and no request is sent.
    if (token.isEmpty())
        co_return failedDeviceAction(operation, expiredLogin());
    params.prepend({u"token"_s, token});
    // The SyncException handler must stay first: it is a std::exception too, and the second
    // handler would turn its kind into network and mark it transient.
    try {
        QJsonValue result = co_await SyncApi::post(operation, std::move(params));
        co_return result;
    } catch (const SyncException& failure) {
        co_return failedDeviceAction(operation, failure);
    } catch (const std::exception& error) {
        co_return failedDeviceAction(
            operation, SyncException(failurePrefix + QString::fromUtf8(error.what()), SyncErrorKind::network, true));
    }
}

// Sends the action and gives the reply as received, whatever its status.
QCoro::Task<ActionReply::Received> send(QString action, SyncParams params,
                                        std::optional<std::chrono::milliseconds> timeoutOverride,
                                        std::optional<WrittenParam> written,
                                        std::shared_ptr<EndableRequest> endable = nullptr)
{
    const SyncInstallation installation = currentInstallation();
    const SyncLimits limits = currentLimits();
    const std::chrono::milliseconds limit = timeoutOverride.value_or(limits.request);
    // May throw when no server is configured, so it comes before the body is allocated, which has
    // no owner until setParent() below.
    const QUrl url = SyncApi::serverUrl(u"/api"_s);
    auto* sent = new SingleSendBody(SyncApi::requestPieces(installation.appKey, action, params, std::move(written)));
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(SyncApi::client().post(actionRequest(url, sent->size()), sent));
    // The HTTP layer reads from the body while sending, so the reply owns it and both go together.
    sent->setParent(reply.get());
    // With the default limits this passes 10 s, 12 s and 20 s (12 + 8); an override of 40 s gives
    // 10 s, 40 s and 48 s.
    auto* watch = new ActionReply(
        reply.get(),
        {.open = limits.connect, .headers = limit, .body = limit + limits.bodyGrace, .maxBytes = limits.maxReplyBytes});
    // Attached before the wait, so that a request ended before it was sent is still aborted.
    if (endable)
        endable->attach(reply.get());
    co_await qCoro(reply.get()).waitForFinished();
    ActionReply::Received received = watch->received();
    qCDebug(lcSync).noquote() << u"SyncApi %1: HTTP %2"_s.arg(action).arg(received.status);
    co_return received;
}

// The sync result of a received reply, or its failure. A reply that is not a successful result
// the tape reads takes the road of every other action.
SyncReply syncResultOf(int status, const QByteArray& body)
{
    std::optional<JsonTape> parsed = status == 200 ? JsonTape::parse(body, JsonTape::Buffers::spare) : std::nullopt;
    if (!parsed)
        return SyncReply::fromJson(interpret(status, body));
    // The values are read from the tape after this function returns, so the reply is handed shared
    // ownership of it.
    auto tape = std::make_shared<const JsonTape>(std::move(*parsed));
    const TapeObject reply = tape->root().toObject();
    const TapeValue ok = reply.value("ok"_L1);
    if (!ok.isBool() || !ok.toBool())
        return SyncReply::fromJson(interpret(status, body));
    const TapeValue result = reply.value("result"_L1);
    return result.isUndefined() ? SyncReply::fromJson(QJsonValue(QJsonValue::Null)) : SyncReply::fromTape(tape, result);
}

} // namespace

// Only the first call acts. If nothing is attached yet, abortSoon() finds no reply and attach()
// does the aborting later.
void EndableRequest::end()
{
    if (!std::exchange(_ended, true))
        abortSoon();
}

void EndableRequest::attach(QNetworkReply* reply)
{
    _reply = reply;
    if (_ended)
        abortSoon();
}

// The QPointer turns null once the reply is deleted, so ending a request after that does nothing.
void EndableRequest::abortSoon()
{
    // Aborting resumes the sender's coroutine at once; the caller's own step finishes first.
    if (_reply)
        QMetaObject::invokeMethod(_reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
}

// Parameters are taken by value because the coroutine outlives the call expression; references to
// temporaries would dangle after the first suspension.
QCoro::Task<QJsonValue> SyncApi::post(QString action, SyncParams params,
                                      std::optional<std::chrono::milliseconds> timeoutOverride,
                                      std::optional<WrittenParam> written)
{
    const ActionReply::Received received
        = co_await send(std::move(action), std::move(params), timeoutOverride, std::move(written));
    co_return interpret(received.status, received.body);
}

QCoro::Task<SyncReply> SyncApi::sync(SyncParams params, std::optional<std::chrono::milliseconds> timeoutOverride,
                                     std::optional<WrittenParam> written, std::shared_ptr<EndableRequest> endable)
{
    ActionReply::Received received
        = co_await send(u"sync"_s, std::move(params), timeoutOverride, std::move(written), std::move(endable));
    // Must come before the body is moved away, since the fallback parses the same bytes again. If
    // it throws, the body is not recycled.
    SyncReply reply = syncResultOf(received.status, received.body);
    // The reply's values are read from its tape, not from the body.
    ActionReply::recycle(std::move(received.body));
    co_return reply;
}

// Compares whole texts, except for the status message, which carries its number after the prefix,
// as in 服务暂时不可用（503）. Rewording a listed message where it is thrown changes what is retried.
bool SyncApi::isTransientMessage(const QString& message)
{
    static const QStringList transientMessages{u"网络不可用"_s,   u"服务器无法访问"_s, u"连接超时"_s,
                                               u"安全连接失败"_s, u"连接被中断"_s,     u"服务返回异常"_s};
    return message.startsWith(u"服务暂时不可用"_s) || transientMessages.contains(message);
}

// brokenReply(), for example, leaves the flag false and counts as transient through its text.
bool SyncApi::isTransient(const SyncException& failure)
{
    return failure.transient() || isTransientMessage(failure.message());
}

bool SyncApi::pinMatch(const QSslCertificate& certificate)
{
    const QString pin = currentInstallation().pin;
    // The form check also guarantees the 64 characters that the loop below indexes.
    if (certificate.isNull() || !isPinText(pin))
        return false;
    const QByteArray digest = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex();
    if (digest.size() != 64)
        return false;
    // Each differing pair leaves bits set: 'a' (0x61) against 'c' (0x63) adds 2, and no later pair
    // can clear it. Leaving the loop early would make the time depend on the pin.
    char16_t difference = 0;
    for (qsizetype i = 0; i < 64; ++i)
        difference |= char16_t(digest[i]) ^ pin[i].unicode();
    return difference == 0;
}

QCoro::Task<DeviceList> SyncApi::listDevices(QString token, QString device)
{
    const SyncParams params{{u"device"_s, device}};
    const DeviceAnswer answer = co_await deviceAction(u"listDevices"_s, u"设备列表加载失败："_s, token, params);
    if (const SyncException* failure = std::get_if<SyncException>(&answer))
        co_return DeviceList{.failure = *failure};
    // A result that is no object converts to an empty one, so it ends in the format failure below.
    const QJsonValue devices = std::get<QJsonValue>(answer).toObject().value("devices"_L1);
    if (!devices.isArray()) {
        const SyncException failure(u"设备列表格式异常"_s, SyncErrorKind::server);
        logDeviceFailure(u"listDevices"_s, failure);
        co_return DeviceList{.failure = failure};
    }
    QList<QVariantMap> records;
    // Entries that are not objects are skipped; an empty list still counts as known devices, not
    // as a failure.
    for (const QJsonValue& entry : devices.toArray()) {
        if (entry.isObject())
            records.append(entry.toObject().toVariantMap());
    }
    co_return DeviceList{.devices = std::move(records)};
}

QCoro::Task<bool> SyncApi::dropDevice(QString token, QString device)
{
    const SyncParams params{{u"device"_s, device}};
    // Any result counts as success, null included; only a failure gives false.
    co_return std::holds_alternative<QJsonValue>(
        co_await deviceAction(u"dropDevice"_s, u"移除设备失败："_s, token, params));
}

QCoro::Task<bool> SyncApi::renameDevice(QString token, QString device, QString name)
{
    const SyncParams params{{u"device"_s, device}, {u"name"_s, name}};
    co_return std::holds_alternative<QJsonValue>(
        co_await deviceAction(u"renameDevice"_s, u"设备改名失败："_s, token, params));
}

QByteArrayList SyncApi::requestPieces(const QString& appKey, const QString& action, const SyncParams& params,
                                      std::optional<WrittenParam> written)
{
    // The object stays open here. Key "k", action "sync" and a parameter n of 1 give
    // {"appKey":"k","action":"sync","n":1 and the closing brace comes with the last piece.
    QByteArray head = "{\"appKey\":" + jsonText(appKey) + ",\"action\":" + jsonText(action);
    for (const auto& [key, value] : params)
        head += ',' + jsonText(key) + ':' + jsonText(value);
    if (!written)
        return {head + '}'};
    // Plain text "QUJD" under key "d" makes the head end in ,"d":" and the tail "} so the bytes in
    // between are sent without being escaped or copied into the head.
    const bool quoted = written->form == WrittenParam::Form::plainText;
    head += ',' + jsonText(written->key) + ':' + (quoted ? "\"" : "");
    return {head, std::move(written->bytes), quoted ? "\"}" : "}"};
}

QUrl SyncApi::serverUrl(const QString& path)
{
    // Both failures here are of the parameter kind with the transient flag off.
    const SyncInstallation& installation = currentInstallation();
    if (!installation.configured())
        throw SyncException(SyncInstallation::notConfiguredText, SyncErrorKind::parameter);
    std::optional<QUrl> url = actionUrl(installation.host, installation.port);
    if (!url)
        throw SyncException(u"服务器地址不可用"_s, SyncErrorKind::parameter);
    url->setPath(path);
    return *url;
}

// The reference is to the live settings, so a later setInstallation() shows through it.
const SyncInstallation& SyncApi::installation() { return currentInstallation(); }

void SyncApi::setInstallation(SyncInstallation installation) { currentInstallation() = std::move(installation); }

const SyncLimits& SyncApi::limits() { return currentLimits(); }

void SyncApi::setLimits(SyncLimits limits) { currentLimits() = limits; }

// The client belongs to the thread that first calls this, and Qt requires it to be used from
// there.
QNetworkAccessManager& SyncApi::client()
{
    // Never destroyed: actions may still be in flight while the application shuts down.
    static auto* const shared = new QNetworkAccessManager;
    return *shared;
}

} // namespace veyra

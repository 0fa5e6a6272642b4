/*
 * Runs HTTP requests under separate time limits for opening, headers and body, and under a size
 * limit. boundedFetch() sends the request, attaches a ReplyWatch and waits for the reply to
 * finish; the watch moves through its phases on the reply's signals and aborts it on the first
 * breach. Its result() then turns the outcome into a FetchResult. endFetches() aborts what is
 * still running on a client, and strictJsonObject() parses a received body.
 */
#include "net/bounded_fetch.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <optional>

namespace veyra {

namespace {

using Failure = FetchResult::Failure;

// Watches one reply while it is in flight: the timer of each phase and the size of what arrives.
// Lives as a child of the reply.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, FetchLimits limits) : QObject(reply), _reply(reply), _limits(limits)
    {
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] { fail(Failure::timeout); });
        // Over TLS both signals can arrive, and without it only requestSent; opened() acts on the
        // first and ignores the second.
        connect(reply, &QNetworkReply::encrypted, this, &ReplyWatch::opened);
        connect(reply, &QNetworkReply::requestSent, this, &ReplyWatch::opened);
        connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatch::headersArrived);
        connect(reply, &QNetworkReply::readyRead, this, &ReplyWatch::readArrived);
        enter(Phase::opening, limits.open);
    }

    [[nodiscard]] FetchResult result()
    {
        _timer.stop();
        // Collects bytes still buffered when the reply finished. This read can itself exceed the
        // limit, so _failure is tested again below.
        if (!_failure)
            readArrived();
        _phase = Phase::done;
        if (_failure)
            return {*_failure, _status, {}};
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A cancel without a recorded failure came from outside the watch, for example from
        // endFetches(), and is reported as a timeout.
        if (!status.isValid() || isTransportError(_reply->error()))
            return {_reply->error() == QNetworkReply::OperationCanceledError ? Failure::timeout : Failure::transport,
                    0,
                    {}};
        return {Failure::none, status.toInt(), _body};
    }

private:
    enum class Phase { opening, awaitingHeaders, readingBody, done };

    // Qt reports HTTP error statuses as errors too; only those below its content errors, and the
    // protocol errors, are the transport's own.
    static bool isTransportError(QNetworkReply::NetworkError error)
    {
        // A 404 arrives as ContentNotFoundError, above the bound, so it is returned as an ordinary
        // status; a host that is not found lies below it. The two protocol errors are named
        // because their values lie above the bound too.
        return error != QNetworkReply::NoError
               && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolUnknownError
                   || error == QNetworkReply::ProtocolFailure);
    }

    void enter(Phase phase, std::chrono::milliseconds limit)
    {
        // Starting the timer again replaces the previous limit, so each phase gets its full time.
        // The body limit covers the whole body, since arriving data does not restart it.
        _phase = phase;
        _timer.start(limit);
    }

    void opened()
    {
        if (_phase == Phase::opening && !_failure)
            enter(Phase::awaitingHeaders, _limits.headers);
    }

    void headersArrived()
    {
        // metaDataChanged may fire more than once; the phase test keeps a later one from
        // restarting the body timer.
        if (_failure || _phase == Phase::readingBody || _phase == Phase::done)
            return;
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        // Stored before the checks so that a refused reply still reports its status.
        _status = status.toInt();
        if (_limits.onlyStatus200 && _status != 200) {
            fail(Failure::status);
            return;
        }
        // A declared length over the limit fails before the body is read; without one,
        // readArrived() does the counting.
        const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > _limits.maxBytes) {
            fail(Failure::tooLarge);
            return;
        }
        enter(Phase::readingBody, _limits.body);
    }

    void readArrived()
    {
        if (_failure)
            return;
        // Asks for one byte more than allowed, to tell full from too long. With a limit of 100 and
        // 60 held it reads at most 41: a total of 100 passes, 101 fails.
        _body += _reply->read(_limits.maxBytes + 1 - _body.size());
        if (_body.size() > _limits.maxBytes)
            fail(Failure::tooLarge);
    }

    void fail(Failure failure)
    {
        // The first failure wins, so the cancel caused by the abort below cannot replace the real
        // reason.
        if (_failure || _phase == Phase::done)
            return;
        _failure = failure;
        _timer.stop();
        _body.clear();
        // Aborting finishes the reply at once, which resumes the awaiting caller; let the signal
        // that brought us here return first.
        QMetaObject::invokeMethod(_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply* _reply;
    FetchLimits _limits;
    QTimer _timer;
    Phase _phase = Phase::opening;
    int _status = 0;
    QByteArray _body;
    std::optional<Failure> _failure;
};

struct ReplyDeleter {
    // The reply may still be on the call stack when the coroutine ends, so it is deleted later
    // from the event loop, and its watch with it.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

// Everything but the client is taken by value because the coroutine outlives the call; the client
// must outlive the fetch.
QCoro::Task<FetchResult> boundedFetch(QNetworkAccessManager& client, QNetworkRequest request, QByteArray method,
                                      QByteArray body, FetchLimits limits)
{
    // A redirect is handed back with its 3xx status instead of being followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Without compression, the declared length and the bytes read are measured in the same unit.
    request.setRawHeader("Accept-Encoding", "identity");
    // Each request keeps its own limits; Qt's transfer timeout would end it as a cancel.
    request.setTransferTimeout(0);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(client.sendCustomRequest(request, method, body));
    auto* watch = new ReplyWatch(reply.get(), limits);
    co_await qCoro(reply.get()).waitForFinished();
    co_return watch->result();
}

void endFetches(QNetworkAccessManager& client)
{
    // Aborting one reply can resume code that deletes others, hence guarded pointers in a separate
    // list.
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply* reply : client.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        replies.append(reply);
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (!reply)
            continue;
        reply->abort();
        // The caller is resumed by a call queued on the reply, which its deletion would drop.
        QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    }
}

std::optional<QJsonObject> strictJsonObject(const QByteArray& body)
{
    // Stateless makes a sequence cut off at the end an error instead of input kept for a next
    // call.
    QStringDecoder strictUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so hasError() is meaningful only after this line.
    const QString text = strictUtf8.decode(body);
    if (strictUtf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // "{}" gives an empty object, while a valid array such as "[1]" gives nullopt.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace veyra

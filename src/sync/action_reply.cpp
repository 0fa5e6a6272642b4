#include "sync/action_reply.h"

#include "sync/sync_api.h"

#include <QNetworkReply>
#include <QSslConfiguration>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException networkFailure(const QString& message)
{
    return SyncException(message, SyncErrorKind::network, true);
}

SyncException timedOut() { return networkFailure(u"连接超时"_s); }
SyncException secureConnectionFailed() { return networkFailure(u"安全连接失败"_s); }
SyncException brokenReply() { return SyncException(u"服务返回异常"_s, SyncErrorKind::server); }

} // namespace

ActionReply::ActionReply(QNetworkReply* reply, Limits limits) : QObject(reply), _reply(reply), _limits(limits)
{
    _phaseTimer.setSingleShot(true);
    _phaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&_phaseTimer, &QTimer::timeout, this, [this] { fail(timedOut()); });
    connect(reply, &QNetworkReply::sslErrors, this, &ActionReply::checkCertificate);
    connect(reply, &QNetworkReply::encrypted, this, &ActionReply::opened);
    connect(reply, &QNetworkReply::requestSent, this, &ActionReply::opened);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            opened();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &ActionReply::headersArrived);
    connect(reply, &QNetworkReply::readyRead, this, &ActionReply::readArrived);
    enter(Phase::opening, std::min(limits.open, limits.headers));
}

void ActionReply::enter(Phase phase, std::chrono::milliseconds limit)
{
    _phase = phase;
    _phaseTimer.start(limit);
}

void ActionReply::opened()
{
    if (_phase == Phase::opening && !_failure)
        enter(Phase::awaitingHeaders, _limits.headers);
}

void ActionReply::headersArrived()
{
    if (_failure || _phase == Phase::readingBody)
        return;
    if (!peerIsPinned()) {
        fail(secureConnectionFailed());
        return;
    }
    const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > _limits.maxBytes) {
        fail(brokenReply());
        return;
    }
    enter(Phase::readingBody, _limits.body);
}

void ActionReply::readArrived()
{
    if (_failure)
        return;
    // Bytes are counted as they arrive (the request asks for no compression), so a reply cannot
    // grow past the limit whatever length it declares.
    _body += _reply->readAll();
    if (_body.size() > _limits.maxBytes)
        fail(brokenReply());
}

void ActionReply::checkCertificate(const QList<QSslError>& errors)
{
    // No authority is trusted, so every handshake reports errors; they are overlooked exactly for
    // the pinned certificate.
    if (peerIsPinned())
        _reply->ignoreSslErrors(errors);
}

bool ActionReply::peerIsPinned() const
{
    return SyncApi::pinMatch(_reply->sslConfiguration().peerCertificate());
}

void ActionReply::fail(SyncException failure)
{
    if (_failure || _phase == Phase::done)
        return;
    _failure = std::move(failure);
    _phaseTimer.stop();
    // Aborting finishes the reply at once, which resumes the awaiting caller; let the signal that
    // brought us here return first.
    QMetaObject::invokeMethod(_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

ActionReply::Received ActionReply::received()
{
    _phaseTimer.stop();
    if (!_failure)
        readArrived();
    _phase = Phase::done;
    if (_failure)
        throw *_failure;
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = _reply->error();
    // Qt reports HTTP error statuses as errors too, a 407 from the server as a proxy error; only
    // the others are the transport's.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolUnknownError
                              && error != QNetworkReply::ProtocolFailure)
        || (error == QNetworkReply::ProxyAuthenticationRequiredError && status.isValid());
    const bool transportError = error != QNetworkReply::NoError && !statusError;
    if (transportError || !status.isValid())
        throw transportFailure();
    if (!peerIsPinned())
        throw secureConnectionFailed();
    return Received{status.toInt(), _body};
}

SyncException ActionReply::transportFailure() const
{
    switch (_reply->error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // Qt's own transfer limit ends as a cancel
        return timedOut();
    case QNetworkReply::SslHandshakeFailedError:
        return secureConnectionFailed();
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::NoError: // finished without a status line
    case QNetworkReply::ContentReSendError: // the connection dropped and the body refused a resend
        return networkFailure(u"连接被中断"_s);
    default:
        return networkFailure(u"网络不可用"_s);
    }
}

} // namespace veyra

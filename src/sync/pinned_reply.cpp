#include "sync/pinned_reply.h"

#include "sync/sync_api.h"

#include <QNetworkReply>
#include <QSslConfiguration>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException networkFailure(const QString& message) { return SyncException(message, SyncErrorKind::network, true); }

SyncException secureConnectionFailed() { return networkFailure(u"安全连接失败"_s); }

} // namespace

QNetworkRequest pinnedRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({});
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Naming the encoding turns off Qt's transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

PinnedReply::PinnedReply(QNetworkReply* reply, Limits limits) : QObject(reply), _reply(reply), _limits(limits)
{
    _phaseTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% before its limit.
    _phaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&_phaseTimer, &QTimer::timeout, this, [this] { fail(timedOut(_phase)); });
    connect(reply, &QNetworkReply::sslErrors, this, &PinnedReply::checkCertificate);
    connect(reply, &QNetworkReply::encrypted, this, &PinnedReply::opened);
    connect(reply, &QNetworkReply::requestSent, this, &PinnedReply::opened);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
        if (sent > 0)
            opened();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &PinnedReply::metaDataArrived);
    connect(reply, &QNetworkReply::readyRead, this, &PinnedReply::readArrived);
    enter(Phase::opening, std::min(limits.open, limits.headers));
}

SyncException PinnedReply::timedOut(Phase) const { return networkFailure(u"连接超时"_s); }

SyncException PinnedReply::transportFailure(Phase phase) const
{
    switch (_reply->error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // Qt's own transfer limit ends as a cancel
        return timedOut(phase);
    case QNetworkReply::SslHandshakeFailedError: return secureConnectionFailed();
    case QNetworkReply::ConnectionRefusedError: // also a proxy's answer that the server refused
        return networkFailure(u"服务器无法访问"_s);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::NoError:            // finished without a status line
    case QNetworkReply::ContentReSendError: // the connection dropped and the body refused a resend
        return networkFailure(u"连接被中断"_s);
    default: return networkFailure(u"网络不可用"_s);
    }
}

void PinnedReply::enter(Phase phase, std::chrono::milliseconds limit)
{
    _phase = phase;
    _phaseTimer.start(limit);
}

void PinnedReply::opened()
{
    if (_phase == Phase::opening && !ended())
        enter(Phase::awaitingHeaders, _limits.headers);
}

void PinnedReply::metaDataArrived()
{
    if (ended() || _phase == Phase::readingBody)
        return;
    if (!peerIsPinned()) {
        fail(secureConnectionFailed());
        return;
    }
    enter(Phase::readingBody, _limits.body);
    headersArrived();
}

void PinnedReply::readArrived()
{
    if (ended())
        return;
    if (_limits.bodyLimitIsPause && _phase == Phase::readingBody)
        _phaseTimer.start(_limits.body);
    bodyArrived();
}

void PinnedReply::checkCertificate(const QList<QSslError>& errors)
{
    // No authority is trusted, so every handshake reports errors; they are overlooked exactly for
    // the pinned certificate.
    if (peerIsPinned())
        _reply->ignoreSslErrors(errors);
}

bool PinnedReply::peerIsPinned() const { return SyncApi::pinMatch(_reply->sslConfiguration().peerCertificate()); }

void PinnedReply::fail(SyncException failure)
{
    if (ended() || _phase == Phase::done)
        return;
    _failure = std::move(failure);
    abortSoon();
}

void PinnedReply::stop()
{
    if (ended() || _phase == Phase::done)
        return;
    _stopped = true;
    abortSoon();
}

void PinnedReply::abortSoon()
{
    _phaseTimer.stop();
    // Aborting finishes the reply at once, which resumes the awaiting caller; let the signal that
    // brought us here return first.
    QMetaObject::invokeMethod(_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

int PinnedReply::finish()
{
    if (!ended())
        bodyArrived();
    _phaseTimer.stop();
    const Phase phase = _phase;
    _phase = Phase::done;
    if (_failure)
        throw *_failure;
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (_stopped)
        return status.toInt();
    const QNetworkReply::NetworkError error = _reply->error();
    // Qt reports HTTP error statuses as errors too, a 407 from the server as a proxy error; only
    // the others are the transport's.
    const bool statusError
        = (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolUnknownError
           && error != QNetworkReply::ProtocolFailure)
          || (error == QNetworkReply::ProxyAuthenticationRequiredError && status.isValid());
    if ((error != QNetworkReply::NoError && !statusError) || !status.isValid())
        throw transportFailure(phase);
    if (!peerIsPinned())
        throw secureConnectionFailed();
    return status.toInt();
}

} // namespace veyra

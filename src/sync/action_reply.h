#pragma once

#include "sync/sync_exception.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;
class QSslError;

namespace veyra {

// Watches one action reply while it is in flight: the time limit of each phase, the size of what
// arrives, and the certificate pin on every reply (a reused connection has no handshake that
// would check it). Lives as a child of the reply.
class ActionReply : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds open;    // connection, proxy and TLS handshake
        std::chrono::milliseconds headers; // sending the request until the status line and headers
        std::chrono::milliseconds body;    // reading the body after the headers
        qint64 maxBytes;
    };

    ActionReply(QNetworkReply* reply, Limits limits);

    // After the reply finished: the status and the whole body, or the failure as the caller sees it.
    struct Received {
        int status;
        QByteArray body;
    };
    [[nodiscard]] Received received();

private:
    enum class Phase { opening, awaitingHeaders, readingBody, done };

    void enter(Phase phase, std::chrono::milliseconds limit);
    void opened();
    void headersArrived();
    void readArrived();
    void checkCertificate(const QList<QSslError>& errors);
    [[nodiscard]] bool peerIsPinned() const;
    void fail(SyncException failure);
    [[nodiscard]] SyncException transportFailure() const;

    QNetworkReply* _reply;
    Limits _limits;
    QTimer _phaseTimer;
    Phase _phase = Phase::opening;
    QByteArray _body;
    std::optional<SyncException> _failure;
};

} // namespace veyra

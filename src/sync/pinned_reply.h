#pragma once

#include "sync/sync_exception.h"

#include <QNetworkRequest>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QNetworkReply;
class QSslError;
class QUrl;

namespace veyra {

// A request to the sync server's host: no certificate authority is trusted (the pin is the only
// trust), redirects are not followed, and the body travels uncompressed, so that size limits count
// what really arrives.
[[nodiscard]] QNetworkRequest pinnedRequest(const QUrl& url);

// Watches one reply of a pinned request while it is in flight: the time limit of each phase and
// the certificate pin on every reply (a reused connection has no handshake that would check it).
// The first failure aborts the reply. Lives as a child of the reply; what to do with the body is
// the subclass's.
class PinnedReply : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds open;    // connection, proxy and TLS handshake
        std::chrono::milliseconds headers; // sending the request until the status line and headers
        std::chrono::milliseconds body;    // reading the body after the headers
        bool bodyLimitIsPause = false;     // the body limit is the longest pause between two chunks
    };

    PinnedReply(QNetworkReply* reply, Limits limits);

protected:
    enum class Phase { opening, awaitingHeaders, readingBody, done };

    // The headers arrived and passed the pin check; may fail or stop the reply.
    virtual void headersArrived() {}
    // Body bytes are waiting in the reply (also called once when it finished).
    virtual void bodyArrived() = 0;
    // What a phase that ran out of time, or a transport that broke off in it, ends with. Both are
    // transient network failures unless a subclass says otherwise.
    [[nodiscard]] virtual SyncException timedOut(Phase phase) const;
    [[nodiscard]] virtual SyncException transportFailure(Phase phase) const;

    // Ends the reply with this failure; only the first one counts.
    void fail(SyncException failure);
    // Ends the reply early without a failure.
    void stop();
    [[nodiscard]] bool ended() const { return _failure.has_value() || _stopped; }

    // Once the reply finished: its HTTP status; throws the failure that ended it. A stopped reply
    // gives the status of its headers.
    [[nodiscard]] int finish();

    [[nodiscard]] QNetworkReply* reply() const { return _reply; }

private:
    void enter(Phase phase, std::chrono::milliseconds limit);
    void opened();
    void metaDataArrived();
    void readArrived();
    void checkCertificate(const QList<QSslError>& errors);
    [[nodiscard]] bool peerIsPinned() const;
    void abortSoon();

    QNetworkReply* _reply;
    Limits _limits;
    QTimer _phaseTimer;
    Phase _phase = Phase::opening;
    std::optional<SyncException> _failure;
    bool _stopped = false;
};

} // namespace veyra

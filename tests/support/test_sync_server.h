#pragma once

#include "support/test_certificate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslServer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <utility>

class QSslSocket;

namespace veyra::test {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP request as the server received it.
struct RecordedRequest {
    int connection = 0; // 1 for the first TLS connection, 2 for the next, …
    QByteArray method;
    QByteArray target;
    HeaderList headers; // in the order and spelling sent
    QByteArray body;    // exactly the bytes sent

    // The value of a header, named in any case; empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] QJsonObject json() const;
};

// What the server does with one request.
struct ScriptedReply {
    enum class Step {
        reply,             // status, headers and body
        stallBeforeReply,  // never answers
        stallAfterHeaders, // sends status and headers, never the body
        cutBeforeReply,    // closes the connection instead of answering
        cutAfterHeaders,   // sends status and headers, then closes the connection
        cutInBody,         // sends status, headers and the first bodyBytesSent bytes, then closes
        stallInBody,       // sends status, headers and the first bodyBytesSent bytes, never the rest
    };
    enum class Framing { contentLength, chunked, untilClose };

    int status = 200;
    QByteArray body;
    HeaderList headers;
    Step step = Step::reply;
    Framing framing = Framing::contentLength;
    std::optional<qint64> declaredLength;    // Content-Length to announce instead of the body's size
    std::chrono::milliseconds replyDelay{0}; // pause between the request and the reply
    std::chrono::milliseconds bodyDelay{0};  // pause between the headers and the body
    qint64 bodyBytesSent = 0;                // how much of the body a cut or stall in it lets through

    // 200 with {"ok":true,"result":…}.
    [[nodiscard]] static ScriptedReply result(const QJsonValue& result);
    [[nodiscard]] static ScriptedReply json(int status, const QJsonObject& body);
    [[nodiscard]] static ScriptedReply text(int status, QByteArray body);
    // The answer of a file server holding content to a GET that may ask for "Range: bytes=N-":
    // 206 with the bytes from N, 416 when N is at or past the end, else 200 with all of it.
    [[nodiscard]] static ScriptedReply ranged(const RecordedRequest& request, const QByteArray& content);
};

// An HTTPS server on the loopback interface with a self-signed certificate made when it starts.
// It answers from a queue of scripted replies, then from its handler, and records every request.
// HTTP/1.1 with keep-alive, so a client may reuse one connection for several requests.
class TestSyncServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;
    // Answers the request it was handed, now or later; calls after the first are ignored, and so
    // is an answer to a connection the client has closed meanwhile.
    using Responder = std::function<void(const ScriptedReply&)>;
    // A handler that may hold a request open, as a long poll does.
    using DeferringHandler = std::function<void(const RecordedRequest&, Responder)>;

    explicit TestSyncServer(const QString& hostName = QStringLiteral("sync.veyra.test"));
    ~TestSyncServer() override;

    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    // The name the certificate is made out to; clients reach the server under it through a proxy.
    [[nodiscard]] const QString& hostName() const { return _hostName; }
    [[nodiscard]] QString pin() const { return _certificate.pin(); }
    [[nodiscard]] const QSslCertificate& certificate() const { return _certificate.certificate; }

    void enqueue(ScriptedReply reply);
    // Answers requests once the queue is empty; without one they get status 500.
    void setHandler(Handler handler);
    // Takes the place of the plain handler.
    void setDeferringHandler(DeferringHandler handler);

    [[nodiscard]] const QList<RecordedRequest>& requests() const { return _requests; }
    [[nodiscard]] int connectionCount() const { return _connectionCount; }

private:
    struct Connection {
        int index = 0;
        QByteArray buffer;
        bool finished = false; // stalled or closing: later bytes are ignored
        bool awaiting = false; // a deferred answer is outstanding; later requests wait for it
    };

    void accept();
    void readFrom(QSslSocket* socket);
    [[nodiscard]] std::optional<RecordedRequest> takeRequest(Connection& connection);
    void answer(QSslSocket* socket, Connection& connection, const ScriptedReply& reply);
    [[nodiscard]] Responder responderFor(QSslSocket* socket);

    QString _hostName;
    TestCertificate _certificate;
    QSslServer _server;
    std::map<QSslSocket*, Connection> _connections;
    QList<ScriptedReply> _queue;
    Handler _handler;
    DeferringHandler _deferringHandler;
    QList<RecordedRequest> _requests;
    int _connectionCount = 0;
};

} // namespace veyra::test

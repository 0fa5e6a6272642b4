/*
 * Runs a small HTTPS/1.1 server on Qt's event loop and turns scripted replies into bytes on the
 * socket, including the broken and stalled ones. Bytes pass from readFrom into a buffer for each
 * connection, takeRequest cuts whole requests from it, and answer writes the reply chosen from
 * queue, deferring handler or plain handler, in that order. The connection map is the shared
 * state: code that runs later looks its socket up again, because a disconnect erases the entry.
 */
#include "support/test_sync_server.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace veyra::test {

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonObject RecordedRequest::json() const { return QJsonDocument::fromJson(body).object(); }

ScriptedReply ScriptedReply::result(const QJsonValue& result)
{
    return json(200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("result"), result}});
}

ScriptedReply ScriptedReply::json(int status, const QJsonObject& body)
{
    return text(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

ScriptedReply ScriptedReply::text(int status, QByteArray body)
{
    return ScriptedReply{.status = status, .body = std::move(body)};
}

ScriptedReply ScriptedReply::ranged(const RecordedRequest& request, const QByteArray& content)
{
    const QByteArray range = request.header("range");
    const QByteArray total = QByteArray::number(content.size());
    // Other range forms, such as "bytes=0-99" or "bytes=-5", fall back to the full content with
    // 200.
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return text(200, content);
    bool isNumber = false;
    // The 7 is the six characters of "bytes=" plus the closing dash: "bytes=4-" has 8, so one is
    // left, "4". Ten bytes of content then give "bytes 4-9/10".
    const qint64 from = range.mid(6, range.size() - 7).toLongLong(&isNumber);
    if (!isNumber || from < 0)
        return text(200, content);
    // Empty content has no first byte, so even "bytes=0-" gets 416 here.
    if (from >= content.size()) {
        ScriptedReply refused = text(416, {});
        refused.headers = {{"Content-Range", "bytes */" + total}};
        return refused;
    }
    ScriptedReply partial = text(206, content.mid(from));
    partial.headers = {{"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                             + QByteArray::number(content.size() - 1) + '/' + total}};
    return partial;
}

TestSyncServer::TestSyncServer(const QString& hostName)
    : _hostName(hostName), _certificate(TestCertificate::selfSigned(hostName))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(_certificate.certificate);
    tls.setPrivateKey(_certificate.key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(tls);
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, &TestSyncServer::accept);
    if (!_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("test server: cannot listen");
}

TestSyncServer::~TestSyncServer()
{
    // The sockets can outlive the map during destruction, and their disconnected handler would
    // then erase from a map that is gone.
    for (auto& [socket, connection] : _connections)
        socket->disconnect(this);
}

void TestSyncServer::enqueue(ScriptedReply reply) { _queue.append(std::move(reply)); }

void TestSyncServer::setHandler(Handler handler) { _handler = std::move(handler); }

void TestSyncServer::setDeferringHandler(DeferringHandler handler) { _deferringHandler = std::move(handler); }

TestSyncServer::Responder TestSyncServer::responderFor(QSslSocket* socket)
{
    // Shared, because copies of the returned function must agree on whether the request has been
    // answered.
    auto answered = std::make_shared<bool>(false);
    return [this, guard = QPointer<QSslSocket>(socket), answered](const ScriptedReply& reply) {
        if (*answered || !guard)
            return;
        *answered = true;
        const auto found = _connections.find(guard.data());
        if (found == _connections.end())
            return;
        // Cleared before the answer, so that readFrom can go on with requests that gathered in the
        // buffer meanwhile.
        found->second.awaiting = false;
        answer(guard.data(), found->second, reply);
        readFrom(guard.data());
    };
}

void TestSyncServer::accept()
{
    while (_server.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(_server.nextPendingConnection());
        if (!socket)
            continue;
        // The entry must exist before the first readFrom, which ignores sockets missing from the
        // map.
        _connections[socket] = Connection{.index = ++_connectionCount};
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            _connections.erase(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // those.
        readFrom(socket);
    }
}

void TestSyncServer::readFrom(QSslSocket* socket)
{
    const auto found = _connections.find(socket);
    if (found == _connections.end())
        return;
    Connection& connection = found->second;
    connection.buffer += socket->readAll();
    // One read can bring several requests, so the loop runs until the buffer holds no whole one or
    // the connection stops taking them.
    while (!connection.finished && !connection.awaiting) {
        std::optional<RecordedRequest> request = takeRequest(connection);
        if (!request)
            return;
        _requests.append(*request);
        ScriptedReply reply;
        if (!_queue.isEmpty()) {
            reply = _queue.takeFirst();
        } else if (_deferringHandler) {
            // Set before the call, since the handler may answer at once. The responder then clears
            // it and reads on itself, which is why this loop returns.
            connection.awaiting = true;
            _deferringHandler(_requests.last(), responderFor(socket));
            return;
        } else if (_handler)
            reply = _handler(*request);
        else
            reply = ScriptedReply::text(500, "no scripted reply");
        answer(socket, connection, reply);
    }
}

std::optional<RecordedRequest> TestSyncServer::takeRequest(Connection& connection)
{
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    // Until the request is whole the buffer stays untouched, and the next readyRead tries again
    // from the start.
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    RecordedRequest request{.connection = connection.index};
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at the first colon keeps later ones in the value, as in "Host: localhost:443";
        // trimming removes the carriage return that the split at line feeds leaves.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    const qsizetype bodyStart = headEnd + 4;
    if (connection.buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = connection.buffer.mid(bodyStart, length);
    // Removes this request alone: a head ending at 50 with a length of 10 takes 64 bytes, and what
    // follows stays for the next round.
    connection.buffer.remove(0, bodyStart + length);
    return request;
}

void TestSyncServer::answer(QSslSocket* socket, Connection& connection, const ScriptedReply& reply)
{
    using Step = ScriptedReply::Step;
    using Framing = ScriptedReply::Framing;
    if (reply.replyDelay.count() > 0) {
        ScriptedReply later = reply;
        // Without this the copy would be delayed again on each call and never be sent.
        later.replyDelay = {};
        QTimer::singleShot(reply.replyDelay, socket, [this, socket, later] {
            const auto found = _connections.find(socket);
            if (found != _connections.end())
                answer(socket, found->second, later);
        });
        return;
    }
    if (reply.step == Step::stallBeforeReply) {
        connection.finished = true;
        return;
    }
    if (reply.step == Step::cutBeforeReply) {
        connection.finished = true;
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    switch (reply.framing) {
    case Framing::contentLength:
        // A declared length above the body's size leaves the client waiting for bytes that never
        // come.
        head += "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(reply.body.size())) + "\r\n";
        break;
    case Framing::chunked: head += "Transfer-Encoding: chunked\r\n"; break;
    case Framing::untilClose:
        head += "Connection: close\r\n";
        // The close marks the end of the body, so no further request can be answered here.
        connection.finished = true;
        break;
    }
    socket->write(head + "\r\n");
    if (reply.step == Step::stallAfterHeaders || reply.step == Step::cutAfterHeaders) {
        connection.finished = true;
        if (reply.step == Step::cutAfterHeaders)
            socket->disconnectFromHost();
        return;
    }
    QByteArray body = reply.body;
    if (reply.step == Step::cutInBody || reply.step == Step::stallInBody) {
        connection.finished = true;
        socket->write(body.left(reply.bodyBytesSent));
        if (reply.step == Step::cutInBody)
            socket->disconnectFromHost();
        return;
    }
    // The whole body goes as one chunk with its size in hexadecimal, 26 bytes as "1a". An empty
    // body sends the closing zero chunk alone, since a zero size already ends the message.
    if (reply.framing == Framing::chunked)
        body = (body.isEmpty() ? QByteArray() : QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n")
               + "0\r\n\r\n";
    const bool closeAfter = reply.framing == Framing::untilClose;
    auto sendBody = [socket, body, closeAfter] {
        socket->write(body);
        if (closeAfter)
            socket->disconnectFromHost();
    };
    // The socket is the timer's context, so a body still waiting is dropped when the socket is
    // destroyed.
    if (reply.bodyDelay.count() > 0)
        QTimer::singleShot(reply.bodyDelay, socket, sendBody);
    else
        sendBody();
}

} // namespace veyra::test

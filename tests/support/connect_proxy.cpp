/*
 * Accepts clients on a loopback port, waits for a complete CONNECT head, notes the target it
 * names, and then joins the client to the one local port given at construction. Signals drive all
 * of it, so the proxy's thread must run an event loop. Each upstream socket is a child of its
 * client and is deleted with it.
 */
#include "support/connect_proxy.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace veyra::test {

ConnectProxy::ConnectProxy(quint16 targetPort) : _targetPort(targetPort)
{
    connect(&_server, &QTcpServer::newConnection, this, &ConnectProxy::accept);
    // No port is given, so the system picks a free one, which proxy() reads back.
    if (!_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("connect proxy: cannot listen");
}

QNetworkProxy ConnectProxy::proxy() const
{
    return QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), _server.serverPort());
}

void ConnectProxy::accept()
{
    while (QTcpSocket* client = _server.nextPendingConnection()) {
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readConnect(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void ConnectProxy::readConnect(QTcpSocket* client)
{
    // Peeked, so an incomplete head stays buffered until more arrives. Only the head is then
    // consumed; bytes sent after it wait for the tunnel.
    const QByteArray head = client->peek(client->bytesAvailable());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    client->read(end + 4);
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.value(0) != "CONNECT") {
        client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    _targets.append(QString::fromLatin1(requestLine.value(1)));
    if (_hold)
        return;
    // With the client as context, the delayed call is dropped if the client is deleted during the
    // pause.
    if (_tunnelDelay.count() > 0)
        QTimer::singleShot(_tunnelDelay, client, [this, client] { openTunnel(client); });
    else
        openTunnel(client);
}

void ConnectProxy::openTunnel(QTcpSocket* client)
{
    auto* upstream = new QTcpSocket(client);
    auto established = std::make_shared<bool>(false);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, established] {
        *established = true;
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
        // Passes on what the client sent before the tunnel stood; no further readyRead would
        // announce those bytes.
        upstream->write(client->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    // Also raised when the target closes an open tunnel; the flag then keeps a status line out of
    // the tunnelled data.
    connect(upstream, &QTcpSocket::errorOccurred, client, [client, established, status = _refusedStatus] {
        // A tunnel that could not be opened is answered, as real proxies do.
        if (!*established)
            client->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
    });
    connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
    upstream->connectToHost(QHostAddress::LocalHost, _targetPort);
}

} // namespace veyra::test

#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QStringList>
#include <QHostAddress>
#include <QTcpServer>

#include <chrono>

class QTcpSocket;

namespace veyra::test {

// A loopback port that nothing listens on: a server there is stopped.
[[nodiscard]] inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // freed when the probe goes
}

// A minimal HTTP CONNECT proxy on the loopback interface that tunnels every CONNECT, whatever host
// it names, to one local port. Lets a client reach a loopback test server under a public-looking
// name without switching off its host guard.
class ConnectProxy : public QObject {
    Q_OBJECT
public:
    explicit ConnectProxy(quint16 targetPort);

    // The proxy setting for a client.
    [[nodiscard]] QNetworkProxy proxy() const;
    // While set, CONNECT requests are read but never answered, so clients hang while opening.
    void setHoldTunnels(bool hold) { _hold = hold; }
    // Tunnels open only after this pause, so clients spend that long opening.
    void setTunnelDelay(std::chrono::milliseconds delay) { _tunnelDelay = delay; }
    // The status line that answers a tunnel whose target refused it ("502 Bad Gateway" unless set).
    void setRefusedTunnelStatus(QByteArray status) { _refusedStatus = std::move(status); }
    // "host:port" of every CONNECT received.
    [[nodiscard]] const QStringList& targets() const { return _targets; }

private:
    void accept();
    void readConnect(QTcpSocket* client);
    void openTunnel(QTcpSocket* client);

    quint16 _targetPort;
    QTcpServer _server;
    bool _hold = false;
    std::chrono::milliseconds _tunnelDelay{0};
    QByteArray _refusedStatus = "502 Bad Gateway";
    QStringList _targets;
};

} // namespace veyra::test

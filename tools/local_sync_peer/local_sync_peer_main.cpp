// Runs the test peer as a local sync server until it is stopped, and tells how to point instances
// of the application at it. The application refuses servers on this machine, so the peer answers
// under a public-looking name behind a CONNECT proxy on loopback, which the instances reach through
// their https_proxy setting. The e-mail codes of sign-ups are printed instead of mailed.

#include "support/connect_proxy.h"
#include "support/test_sync_peer.h"
#include "support/test_sync_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int announcedPort = 8443; // any port: the proxy tunnels every CONNECT to the peer

QString randomAppKey()
{
    QString key;
    for (int i = 0; i < 48; ++i)
        key.append(QChar(u"0123456789abcdef"[QRandomGenerator::system()->bounded(16)]));
    return key;
}

// The settings an instance needs, as shell assignments.
QString settingsLine(const veyra::test::TestSyncServer& server, const veyra::test::ConnectProxy& proxy,
                     const QString& appKey)
{
    const QNetworkProxy tunnel = proxy.proxy();
    return u"https_proxy=http://%1:%2 VEYRA_SYNC_HOST=%3 VEYRA_SYNC_PORT=%4 VEYRA_SYNC_PIN=%5 VEYRA_APP_KEY=%6"_s
        .arg(tunnel.hostName())
        .arg(tunnel.port())
        .arg(server.hostName())
        .arg(announcedPort)
        .arg(server.pin(), appKey);
}

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// SIGINT and SIGTERM end the event loop, so the server closes its sockets on the way out.
int signalPipe[2];

void onSignal(int) { (void)!::write(signalPipe[1], "x", 1); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(u"Runs a local sync server for two instances of the application."_s);
    options.addHelpOption();
    const QCommandLineOption envFile(u"env-file"_s, u"Also write the settings to <file> as export lines."_s, u"file"_s);
    options.addOption(envFile);
    options.process(app);

    veyra::test::TestSyncServer server;
    veyra::test::ConnectProxy proxy(server.port());
    veyra::test::TestSyncPeer peer(server);
    peer.setCodeMailer(
        [](const QString& username, const QString& code) { say(u"e-mail code for %1: %2"_s.arg(username, code)); });
    const QString appKey = randomAppKey();
    const QString settings = settingsLine(server, proxy, appKey);

    if (options.isSet(envFile)) {
        QFile file(options.value(envFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            say(u"cannot write %1"_s.arg(file.fileName()));
            return 1;
        }
        QTextStream(&file) << u"export "_s << settings << u'\n';
    }

    say(u"Local sync server running; start each instance with its own data folders:"_s);
    for (const char16_t* who : {u"a", u"b"}) {
        const QString home = u"/tmp/veyra-"_s + QString::fromUtf16(who);
        say(u"  env %1 XDG_DATA_HOME=%2/data XDG_CONFIG_HOME=%2/config build/release/src/runner/veyra"_s.arg(settings,
                                                                                                             home));
    }
    say(u"The e-mail codes of sign-ups appear below. Ctrl+C stops the server."_s);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    return app.exec();
}

#include "sync/sync_installation.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Installation values given to the build (see src/sync/CMakeLists.txt).
#ifndef VEYRA_SYNC_HOST
#define VEYRA_SYNC_HOST ""
#endif
#ifndef VEYRA_SYNC_PORT
#define VEYRA_SYNC_PORT 8443
#endif
#ifndef VEYRA_SYNC_PIN
#define VEYRA_SYNC_PIN ""
#endif
#ifndef VEYRA_APP_KEY
#define VEYRA_APP_KEY ""
#endif

QString setting(const char* name, const char* builtIn)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString::fromUtf8(builtIn);
}

// The host as the URL layer spells it: lower case, international names in their ASCII form,
// numeric IPv4 spellings ("127.1", "0177.0.0.1", "2130706433") in dotted decimal, no brackets.
QString normalizedHost(const QString& host)
{
    QUrl url;
    url.setHost(host);
    return url.host();
}

bool isLocalIPv4(quint32 address)
{
    const quint32 first = address >> 24;
    return first == 0                    // "this network": 0.0.0.0 reaches the own machine
           || first == 127               // loopback
           || first == 10                // private
           || (address >> 20) == 0xAC1   // 172.16.0.0/12, private
           || (address >> 16) == 0xC0A8  // 192.168.0.0/16, private
           || (address >> 16) == 0xA9FE; // 169.254.0.0/16, link-local
}

bool isLocalAddress(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isLocalIPv4(address.toIPv4Address());
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return isLocalIPv4(v4);
    return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6) || address.isLinkLocal()
           || address.isUniqueLocalUnicast();
}

// A name whose last label is a number is an address spelling to the resolver, never a DNS name.
bool looksNumeric(const QString& host)
{
    static const QRegularExpression numericLabel(u"(^|\\.)(\\d+|0x[0-9a-f]*)$"_s);
    return numericLabel.match(host).hasMatch();
}

bool isUsableHost(QString host)
{
    if (host.endsWith(u'.'))
        host = normalizedHost(host.chopped(1));
    if (host.isEmpty() || host.endsWith(u'.'))
        return false;
    QHostAddress address;
    if (address.setAddress(host))
        return !isLocalAddress(address);
    if (looksNumeric(host))
        return false;
    return host != "localhost"_L1 && !host.endsWith(".localhost"_L1);
}

} // namespace

SyncInstallation SyncInstallation::fromBuildAndEnvironment()
{
    bool portOk = false;
    int port = setting("VEYRA_SYNC_PORT", QT_STRINGIFY(VEYRA_SYNC_PORT)).trimmed().toInt(&portOk);
    return SyncInstallation{
        .host = setting("VEYRA_SYNC_HOST", VEYRA_SYNC_HOST),
        .port = portOk ? port : 0,
        .pin = setting("VEYRA_SYNC_PIN", VEYRA_SYNC_PIN).trimmed().toLower(),
        .appKey = setting("VEYRA_APP_KEY", VEYRA_APP_KEY).trimmed(),
    };
}

std::optional<QUrl> actionUrl(const QString& host, int port)
{
    if (port < 1 || port > 65535)
        return std::nullopt;
    const QString trimmed = host.trimmed().toLower();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(trimmed);
    url.setPort(port);
    url.setPath(u"/api"_s);
    if (!url.isValid() || !isUsableHost(url.host()))
        return std::nullopt;
    return url;
}

} // namespace veyra

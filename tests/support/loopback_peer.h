#pragma once

#include "support/connect_proxy.h"
#include "support/test_sync_peer.h"
#include "support/test_sync_server.h"
#include "sync/sync_api.h"
#include "sync/updater.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace veyra::test {

// The sync peer on a loopback test server, with the shared clients (actions and package
// downloads) pointed at it through the proxy for the life of the object.
struct LoopbackPeer {
    static constexpr char appKey[] = "0123456789abcdef0123456789abcdef0123456789abcdef";

    // Generous by default: on a loaded machine a loopback reply can take seconds, and a limit that
    // fires then fails a test that is not about limits. A test of a limit names its own.
    static constexpr SyncLimits generousLimits{.connect = std::chrono::seconds(60),
                                               .request = std::chrono::seconds(60)};

    explicit LoopbackPeer(SyncLimits limits = generousLimits)
    {
        SyncApi::setInstallation(
            {.host = server.hostName(), .port = 8443, .pin = server.pin(), .appKey = QString::fromLatin1(appKey)});
        SyncApi::setLimits(limits);
        SyncApi::client().setProxy(proxy.proxy());
        Updater::client().setProxy(proxy.proxy());
    }
    ~LoopbackPeer()
    {
        SyncApi::client().clearConnectionCache();
        SyncApi::client().setProxy(QNetworkProxy::NoProxy);
        Updater::client().clearConnectionCache();
        Updater::client().setProxy(QNetworkProxy::NoProxy);
        SyncApi::setInstallation(SyncInstallation::fromBuildAndEnvironment());
        SyncApi::setLimits({});
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    TestSyncServer server;
    ConnectProxy proxy{server.port()};
    TestSyncPeer peer{server};
};

} // namespace veyra::test

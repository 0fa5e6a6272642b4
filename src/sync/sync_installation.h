#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace veyra {

// Where this installation's sync server lives and how it is recognised. These are set when the
// application is built (and may be overridden by the environment), never by the user.
struct SyncInstallation {
    QString host; // host name or address; empty when no server is configured
    int port = 8443;
    QString pin;    // SHA-256 of the server certificate's DER, 64 hexadecimal digits
    QString appKey; // sent in every request body; never logged

    // What every sign-in, sync and update check says without a host.
    static inline const QString notConfiguredText = QStringLiteral("尚未配置同步服务器");

    [[nodiscard]] bool configured() const { return !host.isEmpty(); }

    // The built-in values, each replaced by the environment variable of the same name when set:
    // VEYRA_SYNC_HOST, VEYRA_SYNC_PORT, VEYRA_SYNC_PIN, VEYRA_APP_KEY.
    [[nodiscard]] static SyncInstallation fromBuildAndEnvironment();
};

// The URL of the action endpoint on that host, or nothing when the host is unusable: empty,
// malformed, or naming this machine, a private network or a link-local address. The host is judged
// in the form the URL layer connects to, so numeric spellings such as "0x7f.1" or "[::ffff:10.0.0.1]"
// are caught as well.
[[nodiscard]] std::optional<QUrl> actionUrl(const QString& host, int port);

} // namespace veyra

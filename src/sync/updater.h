#pragma once

#include "sync/sync_exception.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace veyra {

// A package the server announced in its answer to "checkUpdate".
struct UpdatePackage {
    QString name;    // "file": the package's file name as the server gives it
    QString sha256;  // expected SHA-256 of the whole package, hexadecimal in either case
    qint64 size = 0; // the size the screens show, in megabytes (or bytes); 0 when not announced
    QString version; // "latest": the version the package installs

    [[nodiscard]] static UpdatePackage fromCheck(const QVariantMap& result);
};

// Time limits of a package download.
struct UpdaterLimits {
    std::chrono::milliseconds open{15'000};     // connection, proxy and TLS handshake
    std::chrono::milliseconds headers{600'000}; // until the status and headers arrive
    std::chrono::milliseconds stall{30'000};    // the longest pause between two chunks of the body
};

// Looks for updates on the sync server, downloads the announced package into the "updates"
// folder with resumption, checks its digest and hands only a checked package on. Packages come
// from "/apk/" on the sync server's host through a client with the same pinned-certificate rules
// as the actions.
class Updater {
public:
    // (bytes received, expected total, or the bytes received when the total is unknown)
    using ProgressCallback = std::function<void(qint64, qint64)>;

    // supportDir: the application-support folder; the packages live in its "updates" folder.
    explicit Updater(QString supportDir, UpdaterLimits limits = {});

    // The server's answer to "checkUpdate" for this version, or nothing when it is not an object.
    // Failures of the action reach the caller as they are.
    static QCoro::Task<std::optional<QVariantMap>> check(QString version);

    // Downloads the package, resuming a partial file of the same version, and gives the path of
    // the checked package. Fails with a SyncException: of kind network while the server cannot be
    // reached, else of kind other.
    QCoro::Task<QString> download(UpdatePackage package, ProgressCallback onProgress);

    // The path of the downloaded package when its digest is the expected one.
    [[nodiscard]] std::optional<QString> findVerifiedPackage(const QString& name, const QString& sha256) const;

    // Hands the package on (to the update screens, which open it) only after checking its digest
    // once more; false, and nothing handed on, when it is missing or does not match.
    bool handOff(const UpdatePackage& package, const std::function<void(const QString&)>& receiver) const;

    // Deletes every file of the update folder but the named package and the partial downloads;
    // errors are ignored.
    void cleanup(const QString& keepName) const;

    // A partial download of this package's version waits to be continued.
    [[nodiscard]] bool hasPartial(const UpdatePackage& package) const;
    // Deletes the partial downloads of every package but the named one (none: of all).
    void forgetPartials(const QString& keepName = {}) const;

    // The "updates" folder, created when missing.
    [[nodiscard]] QString updatesDir() const;

    // Asks a running download to stop after its next chunk; the update screens clear it before
    // they start one.
    void setDownloadCancelRequested(bool requested) { _cancelRequested = requested; }

    // The client of the downloads, created on first use and kept for the process.
    [[nodiscard]] static QNetworkAccessManager& client();

private:
    QString _supportDir;
    UpdaterLimits _limits;
    bool _cancelRequested = false;
};

} // namespace veyra

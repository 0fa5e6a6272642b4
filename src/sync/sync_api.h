#pragma once

#include "sync/sync_exception.h"
#include "sync/sync_installation.h"
#include "sync/sync_reply.h"

#include <QByteArrayList>
#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QSslCertificate;

namespace veyra {

// The parameters of one action, sent in this order after "appKey" and "action".
using SyncParams = QList<std::pair<QString, QJsonValue>>;

// A last parameter written beforehand and sent as it stands, so that a large value (a pushed
// snapshot) is neither parsed nor written again: JSON text, or plain text that needs no escape
// (base64), which goes between quotes.
struct WrittenParam {
    enum class Form { json, plainText };
    QString key;
    QByteArray bytes;
    Form form = Form::json;
};

// A request its sender may end before the server answers: the long poll that the server holds
// while nothing is new, which must not keep the device's next request waiting. Ending it fails
// the request as a cut connection would; ended() tells that failure from a real one.
class EndableRequest {
public:
    // Ends the request, now when it is in flight, else as soon as it is sent.
    void end();
    [[nodiscard]] bool ended() const { return _ended; }
    // Sent and not yet answered.
    [[nodiscard]] bool inFlight() const { return _reply && !_reply->isFinished(); }
    // The reply of the request once it is sent.
    void attach(QNetworkReply* reply);

private:
    void abortSoon();

    QPointer<QNetworkReply> _reply;
    bool _ended = false;
};

// The account's devices as the server lists them (each record its JSON object as it stands), or
// the failure that left them unknown.
struct DeviceList {
    std::optional<QList<QVariantMap>> devices;
    std::optional<SyncException> failure; // set exactly when the devices are not
};

// Time and size limits of every action.
struct SyncLimits {
    std::chrono::milliseconds connect{10'000};  // opening a connection, at most the request limit
    std::chrono::milliseconds request{12'000};  // each phase when the caller names no limit
    std::chrono::milliseconds bodyGrace{8'000}; // added to the request limit for reading the body
    qint64 maxReplyBytes = 48 * 1024 * 1024;
};

// The client of the sync server: every operation is one action, an HTTPS POST of a JSON body to
// "/api", over one shared client that trusts exactly the pinned certificate.
class SyncApi {
public:
    // Sends the action and gives the reply's "result" (null when it has none); fails with a
    // SyncException whose kind and transient flag tell the caller what to do.
    static QCoro::Task<QJsonValue> post(QString action, SyncParams params,
                                        std::optional<std::chrono::milliseconds> timeoutOverride = std::nullopt,
                                        std::optional<WrittenParam> written = std::nullopt);
    // The "sync" action, as post, its snapshots read where the reply's text was parsed. With an
    // endable request, its sender may end it early.
    static QCoro::Task<SyncReply> sync(SyncParams params,
                                       std::optional<std::chrono::milliseconds> timeoutOverride = std::nullopt,
                                       std::optional<WrittenParam> written = std::nullopt,
                                       std::shared_ptr<EndableRequest> endable = nullptr);

    // True for the messages of failures worth retrying whatever their flag says.
    [[nodiscard]] static bool isTransientMessage(const QString& message);
    // The rule of the sync engine: the flag, or a transient message.
    [[nodiscard]] static bool isTransient(const SyncException& failure);
    // True exactly when the certificate's SHA-256 equals the installation's pin; the comparison
    // takes the same time wherever the first difference is. A malformed pin matches nothing.
    [[nodiscard]] static bool pinMatch(const QSslCertificate& certificate);

    // The device operations never throw: a failure is written to the debug console and gives
    // no devices (with the failure, which the devices page tells) or false.
    static QCoro::Task<DeviceList> listDevices(QString token, QString device);
    static QCoro::Task<bool> dropDevice(QString token, QString device);
    static QCoro::Task<bool> renameDevice(QString token, QString device, QString name);

    // The body of an action in pieces to be sent one after the other: "appKey", "action", the
    // parameters in their order, then the written one, whose bytes are a piece of their own.
    [[nodiscard]] static QByteArrayList requestPieces(const QString& appKey, const QString& action,
                                                      const SyncParams& params,
                                                      std::optional<WrittenParam> written = std::nullopt);

    // The URL of a path on the configured server; fails as an action does when there is no
    // usable server.
    [[nodiscard]] static QUrl serverUrl(const QString& path);

    // The installation settings in force: the built-in ones until replaced.
    [[nodiscard]] static const SyncInstallation& installation();
    static void setInstallation(SyncInstallation installation);
    [[nodiscard]] static const SyncLimits& limits();
    static void setLimits(SyncLimits limits);
    // The shared client, created on first use and kept for the process.
    [[nodiscard]] static QNetworkAccessManager& client();
};

} // namespace veyra

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace veyra {

// Limits of one request to an outside service. Every phase has its own timer: Qt reports its own
// transfer timeout as a cancel, and a server that trickles bytes must not hold a caller forever.
struct FetchLimits {
    std::chrono::milliseconds open{10'000};    // connection, proxy and TLS handshake
    std::chrono::milliseconds headers{10'000}; // sending the request until the status and headers
    std::chrono::milliseconds body{20'000};    // reading the whole body after the headers
    qint64 maxBytes = 1024 * 1024;             // larger replies are refused, declared or not
    bool onlyStatus200 = false;                // any other status ends the request before its body
};

// How one request ended. The body is whole only when `failure` is none.
struct FetchResult {
    enum class Failure {
        none,
        timeout,   // a phase ran past its limit
        tooLarge,  // the declared or received size passed the limit
        status,    // another status than 200 while only 200 was accepted
        transport, // connection, TLS or protocol failure
    };

    Failure failure = Failure::none;
    int status = 0;
    QByteArray body;

    [[nodiscard]] bool ok() const { return failure == Failure::none; }
};

// Sends one request and collects its reply within the limits. Redirects are never followed (a 3xx
// comes back as its status) and compression is not asked for, so the size limit counts what really
// arrives. The certificate is checked the system's usual way. Never throws.
[[nodiscard]] QCoro::Task<FetchResult> boundedFetch(QNetworkAccessManager& client, QNetworkRequest request,
                                                    QByteArray method, QByteArray body, FetchLimits limits);

// Ends every request still in flight on the client, for an owner that is about to delete it: the
// client deletes its replies without finishing them, which would leave their callers suspended
// for good. Each caller resumes inside this call; one whose reply had not finished gets a timeout.
void endFetches(QNetworkAccessManager& client);

// A reply body as a JSON object: strict UTF-8 first, then JSON; none otherwise.
[[nodiscard]] std::optional<QJsonObject> strictJsonObject(const QByteArray& body);

} // namespace veyra

#pragma once

#include "sync/pinned_reply.h"

#include <QByteArray>

namespace veyra {

// Watches one action reply while it is in flight: the phase limits and the pin of every pinned
// reply, and the size of what arrives, which it keeps whole.
class ActionReply : public PinnedReply {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds open;    // connection, proxy and TLS handshake
        std::chrono::milliseconds headers; // sending the request until the status line and headers
        std::chrono::milliseconds body;    // reading the whole body after the headers
        qint64 maxBytes;
    };

    ActionReply(QNetworkReply* reply, Limits limits);

    // After the reply finished: the status and the whole body, handed over once, or the failure as
    // the caller sees it.
    struct Received {
        int status;
        QByteArray body;
    };
    [[nodiscard]] Received received();
    // Takes back a received body that nobody reads any more, so that the next large reply is
    // received into pages already in place.
    static void recycle(QByteArray body);

private:
    void headersArrived() override;
    void bodyArrived() override;

    qint64 _maxBytes;
    QByteArray _body;
};

} // namespace veyra

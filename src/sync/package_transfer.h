#pragma once

#include "sync/pinned_reply.h"

#include <QFile>

#include <functional>
#include <optional>

namespace veyra {

// Receives one package download into its partial file. The reply's status decides how: a 206
// whose range starts where the partial file ends is appended, a 200 starts the file again, a 416
// (the partial file already reaches the end) leaves it as it is. The total is the declared
// content length; never writes more than that, nor more than the announced size allows.
class PackageTransfer : public PinnedReply {
    Q_OBJECT
public:
    struct Plan {
        QString partialPath;
        qint64 resumeFrom = 0;    // the partial file's length, asked for with a "Range" header
        qint64 announcedSize = 0; // the check's "size", in megabytes or bytes; 0 when not announced
        std::function<void(qint64, qint64)> onProgress;
        std::function<bool()> cancelRequested;
    };
    struct Limits {
        std::chrono::milliseconds open;
        std::chrono::milliseconds headers;
        std::chrono::milliseconds stall;
    };

    PackageTransfer(QNetworkReply* reply, Limits limits, Plan plan);

    enum class Outcome {
        complete,     // the partial file holds the expected number of bytes, or all that came
        incomplete,   // fewer bytes than expected came
        cancelled,    // stopped on request after a chunk
        alreadyWhole, // the server has nothing past the partial file's end
    };
    // Once the reply finished; throws the failures.
    [[nodiscard]] Outcome outcome();

private:
    void headersArrived() override;
    void bodyArrived() override;
    [[nodiscard]] SyncException timedOut(Phase phase) const override;
    [[nodiscard]] SyncException transportFailure(Phase phase) const override;

    Plan _plan;
    QFile _partial;
    qint64 _received = 0;
    std::optional<qint64> _total;
    std::optional<qint64> _limit; // the most bytes the partial file may reach
    bool _alreadyWhole = false;
    bool _cancelled = false;
};

} // namespace veyra

#include "sync/package_transfer.h"

#include <QNetworkReply>
#include <QRegularExpression>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException downloadFailure(const QString& message) { return SyncException(message, SyncErrorKind::other); }

SyncException interrupted(const QString& reason) { return downloadFailure(u"下载中断："_s + reason); }

// The first byte of a "Content-Range: bytes FIRST-LAST/TOTAL" header, or nothing.
std::optional<qint64> rangeStart(const QByteArray& header)
{
    static const QRegularExpression form(u"^bytes\\s+(\\d+)-\\d+/(\\d+|\\*)$"_s);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    bool isNumber = false;
    const qint64 first = match.captured(1).toLongLong(&isNumber);
    return isNumber ? std::optional(first) : std::nullopt;
}

// The most bytes a package of the announced size can have. The check states the size for the
// screens, in megabytes (a figure far below the length) or in bytes, either perhaps rounded:
// the package is no longer than one megabyte more than the figure read as megabytes.
std::optional<qint64> sizeBound(qint64 announced)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (announced <= 0)
        return std::nullopt;
    if (announced >= std::numeric_limits<qint64>::max() / megabyte - 1)
        return std::numeric_limits<qint64>::max();
    return (announced + 1) * megabyte;
}

} // namespace

PackageTransfer::PackageTransfer(QNetworkReply* reply, Limits limits, Plan plan)
    : PinnedReply(reply,
                  {.open = limits.open, .headers = limits.headers, .body = limits.stall, .bodyLimitIsPause = true}),
      _plan(std::move(plan)), _partial(_plan.partialPath)
{
}

void PackageTransfer::headersArrived()
{
    const int status = reply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool resuming = _plan.resumeFrom > 0;
    if (resuming && status == 416) {
        _alreadyWhole = true;
        stop();
        return;
    }
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (resuming && status == 206) {
        // Bytes from anywhere else would be spliced into the wrong place.
        if (rangeStart(reply()->rawHeader("Content-Range")) != _plan.resumeFrom) {
            fail(downloadFailure(u"下载失败（206）"_s));
            return;
        }
        _received = _plan.resumeFrom;
        mode |= QIODevice::Append;
    } else if (status != 200) {
        fail(downloadFailure(u"下载失败（%1）"_s.arg(status)));
        return;
    } else {
        mode |= QIODevice::Truncate;
    }
    const qint64 declared = reply()->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared > 0)
        _total = declared + _received;
    const std::optional<qint64> bound = sizeBound(_plan.announcedSize);
    if (_total && bound && *_total > *bound) {
        fail(downloadFailure(u"更新包大小与公告不符，已放弃下载"_s));
        return;
    }
    _limit = _total ? _total : bound;
    if (!_partial.open(mode))
        fail(interrupted(_partial.errorString()));
}

void PackageTransfer::bodyArrived()
{
    if (!_partial.isOpen())
        return;
    QByteArray chunk = reply()->readAll();
    if (chunk.isEmpty())
        return;
    const bool pastTheEnd = _limit && _received + chunk.size() > *_limit;
    if (pastTheEnd)
        chunk.truncate(*_limit - _received);
    if (_partial.write(chunk) != chunk.size()) {
        fail(interrupted(_partial.errorString()));
        return;
    }
    _received += chunk.size();
    if (_plan.onProgress)
        _plan.onProgress(_received, _total.value_or(_received));
    if (pastTheEnd) {
        // The rest is not part of the package; its digest decides about what came.
        stop();
    } else if (_plan.cancelRequested && _plan.cancelRequested()) {
        _cancelled = true;
        stop();
    }
}

SyncException PackageTransfer::timedOut(Phase phase) const
{
    if (phase == Phase::readingBody)
        return downloadFailure(u"下载超时，网络停滞（进度已保存，可继续续传）"_s);
    return PinnedReply::timedOut(phase);
}

SyncException PackageTransfer::transportFailure(Phase phase) const
{
    if (phase == Phase::readingBody)
        return interrupted(reply()->errorString());
    return PinnedReply::transportFailure(phase);
}

PackageTransfer::Outcome PackageTransfer::outcome()
{
    try {
        (void)finish();
    } catch (...) {
        _partial.close();
        throw;
    }
    if (_partial.isOpen() && !_partial.flush()) {
        const QString reason = _partial.errorString();
        _partial.close();
        throw interrupted(reason);
    }
    _partial.close();
    if (_alreadyWhole)
        return Outcome::alreadyWhole;
    if (_cancelled)
        return Outcome::cancelled;
    return !_total || _received == *_total ? Outcome::complete : Outcome::incomplete;
}

} // namespace veyra

#include "sync/action_reply.h"

#include "data/json_tape.h"
#include "util/spare_byte_arrays.h"

#include <QNetworkReply>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException brokenReply() { return SyncException(u"服务返回异常"_s, SyncErrorKind::server); }

// The body of the last large reply: full replies come one at a time.
SpareByteArrays& spareBodies()
{
    static SpareByteArrays spare(std::size_t(4) << 20, 1);
    return spare;
}

} // namespace

ActionReply::ActionReply(QNetworkReply* reply, Limits limits)
    : PinnedReply(reply, {.open = limits.open, .headers = limits.headers, .body = limits.body}),
      _maxBytes(limits.maxBytes)
{
}

void ActionReply::headersArrived()
{
    const QVariant declared = reply()->header(QNetworkRequest::ContentLengthHeader);
    if (!declared.isValid())
        return;
    if (declared.toLongLong() > _maxBytes) {
        fail(brokenReply());
        return;
    }
    // Room for the whole body at once, so that it never moves while it grows, and for the parser
    // to read it where it lies.
    _body = spareBodies().take(qsizetype(declared.toLongLong()) + JsonTape::readAheadBytes);
}

void ActionReply::bodyArrived()
{
    // Bytes are counted as they arrive (the request asks for no compression), so a reply cannot
    // grow past the limit whatever length it declares. They are read straight into the body.
    const qint64 available = reply()->bytesAvailable();
    if (available <= 0)
        return;
    if (_body.size() + available > _maxBytes) {
        fail(brokenReply());
        return;
    }
    const qsizetype start = _body.size();
    _body.resize(start + qsizetype(available));
    const qint64 read = reply()->read(_body.data() + start, available);
    _body.resize(start + qsizetype(std::max<qint64>(read, 0)));
}

ActionReply::Received ActionReply::received()
{
    const int status = finish();
    return Received{status, std::move(_body)};
}

void ActionReply::recycle(QByteArray body) { spareBodies().give(std::move(body)); }

} // namespace veyra

#include "sync/action_reply.h"

#include <QNetworkReply>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException brokenReply() { return SyncException(u"服务返回异常"_s, SyncErrorKind::server); }

} // namespace

ActionReply::ActionReply(QNetworkReply* reply, Limits limits)
    : PinnedReply(reply, {.open = limits.open, .headers = limits.headers, .body = limits.body}),
      _maxBytes(limits.maxBytes)
{
}

void ActionReply::headersArrived()
{
    const QVariant declared = reply()->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > _maxBytes)
        fail(brokenReply());
}

void ActionReply::bodyArrived()
{
    // Bytes are counted as they arrive (the request asks for no compression), so a reply cannot
    // grow past the limit whatever length it declares.
    _body += reply()->readAll();
    if (_body.size() > _maxBytes)
        fail(brokenReply());
}

ActionReply::Received ActionReply::received()
{
    const int status = finish();
    return Received{status, _body};
}

} // namespace veyra

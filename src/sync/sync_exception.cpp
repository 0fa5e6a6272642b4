/*
 * Builds the shared error type and names its kinds for diagnostics.
 */
#include "sync/sync_exception.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

QString syncErrorKindName(SyncErrorKind kind)
{
    switch (kind) {
    case SyncErrorKind::network: return u"network"_s;
    case SyncErrorKind::server: return u"server"_s;
    case SyncErrorKind::auth: return u"auth"_s;
    case SyncErrorKind::parameter: return u"parameter"_s;
    case SyncErrorKind::other: break;
    }
    return u"other"_s;
}

// _utf8 is made from _message, so _message must stay declared first; what() points into _utf8 and
// is valid as long as the exception lives.
SyncException::SyncException(QString message, SyncErrorKind kind, bool transient)
    : _message(std::move(message)), _utf8(_message.toUtf8()), _kind(kind), _transient(transient)
{
}

} // namespace veyra

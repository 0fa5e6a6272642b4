/*
 * Plays the update side of the peer: offerUpdate stores the check result and package bytes,
 * checkUpdate returns that result, and packageDownload serves the bytes under the offered name,
 * whole or by range.
 */
#include "support/test_sync_peer.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

void TestSyncPeer::offerUpdate(const QJsonObject& checkResult, const QByteArray& package)
{
    _updateResult = checkResult;
    _package = package;
}

ScriptedReply TestSyncPeer::checkUpdate() const { return ScriptedReply::result(_updateResult); }

ScriptedReply TestSyncPeer::packageDownload(const RecordedRequest& request)
{
    const QString offered = _updateResult.value("file"_L1).toString();
    if (offered.isEmpty() || request.target != "/apk/" + offered.toUtf8())
        return ScriptedReply::text(404, "not found");
    _downloadRanges.append(request.header("Range"));
    ScriptedReply reply = ScriptedReply::ranged(request, _package);
    // The exchange disarms the cut, so one armed cut breaks one download and the retry runs to its
    // end.
    if (const std::optional<qint64> cut = std::exchange(_cutDownloadAfter, std::nullopt)) {
        reply.step = _stallDownload ? ScriptedReply::Step::stallInBody : ScriptedReply::Step::cutInBody;
        reply.bodyBytesSent = *cut;
    }
    return reply;
}

} // namespace veyra::test

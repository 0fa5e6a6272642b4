/*
 * Splits a sync result into two snapshots, kept as values inside a shared tape, and the remaining
 * members, kept as ordinary JSON. Both factories end in the same layout: fromJson() builds a tape
 * from the snapshots alone, runs it through fromTape(), then puts back the other members.
 */
#include "sync/sync_reply.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

constexpr auto serverSnapshotKey = "serverSnapshot"_L1;
constexpr auto deviceSnapshotsKey = "deviceSnapshots"_L1;

} // namespace

SyncReply SyncReply::fromTape(std::shared_ptr<const JsonTape> tape, TapeValue result)
{
    SyncReply reply;
    reply._isObject = result.isObject();
    const TapeObject members = result.toObject();
    for (auto member = members.begin(); member != members.end(); ++member) {
        const QString key = member.key();
        if (key == serverSnapshotKey)
            reply._serverSnapshot = member.value();
        else if (key == deviceSnapshotsKey)
            reply._deviceSnapshots = member.value();
        else
            reply._fields.insert(key, member.value().toJsonValue());
    }
    reply._tape = std::move(tape);
    return reply;
}

SyncReply SyncReply::fromJson(const QJsonValue& result)
{
    QJsonObject fields = result.toObject();
    QJsonObject snapshots;
    for (const QLatin1StringView key : {serverSnapshotKey, deviceSnapshotsKey}) {
        // take() also removes the snapshot from the fields, so it is not kept twice.
        if (fields.contains(key))
            snapshots.insert(key, fields.take(key));
    }
    // A snapshot the tape refuses even so (a lone surrogate in it) is left out: no key opens it.
    std::optional<JsonTape> tape = JsonTape::parse(QJsonDocument(snapshots).toJson(QJsonDocument::Compact));
    SyncReply reply;
    if (tape) {
        auto shared = std::make_shared<const JsonTape>(std::move(*tape));
        reply = fromTape(shared, shared->root());
    }
    // fromTape() saw only the rebuilt snapshots object, whose root is an object even when the
    // result was not; the flag and the fields must come from the result itself.
    reply._isObject = result.isObject();
    reply._fields = std::move(fields);
    return reply;
}

} // namespace veyra

// What a full sync reply brings from the partner: the partner's shared snapshot with its
// completion events and co-edits, the comments and messages of both partners with their events,
// and the paging of older messages.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "data/app_store.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

std::optional<qint64> integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

QString textOr(const QJsonValue& value, const QString& fallback = {})
{
    return value.isString() ? value.toString() : fallback;
}

// The shared part of a partner snapshot, the couple key that opened it, and whether the part
// names the partner as the account that sealed it.
struct OpenedSnapshot {
    QJsonObject shared;
    QString key;
    bool authorBound = false;
};

// Whether the snapshot's private part holds an envelope the own keys open: the own account's.
bool sealedByOwnAccount(const QJsonObject& snapshot, const QStringList& ownRing)
{
    const QJsonValue digest = snapshot.value("priv"_L1).toObject().value("sharedDigestEnc"_L1);
    if (!digest.isString())
        return false;
    return std::any_of(ownRing.cbegin(), ownRing.cend(), [&](const QString& key) {
        return bool(JournalCrypto::decryptWithBase64(key, digest.toString()));
    });
}

// Only a sealed version-2 snapshot that a key of the partner ring opens can be the partner's: the
// server holds no agreed key, so it can neither forge nor alter one. The partner holds that key
// as well as this device, so a part sealed by this very account, served back, opens too: the name
// sealed inside tells them apart, and for a part of a device that writes none, the own private
// part does.
// `sealedElsewhere` tells a sealed part that no key here opens, as a partner that moved on to a
// key this device lacks sends it, from one that is refused.
std::optional<OpenedSnapshot> openPartnerSnapshot(const QJsonObject& wrapper, const QStringList& partnerRing,
                                                  const QStringList& ownRing, const QString& partnerId,
                                                  bool* sealedElsewhere)
{
    *sealedElsewhere = false;
    const QJsonObject snapshot = wrapper.value("data"_L1).isObject() ? wrapper.value("data"_L1).toObject() : wrapper;
    if (snapshot.value("v"_L1) != QJsonValue(SnapshotCodec::version))
        return std::nullopt;
    if (snapshot.value("shared_enc"_L1) != QJsonValue(true)) {
        qCDebug(lcSync) << "v2 snapshot without shared_enc, ignored";
        return std::nullopt;
    }
    const QJsonValue envelope = snapshot.value("shared"_L1);
    if (!envelope.isString())
        return std::nullopt;
    for (const QString& key : partnerRing) {
        CryptoResult<QString> plain = JournalCrypto::decryptWithBase64(key, envelope.toString());
        if (!plain)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(plain.value().toUtf8());
        if (!document.isObject())
            return std::nullopt;
        QJsonObject shared = document.object();
        const QJsonValue sealedBy = shared.take(SnapshotCodec::sealedByMember);
        if (sealedBy.isString() ? sealedBy.toString() != partnerId : sealedByOwnAccount(snapshot, ownRing)) {
            qCDebug(lcSync) << "partner snapshot sealed by another account, ignored";
            return std::nullopt;
        }
        return OpenedSnapshot{std::move(shared), key, sealedBy.isString()};
    }
    *sealedElsewhere = true;
    return std::nullopt;
}

// The shared journal entries join the document's journal, as on the partner's device.
QJsonObject withSharedJournal(QJsonObject shared)
{
    const QJsonValue sharedJournal = shared.take("sharedJournal"_L1);
    if (sharedJournal.isObject() && !sharedJournal.toObject().isEmpty()) {
        QJsonObject journal = shared.value("journal"_L1).toObject();
        const QJsonObject entries = sharedJournal.toObject();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            journal.insert(entry.key(), entry.value());
        shared.insert("journal"_L1, journal);
    }
    return shared;
}

bool newlyDone(const PlanTask& now, const PlanTask& before)
{
    if (!now.repeats())
        return now.done && !before.done;
    return std::any_of(now.doneDates.begin(), now.doneDates.end(),
                       [&](const QString& day) { return !before.doneDates.contains(day); });
}

CoupleEvent commentEvent(const QString& partnerName, const CoupleComment& comment)
{
    const QString label = commentTargetLabel(comment.targetKind);
    const QString key = u"cmt:"_s + comment.id;
    if (comment.kind == "emoji"_L1) {
        return {.title = partnerName + u" "_s + reactionVerb(comment.emoji.value_or(QString())) + u"了你的"_s + label,
                .body = u"点击查看"_s,
                .isMessage = true,
                .key = key};
    }
    return {.title = partnerName + u" 评价了你的"_s + label,
            .body = comment.text.isEmpty() ? u"点击查看"_s : comment.text,
            .isMessage = true,
            .key = key};
}

// A malformed record fails the whole reply: the cycle reports it and the next one starts over.
[[noreturn]] void malformed(const char* what)
{
    throw std::runtime_error(std::string("malformed ") + what + " in sync reply");
}

template <typename T>
QSet<QString> idsOf(const QList<T>& records)
{
    QSet<QString> ids;
    ids.reserve(records.size());
    for (const T& record : records)
        ids.insert(record.id);
    return ids;
}

// The messages or comments of a reply as this device takes them in, with the ids that raise no
// event.
template <typename Record>
struct Taken {
    QList<Record> records;
    QSet<QString> quiet;
};

// Every sending seals anew, so a record carrying the seal or the sealed-text nonce of an earlier
// one (held or served just before it) is that record served again: it is left out and the first
// stays where it is. A held record the server serves in a form that no longer opens (its key
// retired, its text swapped) stays as it was taken in.
template <typename Record, typename Open>
Taken<Record> takeRecords(const QJsonArray& served, const QList<Record>& held, Open open, const char* what)
{
    QHash<QString, const Record*> heldById;
    QHash<QString, QString> proofOwners; // seal or nonce to the id of the record that came with it
    const auto proofsOf = [](const Record& record) {
        QStringList proofs;
        for (const QString& proof : {u"seal:"_s + record.authorSeal, u"nonce:"_s + record.sealNonce}) {
            if (!proof.endsWith(u':'))
                proofs.append(proof);
        }
        return proofs;
    };
    for (const Record& record : held) {
        heldById.insert(record.id, &record);
        for (const QString& proof : proofsOf(record))
            proofOwners.insert(proof, record.id);
    }
    Taken<Record> taken;
    for (const QJsonValue& element : served) {
        if (!element.isObject())
            continue;
        const std::optional<SyncService::OpenedRecord> opened = open(element.toObject());
        if (!opened)
            continue;
        std::optional<Record> record = Record::fromJson(opened->json);
        if (!record)
            malformed(what);
        const QStringList proofs = proofsOf(*record);
        const auto repeated = std::find_if(proofs.cbegin(), proofs.cend(), [&](const QString& proof) {
            return proofOwners.value(proof, record->id) != record->id;
        });
        if (repeated != proofs.cend()) {
            qCDebug(lcSync).noquote() << u"record %1 repeats the seal of %2, dropped"_s.arg(
                record->id, proofOwners.value(*repeated));
            continue;
        }
        for (const QString& proof : proofs)
            proofOwners.insert(proof, record->id);
        const Record* before = heldById.value(record->id);
        if (before && SyncService::_isUnopenedText(record->text) && !SyncService::_isUnopenedText(before->text)) {
            taken.quiet.insert(record->id);
            taken.records.append(*before);
            continue;
        }
        if (opened->quiet)
            taken.quiet.insert(record->id);
        taken.records.append(std::move(*record));
    }
    return taken;
}

} // namespace

QCoro::Task<std::optional<QList<CoupleEvent>>>
SyncService::_applyPartnerPart(QJsonObject reply, std::optional<QString> partnerId, bool firstApply)
{
    const SessionGuard session(*this);
    QList<CoupleEvent> events;

    // The partner's snapshot.
    if (status == CoupleStatus::bound && partnerId && reply.value("partnerSnapshot"_L1).isObject()) {
        const QJsonObject wrapper = reply.value("partnerSnapshot"_L1).toObject();
        const QJsonValue updatedValue = wrapper.value("updatedAt"_L1);
        const std::optional<qint64> updatedAt = updatedValue.isUndefined() ? 0 : integerOf(updatedValue);
        if (!updatedAt)
            malformed("partner snapshot time");
        bool sealedElsewhere = false;
        const auto open = [&] {
            return openPartnerSnapshot(wrapper, _partnerRing(), _snapshotKeys().ownRing(), *partnerId,
                                       &sealedElsewhere);
        };
        std::optional<OpenedSnapshot> opened = open();
        // Without any couple key, the partner may still seal with the key of the bind code.
        if (!opened && coupleKey.isEmpty()) {
            co_await _deriveCoupleKey();
            if (session.stale())
                co_return std::nullopt;
            opened = open();
        }
        // Once the partner's part names its author, one that does not is a downgrade.
        if (opened && !opened->authorBound && partner && partner->namesAuthor) {
            qCDebug(lcSync) << "partner snapshot without its author after one with it, ignored";
            opened.reset();
        }
        if (opened)
            _notePartnerKey(opened->key);
        if (opened) {
            // Only a part that names the partner, opened with the agreed key, is the partner's
            // proven word; another tells nothing, and is shown marked unless the pairing that
            // sent it under the bind-code key is still under way (partnerUnverified).
            const bool bindKeyOpened = _isBindKey(opened->key);
            const bool verified = opened->authorBound && !bindKeyOpened;
            // An older snapshot the server hands back must not move the shared key either.
            if (_applyPartnerSnapshot(std::move(opened->shared), *updatedAt, *partnerId, verified, bindKeyOpened, reply,
                                      events)) {
                co_await _mirrorPeerSharedKid(wrapper, opened->key);
                if (session.stale())
                    co_return std::nullopt;
            }
        } else if (sealedElsewhere && partner && *updatedAt > partner->updatedAt && partner->verified) {
            // The partner's newer part does not open here: what is shown is behind it, and says so.
            qCDebug(lcSync) << "partner snapshot undecryptable, current view marked";
            partner->verified = false;
        } else {
            qCDebug(lcSync) << "partner snapshot undecryptable, keep current view";
        }
    }

    // Comments: only the two partners' own, the texts opened with the couple keys only.
    const QSet<QString> knownComments = idsOf(comments);
    const auto fromCouple = [this](const QString& author) {
        return (accountId && author == *accountId) || (partnerAccountId && author == *partnerAccountId);
    };
    Taken<CoupleComment> incomingComments = takeRecords(
        reply.value("comments"_L1).toArray(), comments,
        [this](QJsonObject record) { return _openedComment(std::move(record)); }, "comment");
    incomingComments.records.removeIf([&](const CoupleComment& comment) { return !fromCouple(comment.byAccountId); });
    if (!firstApply && partnerAccountId && accountId) {
        for (const CoupleComment& comment : std::as_const(incomingComments.records)) {
            if (!knownComments.contains(comment.id) && !incomingComments.quiet.contains(comment.id)
                && comment.byAccountId == *partnerAccountId && comment.targetOwnerAccountId == *accountId)
                events.append(commentEvent(partnerName, comment));
        }
    }
    const QSet<QString> incomingCommentIds = idsOf(incomingComments.records);
    QList<CoupleComment> mergedComments = incomingComments.records;
    for (const CoupleComment& comment : std::as_const(comments)) {
        if (!incomingCommentIds.contains(comment.id) && fromCouple(comment.byAccountId))
            mergedComments.append(comment);
    }
    std::stable_sort(mergedComments.begin(), mergedComments.end(),
                     [](const CoupleComment& a, const CoupleComment& b) { return a.createdAt > b.createdAt; });
    if (mergedComments.size() > maxComments)
        mergedComments.resize(maxComments);
    comments = std::move(mergedComments);

    // Messages: the two partners' and the room's own notices; nobody else writes on this board.
    const auto fromRoom
        = [&](const CoupleMessage& message) { return message.isSystem() || fromCouple(message.byAccountId); };
    const QSet<QString> knownMessages = idsOf(messages);
    Taken<CoupleMessage> incomingMessages = takeRecords(
        reply.value("messages"_L1).toArray(), messages,
        [this](QJsonObject record) { return _openedMessage(std::move(record)); }, "message");
    incomingMessages.records.removeIf([&](const CoupleMessage& message) { return !fromRoom(message); });
    if (!firstApply) {
        for (const CoupleMessage& message : std::as_const(incomingMessages.records)) {
            if (knownMessages.contains(message.id) || incomingMessages.quiet.contains(message.id)
                || (accountId && message.byAccountId == *accountId))
                continue;
            if (message.isSystem()) {
                // The server writes the room's notices, whatever they say: told as its, not the partner's.
                events.append({.title = u"服务器通知"_s,
                               .body = message.text,
                               .isMessage = false,
                               .key = u"sys:"_s + message.id});
            } else if (partnerAccountId && message.byAccountId == *partnerAccountId) {
                events.append(
                    {.title = partnerName, .body = message.text, .isMessage = true, .key = u"msg:"_s + message.id});
                ++unreadMessages;
            }
        }
    }
    const QSet<QString> incomingMessageIds = idsOf(incomingMessages.records);
    QList<CoupleMessage> mergedMessages = incomingMessages.records;
    for (const CoupleMessage& message : std::as_const(messages)) {
        if (!incomingMessageIds.contains(message.id) && !message.isSystem() && fromRoom(message))
            mergedMessages.append(message);
    }
    std::stable_sort(mergedMessages.begin(), mergedMessages.end(),
                     [](const CoupleMessage& a, const CoupleMessage& b) { return a.createdAt < b.createdAt; });
    if (mergedMessages.size() > maxMessages)
        mergedMessages.remove(0, mergedMessages.size() - maxMessages);
    messages = std::move(mergedMessages);

    // Truncation and the pages of older messages and comments.
    _messagesTruncated = reply.value("truncated"_L1) == QJsonValue(true);
    _snapshotsTruncated = reply.value("snapshotsTruncated"_L1) == QJsonValue(true);
    if (_snapshotsTruncated)
        _scheduleSnapshotRefetch();
    const auto resetCursor = [this] {
        _olderBeforeAt = 0;
        _olderBeforeId.clear();
    };
    if (!_messagesTruncated) {
        resetCursor();
        _olderPages = 0;
        co_return events;
    }
    qint64 cursorAt = 0;
    QString cursorId;
    if (const std::optional<qint64> at = integerOf(reply.value("oldestMessageAt"_L1)); at && *at >= 1) {
        cursorAt = *at;
        cursorId = textOr(reply.value("oldestMessageId"_L1));
    }
    if (const std::optional<qint64> at = integerOf(reply.value("oldestCommentAt"_L1)); at && *at > 0) {
        const QString id = textOr(reply.value("oldestCommentId"_L1));
        if (cursorAt == 0 || _compareCursorKeys(*at, id, cursorAt, cursorId) < 0) {
            cursorAt = *at;
            cursorId = id;
        }
    }
    const bool repeated = cursorAt == _olderBeforeAt && cursorId == _olderBeforeId;
    if (cursorAt < 1 || repeated || _olderPages >= maxOlderPages) {
        resetCursor();
        co_return events;
    }
    _olderBeforeAt = cursorAt;
    _olderBeforeId = cursorId;
    ++_olderPages;
    QTimer::singleShot(intervals.olderPageGap, this, [this] {
        if (!_disposed && isLoggedIn())
            (void)syncNow(false);
    });
    co_return events;
}

bool SyncService::_applyPartnerSnapshot(QJsonObject shared, qint64 updatedAt, const QString& partnerId, bool verified,
                                        bool bindKeyOpened, const QJsonObject& reply, QList<CoupleEvent>& events)
{
    shared = withSharedJournal(std::move(shared));
    std::optional<AppData> document = AppData::fromJson(shared);
    if (!document)
        malformed("partner snapshot");
    const qint64 sealedAt = SnapshotCodec::sealedTime(shared, *document);
    PartnerData candidate{.accountId = partnerId,
                          .name = textOr(reply.value("partnerName"_L1), partnerName),
                          .data = std::move(*document),
                          .updatedAt = updatedAt,
                          .sealedAt = sealedAt,
                          .verified = verified,
                          .namesAuthor = verified || (partner && partner->namesAuthor),
                          .bindKeyOpened = bindKeyOpened};
    const bool older = partner && sealedAt < partner->sealedAt;
    if (!partner || partner->sealedAt < sealedAt) {
        if (partner && verified) {
            for (const PlanTask& task : candidate.data.tasks) {
                const auto before = std::find_if(partner->data.tasks.cbegin(), partner->data.tasks.cend(),
                                                 [&](const PlanTask& old) { return old.id == task.id; });
                if (before != partner->data.tasks.cend() && newlyDone(task, *before))
                    events.append(
                        {.title = partnerName + u" 完成了一项"_s, .body = u"「"_s + task.title + u"」已打勾完成"_s});
            }
        }
        partner = candidate;
    }
    if (partner->name != partnerName)
        partnerName = partner->name;
    // The owner's lists already hold what a newer snapshot said; an older one would undo it.
    if (older)
        return false;
    if (!candidate.data.coedits.isEmpty() && _store.applyCoEdits(candidate.data.coedits)) {
        dirty = true;
        (void)syncNow(true);
        return true;
    }
    _store.pruneCoEdits(candidate.data);
    return true;
}

QCoro::Task<void> SyncService::_mirrorPeerSharedKid(QJsonObject wrapper, QString openedWith)
{
    const QJsonObject snapshot = wrapper.value("data"_L1).isObject() ? wrapper.value("data"_L1).toObject() : wrapper;
    const QJsonValue named = snapshot.value("shared_kid"_L1);
    if (!named.isString() || named.toString().isEmpty())
        co_return;
    const QString kid = named.toString();
    // The id travels in the clear; only the key that really sealed the snapshot counts.
    if (kid != coupleKid(openedWith)) {
        qCDebug(lcSync) << "partner snapshot names another key than it is sealed with, ignored";
        co_return;
    }
    // Which key to seal with next is decided only by keys the pinned identity vouched for.
    co_await _followPeerKey(openedWith);
}

void SyncService::_scheduleSnapshotRefetch()
{
    if (_disposed || _refetchScheduled)
        return;
    _refetchScheduled = true;
    QTimer::singleShot(intervals.snapshotRefetchDelay, this, [this] {
        _refetchScheduled = false;
        if (!_disposed && isLoggedIn() && !_busy)
            (void)syncNow(false);
    });
}

bool SyncService::_isCanonicalCursorNumber(const QString& id)
{
    if (id.isEmpty() || (id.size() > 1 && id.front() == u'0'))
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int SyncService::_compareCursorIds(const QString& a, const QString& b)
{
    if (_isCanonicalCursorNumber(a) && _isCanonicalCursorNumber(b)) {
        bool okA = false;
        bool okB = false;
        const qint64 numberA = a.toLongLong(&okA);
        const qint64 numberB = b.toLongLong(&okB);
        if (okA && okB && numberA != numberB)
            return numberA < numberB ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b); // code unit order
    return (order > 0) - (order < 0);
}

int SyncService::_compareCursorKeys(qint64 atA, const QString& idA, qint64 atB, const QString& idB)
{
    if (atA != atB)
        return atA < atB ? -1 : 1;
    return _compareCursorIds(idA, idB);
}

} // namespace veyra

// Who wrote what the board and the comments show: the texts of messages and comments opened with
// the couple keys, each record's author seal checked, and the bind-code key, which the server can
// compute, kept from speaking for the partner once the agreed key is in use.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "sync/author_mark.h"
#include "sync/couple_pairing.h"
#include "util/clock.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Base64 of at least a nonce, one byte and a tag: what a sealed text looks like on the wire.
bool looksSealed(const QString& text)
{
    constexpr qsizetype smallestEnvelopeBytes = 12 + 1 + 16;
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() >= smallestEnvelopeBytes;
}

// Where a record keeps the nonce of its sealed text, as base64 (the envelope's first 12 bytes).
constexpr QLatin1StringView nonceMember{"sealNonce"};
constexpr qsizetype nonceChars = 16;

QString authorOf(const QJsonObject& record)
{
    const QJsonValue author = record.value("byAccountId"_L1);
    return author.isString() ? author.toString() : record.value("byUid"_L1).toString();
}

} // namespace

bool SyncService::pairingSecured() const
{
    return status == CoupleStatus::bound && coupleKeyVer == 2 && !coupleKey.isEmpty() && !_isBindKey(coupleKey)
           && !peerIdentityPub.isEmpty() && !identityKeyChanged;
}

bool SyncService::partnerUnverified() const
{
    if (!partner || partner->verified)
        return false;
    const bool pairingUnderWay = partner->bindKeyOpened && bindKeyRetiredAt == 0 && !identityKeyChanged;
    return !pairingUnderWay;
}

bool SyncService::_isBindKey(const QString& key) const { return !bindKeyKid.isEmpty() && coupleKid(key) == bindKeyKid; }

void SyncService::_notePartnerKey(const QString& key)
{
    if (bindKeyRetiredAt == 0 && !bindKeyKid.isEmpty() && pairingSecured() && key == coupleKey)
        bindKeyRetiredAt = Clock::current().nowMs();
}

QStringList SyncService::_partnerRing() const
{
    QStringList ring = _snapshotKeys().coupleRing();
    if (bindKeyRetiredAt > 0)
        ring.removeIf([this](const QString& key) { return _isBindKey(key); });
    return ring;
}

std::optional<SyncService::OpenedRecord> SyncService::_openedRecord(AuthorSeal::Kind kind, QJsonObject record)
{
    const QString author = authorOf(record);
    const QStringList ring = _partnerRing();
    const bool keysAwaited = _accountKeysAwaited();
    const QString id = record.value("id"_L1).toString();
    const QString pendingKey = (kind == AuthorSeal::Kind::message ? u"m:"_s : u"c:"_s) + id;
    const QJsonObject asServed = record;
    record.remove(nonceMember); // this device's own note, whatever the server says

    // The author seal, which only a server that keeps the devices' own members hands on, covers
    // the fields as sent, so it is checked before any text is opened.
    QString sealKey;
    const QJsonValue seal = record.value(AuthorSeal::member);
    const bool sealed = seal.isString() && !seal.toString().isEmpty();
    if (sealed) {
        for (const QString& key : ring) {
            if (AuthorSeal::matches(kind, record, author, seal.toString(), key)) {
                sealKey = key;
                break;
            }
        }
    } else {
        record.remove(AuthorSeal::member);
    }
    // A seal that no key here matches: the record is not its sender's, unless this device still
    // waits for the keys that would tell.
    if (sealed && sealKey.isEmpty() && !keysAwaited) {
        qCDebug(lcSync).noquote() << u"record %1 does not match its author seal, dropped"_s.arg(id);
        return std::nullopt;
    }
    const bool sealProven = !sealKey.isEmpty() && !_isBindKey(sealKey);
    if (sealProven)
        _sealsKeptFor.insert(author);

    // The sealed texts: opened, and read for the mark their sender put in each.
    const QJsonObject served = record;
    bool byKeyHolder = false; // a text sealed under the agreed key: the server could not have made it
    QString agreedKey = sealProven ? sealKey : QString(); // the key other than the bind-code key that opened it
    bool bindKeyText = false;
    bool markBroken = false;
    bool unopened = false; // a sealed text that no key here opens
    std::optional<qint64> markedAt;
    for (const QLatin1StringView member : {"text"_L1, "displayTitle"_L1}) {
        if (kind == AuthorSeal::Kind::message && member != "text"_L1)
            break;
        const QString text = served.value(member).toString();
        if (text.isEmpty())
            continue;
        const bool shown = member == "text"_L1;
        if (const std::optional<CouplePairing::Opened> opened = CouplePairing::openWithRing(text, ring)) {
            if (shown)
                record.insert(member, opened->plaintext);
            if (!record.contains(nonceMember))
                record.insert(nonceMember, text.left(nonceChars));
            if (_isBindKey(opened->key)) {
                bindKeyText = true;
                continue;
            }
            byKeyHolder = true;
            agreedKey = opened->key;
            const AuthorMark::Reading reading
                = AuthorMark::read(opened->key, text, opened->plaintext,
                                   {.kind = kind, .member = member, .author = author, .record = served});
            markBroken = markBroken || reading.verdict == AuthorMark::Verdict::broken;
            if (reading.verdict == AuthorMark::Verdict::proven)
                markedAt = reading.sentAtMs;
        } else if (served.value("enc"_L1) == QJsonValue(true) || looksSealed(text)) {
            unopened = true;
            // A ciphertext is never shown as if it were what the partner wrote.
            if (shown)
                record.insert(member, keysAwaited ? keyPendingMessageText : undecryptableMessageText);
        }
        // A plain text could be anybody's, the server's included.
    }

    // Only a seal or a mark under the agreed key proves the author: the bind-code key is the
    // server's too. Without proof a record is marked only where something speaks against it: a
    // mark that does not fit, nothing the server could not have written, the own name (every
    // device of the account marks what it sends), or no seal from an author whose seals the server
    // has been seen to keep. A partner device that speaks only the protocol marks nothing and is
    // taken at its word. A device still waiting for the account's couple key cannot weigh what it
    // cannot open: that is no evidence against anyone; such a record waits, unread and quiet.
    const bool awaitsKey = unopened && keysAwaited;
    const bool verified = (sealProven || markedAt) && !markBroken && !bindKeyText;
    const bool own = accountId && author == *accountId;
    const bool againstIt = markBroken || bindKeyText || (!awaitsKey && (!byKeyHolder || own))
                           || (!sealed && _sealsKeptFor.contains(author));
    const bool unverified = !verified && againstIt;
    record.insert("unverified"_L1, unverified);
    // The partner's proven word under the agreed key shows the partner on it as a snapshot would:
    // a partner whose snapshots do not go out (held on its device) still ends the pairing.
    if (verified && partnerAccountId && author == *partnerAccountId)
        _notePartnerKey(agreedKey);
    // Kept as served, to be opened again under the next keys.
    if (unopened) {
        _keyPending.insert(pendingKey, asServed);
        _keyPendingRing = ring;
    } else {
        _keyPending.remove(pendingKey);
    }
    bool quiet = unverified || awaitsKey;
    if (verified) {
        // The author's own sending time places a record served again later where it was written,
        // and keeps it from being told as new.
        const QJsonValue sealedAt = record.value(AuthorSeal::sentAtMember);
        const std::optional<qint64> sentAt = sealProven && sealedAt.isDouble() ? sealedAt.toInteger() : markedAt;
        const qint64 createdAt = record.value("createdAt"_L1).toInteger();
        if (sentAt && std::abs(createdAt - *sentAt) > sentAtToleranceMs) {
            qCDebug(lcSync).noquote() << u"record %1 served at another time than sent, placed when sent"_s.arg(id);
            record.insert("createdAt"_L1, *sentAt);
            quiet = true;
        }
    }
    return OpenedRecord{.json = std::move(record), .quiet = quiet};
}

std::optional<SyncService::OpenedRecord> SyncService::_openedMessage(QJsonObject message)
{
    const QString kind = message.value("kind"_L1).toString();
    if (kind == "deleted"_L1 || kind == "system"_L1 || authorOf(message) == "system"_L1) {
        message.remove("unverified"_L1);
        // A recall carries no words of the partner: nothing to tell, whoever wrote it.
        return OpenedRecord{.json = std::move(message), .quiet = kind == "deleted"_L1};
    }
    return _openedRecord(AuthorSeal::Kind::message, std::move(message));
}

std::optional<SyncService::OpenedRecord> SyncService::_openedComment(QJsonObject comment)
{
    return _openedRecord(AuthorSeal::Kind::comment, std::move(comment));
}

namespace {

// Opens again, in place, each record kept as served because no key opened it; one whose seal does
// not match under the new keys is not its sender's and goes. True when any changed.
template <typename Record, typename Open>
bool openPending(QList<Record>& records, const QHash<QString, QJsonObject>& pending, const QString& prefix, Open open)
{
    bool changed = false;
    for (qsizetype i = 0; i < records.size();) {
        const QJsonObject served = pending.value(prefix + records.at(i).id);
        if (served.isEmpty()) {
            ++i;
            continue;
        }
        const std::optional<SyncService::OpenedRecord> opened = open(served);
        std::optional<Record> record = opened ? Record::fromJson(opened->json) : std::nullopt;
        // A held record the server served again in a form that does not open stays as it was.
        if (record && SyncService::_isUnopenedText(record->text) && !SyncService::_isUnopenedText(records.at(i).text)) {
            ++i;
            continue;
        }
        changed = changed || record != records.at(i);
        if (record)
            records[i++] = std::move(*record);
        else
            records.removeAt(i);
    }
    return changed;
}

} // namespace

bool SyncService::_accountKeysAwaited() const { return _ownCopyLocked() || _partnerRing().isEmpty(); }

bool SyncService::_openKeyPendingRecords()
{
    // A couple key that comes in before the rest of the account's keys (an unlock before the
    // restore) opens what it sealed at once. What still does not open is kept again; what the
    // lists no longer hold waits for nothing.
    if (_keyPending.isEmpty() || _partnerRing() == _keyPendingRing)
        return false;
    const QHash<QString, QJsonObject> pending = std::exchange(_keyPending, {});
    const bool messagesChanged = openPending(messages, pending, u"m:"_s,
                                             [this](QJsonObject served) { return _openedMessage(std::move(served)); });
    const bool commentsChanged = openPending(comments, pending, u"c:"_s,
                                             [this](QJsonObject served) { return _openedComment(std::move(served)); });
    // A record proven now may be placed at its sending time.
    if (messagesChanged)
        std::stable_sort(messages.begin(), messages.end(),
                         [](const CoupleMessage& a, const CoupleMessage& b) { return a.createdAt < b.createdAt; });
    if (commentsChanged)
        std::stable_sort(comments.begin(), comments.end(),
                         [](const CoupleComment& a, const CoupleComment& b) { return a.createdAt > b.createdAt; });
    return messagesChanged || commentsChanged;
}

} // namespace veyra

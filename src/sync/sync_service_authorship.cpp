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
    const QString id = record.value("id"_L1).toString();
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
        if (sealKey.isEmpty()) {
            qCDebug(lcSync).noquote() << u"record %1 does not match its author seal, dropped"_s.arg(id);
            return std::nullopt;
        }
    } else {
        record.remove(AuthorSeal::member);
    }
    const bool sealProven = !sealKey.isEmpty() && !_isBindKey(sealKey);
    if (sealProven)
        _sealsKeptFor.insert(author);

    // The sealed texts: opened, and read for the mark their sender put in each.
    const QJsonObject served = record;
    bool byKeyHolder = false; // a text sealed under the agreed key: the server could not have made it
    bool bindKeyText = false;
    bool markBroken = false;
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
            const AuthorMark::Reading reading
                = AuthorMark::read(opened->key, text, opened->plaintext,
                                   {.kind = kind, .member = member, .author = author, .record = served});
            markBroken = markBroken || reading.verdict == AuthorMark::Verdict::broken;
            if (reading.verdict == AuthorMark::Verdict::proven)
                markedAt = reading.sentAtMs;
        } else if (shown && (served.value("enc"_L1) == QJsonValue(true) || looksSealed(text))) {
            // A ciphertext is never shown as if it were what the partner wrote.
            record.insert(member, undecryptableMessageText);
        }
        // A plain text could be anybody's, the server's included.
    }

    // Only a seal or a mark under the agreed key proves the author: the bind-code key is the
    // server's too. Without proof a record is marked only where something speaks against it: a
    // mark that does not fit, nothing the server could not have written, the own name (every
    // device of the account marks what it sends), or no seal from an author whose seals the server
    // has been seen to keep. A partner device that speaks only the protocol marks nothing and is
    // taken at its word.
    const bool verified = (sealProven || markedAt) && !markBroken && !bindKeyText;
    const bool own = accountId && author == *accountId;
    const bool againstIt
        = markBroken || bindKeyText || !byKeyHolder || own || (!sealed && _sealsKeptFor.contains(author));
    const bool unverified = !verified && againstIt;
    record.insert("unverified"_L1, unverified);
    bool quiet = unverified;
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

} // namespace veyra

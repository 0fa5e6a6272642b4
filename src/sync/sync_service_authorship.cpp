// Who wrote what the board and the comments show: the texts of messages and comments opened with
// the couple keys, each record's author seal checked, and the bind-code key, which the server can
// compute, kept from speaking for the partner once the agreed key is in use.

#include "sync/sync_service.h"
#include "sync/sync_logging.h"

#include "crypto/journal_crypto.h"
#include "sync/author_seal.h"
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

std::optional<SyncService::OpenedRecord> SyncService::_openedRecord(AuthorSeal::Kind kind, QJsonObject record) const
{
    const QString author = authorOf(record);
    const QStringList ring = _partnerRing();
    const QString id = record.value("id"_L1).toString();

    // The author seal covers the fields as sent, so it is checked before any text is opened.
    QString sealKey;
    const QJsonValue seal = record.value(AuthorSeal::member);
    if (seal.isString() && !seal.toString().isEmpty()) {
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

    const QJsonValue text = record.value("text"_L1);
    const bool sealedText = record.value("enc"_L1) == QJsonValue(true) || looksSealed(text.toString());
    bool bindKeyText = false;
    if (text.isString() && !text.toString().isEmpty()) {
        if (const std::optional<CouplePairing::Opened> opened = CouplePairing::openWithRing(text.toString(), ring)) {
            record.insert("text"_L1, opened->plaintext);
            bindKeyText = _isBindKey(opened->key);
        } else if (sealedText) {
            // A ciphertext is never shown as if it were what the partner wrote.
            record.insert("text"_L1, undecryptableMessageText);
        }
        // A plain text could be anybody's, the server's included: it stays, marked and quiet.
    }

    // Only a seal under the agreed key proves the author: the bind-code key is the server's too.
    const bool verified = !sealKey.isEmpty() && !_isBindKey(sealKey) && !bindKeyText;
    record.insert("unverified"_L1, !verified);
    bool quiet = !verified;
    if (verified) {
        // The author's own sending time places a record served again later where it was written,
        // and keeps it from being told as new.
        const QJsonValue sentAt = record.value(AuthorSeal::sentAtMember);
        const qint64 createdAt = record.value("createdAt"_L1).toInteger();
        if (sentAt.isDouble() && std::abs(createdAt - sentAt.toInteger()) > sentAtToleranceMs) {
            qCDebug(lcSync).noquote() << u"record %1 served at another time than sent, placed when sent"_s.arg(id);
            record.insert("createdAt"_L1, sentAt.toInteger());
            quiet = true;
        }
    }
    return OpenedRecord{.json = std::move(record), .quiet = quiet};
}

std::optional<SyncService::OpenedRecord> SyncService::_openedMessage(QJsonObject message) const
{
    const QString kind = message.value("kind"_L1).toString();
    if (kind == "deleted"_L1 || kind == "system"_L1 || authorOf(message) == "system"_L1) {
        message.remove("unverified"_L1);
        // A recall carries no words of the partner: nothing to tell, whoever wrote it.
        return OpenedRecord{.json = std::move(message), .quiet = kind == "deleted"_L1};
    }
    return _openedRecord(AuthorSeal::Kind::message, std::move(message));
}

std::optional<SyncService::OpenedRecord> SyncService::_openedComment(QJsonObject comment) const
{
    return _openedRecord(AuthorSeal::Kind::comment, std::move(comment));
}

} // namespace veyra

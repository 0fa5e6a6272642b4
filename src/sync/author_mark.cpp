/*
 * Builds and reads the 12-byte GCM nonce that carries an author mark: time, then presence tag,
 * then binding tag. seal derives both tags from key, time, plaintext and claim and encrypts under
 * the resulting nonce. read takes the time out of an envelope, derives the tags again and compares
 * them. Both go through tagsOf and claimText, so a change to the bytes built there stops existing
 * marks from matching.
 */
#include "sync/author_mark.h"

#include "crypto/crypto_primitives.h"
#include "crypto/journal_crypto.h"

#include <QJsonDocument>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

constexpr int timeBytes = 4;
constexpr int presenceBytes = 3;
// The binding tag gets what the nonce has left: 12 - 4 - 3 = 5. The assertion stops a changed
// width from shifting the layout unnoticed.
constexpr int bindingBytes = primitives::gcmNonceBytes - timeBytes - presenceBytes;
static_assert(bindingBytes == 5);

const QByteArray markSalt = QByteArrayLiteral("veyra-author-mark");

// The record's fields a mark binds, as compact JSON text in sorted order, the author included.
QByteArray claimText(const AuthorMark::Claim& claim)
{
    static constexpr QLatin1StringView messageFields[] = {"replyTo"_L1};
    static constexpr QLatin1StringView commentFields[]
        = {"targetOwnerAccountId"_L1, "targetId"_L1, "targetKind"_L1, "kind"_L1, "emoji"_L1};
    // QJsonObject keeps its keys sorted, so the order of insertion does not affect the text. A
    // comment's own non-empty "kind" string replaces the 1 set here; a message keeps its 0.
    QJsonObject bound{{u"by"_s, claim.author}, {u"kind"_s, claim.kind == AuthorSeal::Kind::message ? 0 : 1}};
    const auto bind = [&](QLatin1StringView name) {
        // Absent, empty and non-string values are all left out, so a field sent empty and returned
        // without its member gives the same text.
        if (const QJsonValue value = claim.record.value(name); value.isString() && !value.toString().isEmpty())
            bound.insert(name, value);
    };
    if (claim.kind == AuthorSeal::Kind::message) {
        for (const QLatin1StringView name : messageFields)
            bind(name);
    } else {
        for (const QLatin1StringView name : commentFields)
            bind(name);
    }
    return QJsonDocument(bound).toJson(QJsonDocument::Compact);
}

// A keyed tag of the given length over short inputs (digests), from the couple key's bytes.
std::optional<QByteArray> tag(const QByteArray& key, const QByteArray& input, int length)
{
    CryptoResult<QByteArray> out = primitives::hkdfSha256(key, markSalt, input, length);
    return out ? std::optional(std::move(out).value()) : std::nullopt;
}

struct Tags {
    QByteArray presence;
    QByteArray binding;
};

std::optional<Tags> tagsOf(const QByteArray& key, const QByteArray& time, const QString& plaintext,
                           const AuthorMark::Claim& claim)
{
    // The presence tag covers only time and plaintext, so it still matches under a wrong author or
    // field. That is how read tells a broken mark from none.
    const QByteArray sealed = time + primitives::sha256(plaintext.toUtf8());
    const std::optional<QByteArray> presence = tag(key, "presence:" + sealed, presenceBytes);
    const std::optional<QByteArray> binding = tag(
        key, "binding:" + claim.member.toString().toLatin1() + ':' + sealed + primitives::sha256(claimText(claim)),
        bindingBytes);
    if (!presence || !binding)
        return std::nullopt;
    return Tags{*presence, *binding};
}

} // namespace

CryptoResult<QString> AuthorMark::seal(const QString& key, const QString& plaintext, const Claim& claim, qint64 nowMs)
{
    CryptoResult<QByteArray> keyText = JournalCrypto::keyFromBase64(key);
    if (!keyText)
        return CryptoError{keyText.error()};
    QByteArray keyBytes = std::move(keyText).value();
    QByteArray time(timeBytes, Qt::Uninitialized);
    // Whole seconds, with negative clocks taken as 0: 1700000005999 ms is stored as 1700000005.
    qToBigEndian(quint32(std::max<qint64>(0, nowMs / 1000)), time.data());
    const std::optional<Tags> tags = tagsOf(keyBytes, time, plaintext, claim);
    // A tag failure becomes an error result instead of an early return, so the key bytes are wiped
    // on that path too.
    CryptoResult<QByteArray> envelope = tags ? primitives::aes256GcmSealAfterNonceToBase64(
                                            keyBytes, time + tags->presence + tags->binding, plaintext.toUtf8())
                                             : CryptoResult<QByteArray>(CryptoError{u"author mark failed"_s});
    primitives::cleanse(keyBytes);
    if (!envelope)
        return CryptoError{envelope.error()};
    return QString::fromLatin1(envelope.value());
}

AuthorMark::Reading AuthorMark::read(const QString& key, const QString& envelope, const QString& plaintext,
                                     const Claim& claim)
{
    const std::optional<QByteArray> bytes = primitives::base64Decode(envelope.toLatin1());
    CryptoResult<QByteArray> keyText = JournalCrypto::keyFromBase64(key);
    // The slices below need a full nonce, so anything shorter or undecodable reads as unmarked.
    if (!bytes || bytes->size() < primitives::gcmNonceBytes || !keyText)
        return {};
    QByteArray keyBytes = std::move(keyText).value();
    const QByteArray time = bytes->first(timeBytes);
    const std::optional<Tags> tags = tagsOf(keyBytes, time, plaintext, claim);
    primitives::cleanse(keyBytes);
    // A random nonce passes this three-byte check by chance about once in 16.7 million.
    if (!tags || bytes->sliced(timeBytes, presenceBytes) != tags->presence)
        return {};
    if (bytes->sliced(timeBytes + presenceBytes, bindingBytes) != tags->binding)
        return {.verdict = Verdict::broken};
    return {.verdict = Verdict::proven, .sentAtMs = qint64(qFromBigEndian<quint32>(time.constData())) * 1000};
}

} // namespace veyra

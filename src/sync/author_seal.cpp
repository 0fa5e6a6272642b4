#include "sync/author_seal.h"

#include "crypto/crypto_primitives.h"
#include "crypto/journal_crypto.h"

#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The members a seal covers besides the author. Sealed texts count by the digest of their
// envelope, so the seal stays small and fits only those very envelopes.
struct Covered {
    QLatin1StringView name;
    bool sealedText;
};

constexpr Covered messageMembers[] = {{"text"_L1, true}, {"replyTo"_L1, false}};
constexpr Covered commentMembers[] = {
    {"targetOwnerAccountId"_L1, false}, {"targetId"_L1, false}, {"targetKind"_L1, false}, {"kind"_L1, false},
    {"emoji"_L1, false},                {"text"_L1, true},      {"displayTitle"_L1, true},
};

// The claim as compact JSON text, members in sorted order: both sides write the same text.
QString claimOf(AuthorSeal::Kind kind, const QJsonObject& record, const QString& author)
{
    QJsonObject claim{{u"by"_s, author}};
    const auto cover = [&](const Covered& covered) {
        const QJsonValue value = record.value(covered.name);
        if (covered.sealedText) {
            // An empty text is sent as such, and a server may leave it out.
            const QByteArray envelope = value.toString().toLatin1();
            claim.insert(covered.name, QString::fromLatin1(primitives::sha256(envelope).toHex()));
        } else if (value.isString()) {
            claim.insert(covered.name, value);
        }
    };
    if (kind == AuthorSeal::Kind::message) {
        for (const Covered& covered : messageMembers)
            cover(covered);
    } else {
        for (const Covered& covered : commentMembers)
            cover(covered);
    }
    return QString::fromUtf8(QJsonDocument(claim).toJson(QJsonDocument::Compact));
}

} // namespace

QString AuthorSeal::make(Kind kind, const QJsonObject& record, const QString& author, const QString& key)
{
    const CryptoResult<QString> envelope = JournalCrypto::encryptWithBase64(key, claimOf(kind, record, author));
    return envelope ? envelope.value() : QString();
}

bool AuthorSeal::matches(Kind kind, const QJsonObject& record, const QString& author, const QString& seal,
                         const QString& key)
{
    const CryptoResult<QString> claim = JournalCrypto::decryptWithBase64(key, seal);
    return claim && claim.value() == claimOf(kind, record, author);
}

} // namespace veyra

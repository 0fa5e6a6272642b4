#include "sync/author_seal.h"

#include "crypto/crypto_primitives.h"
#include "crypto/journal_crypto.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The members a seal covers besides the author. Sealed texts count by the digest of their
// envelope, so the seal stays small and fits only those very envelopes. An absent member is left
// out of the claim: seals of devices that never send it still match, and those devices' own
// check, which leaves out what it does not know, accepts what this one seals.
enum class Form { plain, sealedText, integer };

struct Covered {
    QLatin1StringView name;
    Form form;
};

constexpr Covered messageMembers[]
    = {{"text"_L1, Form::sealedText}, {"replyTo"_L1, Form::plain}, {AuthorSeal::sentAtMember, Form::integer}};
constexpr Covered commentMembers[] = {
    {"targetOwnerAccountId"_L1, Form::plain},
    {"targetId"_L1, Form::plain},
    {"targetKind"_L1, Form::plain},
    {"kind"_L1, Form::plain},
    {"emoji"_L1, Form::plain},
    {"text"_L1, Form::sealedText},
    {"displayTitle"_L1, Form::sealedText},
    {AuthorSeal::sentAtMember, Form::integer},
};

// The claim as compact JSON text, members in sorted order: both sides write the same text.
QString claimOf(AuthorSeal::Kind kind, const QJsonObject& record, const QString& author)
{
    QJsonObject claim{{u"by"_s, author}};
    const auto cover = [&](const Covered& covered) {
        const QJsonValue value = record.value(covered.name);
        switch (covered.form) {
        case Form::sealedText: {
            // An empty text is sent as such, and a server may leave it out.
            const QByteArray envelope = value.toString().toLatin1();
            claim.insert(covered.name, QString::fromLatin1(primitives::sha256(envelope).toHex()));
            break;
        }
        case Form::plain:
            if (value.isString())
                claim.insert(covered.name, value);
            break;
        case Form::integer:
            // Claimed as text: a changed number, even one the JSON reader rounds, no longer matches.
            if (!value.isUndefined())
                claim.insert(covered.name,
                             QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)));
            break;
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

#pragma once

#include "crypto/crypto_result.h"
#include "sync/author_seal.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace veyra {

// Who sealed a text of a board message or comment, told by the text's own envelope.
//
// A server of the protocol keeps only the members it names, so the proof of an author has to
// travel inside one of them: the sealed text. Its envelope is the standard one, but the nonce,
// which the sender chooses, is not drawn at random. It is the sending time (whole seconds), a
// presence tag over that time and the plaintext, and a binding tag over those and the author with
// the record's other fields, both made with a key derived from the couple key. Any device opens
// such an envelope as usual; a device of ours also reads who sealed it. The server, lacking the
// key, can neither make a mark nor move one to another author or record without its tags failing.
// The nonce is then a function of the time, the author, the fields and the plaintext: a nonce is
// only ever repeated for the very same text of the same record, sealed in the same second.
class AuthorMark {
public:
    AuthorMark() = delete;

    // What a mark binds besides the plaintext: the kind of record, which of its texts this is, its
    // author and its fields as sent.
    struct Claim {
        AuthorSeal::Kind kind;
        QLatin1StringView member; // "text" or "displayTitle"
        QString author;
        QJsonObject record;
    };

    // The envelope of the plaintext under the key text, marked for the claim at the time given.
    [[nodiscard]] static CryptoResult<QString> seal(const QString& key, const QString& plaintext, const Claim& claim,
                                                    qint64 nowMs);

    enum class Verdict {
        unmarked, // sealed by a device that marks nothing (or no envelope at all)
        proven,   // sealed by the claimed author for exactly this record
        broken,   // marked, but for another author or other fields
    };
    struct Reading {
        Verdict verdict = Verdict::unmarked;
        qint64 sentAtMs = 0; // when proven: the sending time, to the second
    };
    // What the envelope, which opened under the key to the plaintext, says of the claim.
    [[nodiscard]] static Reading read(const QString& key, const QString& envelope, const QString& plaintext,
                                      const Claim& claim);
};

} // namespace veyra

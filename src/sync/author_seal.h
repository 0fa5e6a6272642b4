#pragma once

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

namespace veyra {

// Who wrote a board message, a comment or a reaction, bound to what was sent.
//
// The server stamps every record with its sender, and the sealed texts alone do not say who
// sealed them: the server could re-post one partner's sealed words under the other's name, or
// write a reaction, which carries no text, out of nothing. So each record also carries, under
// `member`, an envelope under the couple key of its author's account id together with its other
// fields (sealed texts by their digest). The server cannot make one, and one made for another
// record or author does not match. Records of devices that write none simply lack the member.
class AuthorSeal {
public:
    AuthorSeal() = delete;

    enum class Kind { message, comment };

    static constexpr QLatin1StringView member{"authorSeal"};
    // The author's own clock when sending (ms), sent beside the fields and covered by the seal:
    // the server's "createdAt" could present an old record served again as new.
    static constexpr QLatin1StringView sentAtMember{"sentAt"};

    // The seal of a record as sent by `author` (the request's fields); empty when sealing failed.
    [[nodiscard]] static QString make(Kind kind, const QJsonObject& record, const QString& author, const QString& key);
    // Whether the seal, opened with `key`, names exactly this record's author and fields.
    [[nodiscard]] static bool matches(Kind kind, const QJsonObject& record, const QString& author, const QString& seal,
                                      const QString& key);
};

} // namespace veyra

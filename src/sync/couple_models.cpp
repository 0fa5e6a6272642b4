/*
 * Turns partner data, board messages and comments into JSON and back. Writing leaves out flags
 * that are false and seals that are empty, and reading restores those defaults, which keeps the
 * stored records small and lets older ones load. Reading goes through a StrictReader that
 * remembers a wrong type instead of stopping, so a record is filled in one initializer and
 * failed() is asked once afterwards. Marks and seals bypass that reader: a value of another type
 * there counts as false or empty and does not reject the record.
 */
#include "sync/couple_models.h"

#include "data/enum_names.h"
#include "data/json_readers.h"

#include <initializer_list>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads the fields of one record: absent or null gives the default, a present value must have the
// field's type. A wrong type marks the whole read as failed.
class StrictReader {
public:
    explicit StrictReader(const QJsonObject& json) : _json(json) {}

    [[nodiscard]] bool failed() const { return _failed; }

    // The value under the first key that holds one, so older key names can stand in.
    [[nodiscard]] QJsonValue present(std::initializer_list<QLatin1StringView> keys) const
    {
        // A null is passed over like a missing key, but a value of the wrong type is not:
        // {"byAccountId": 5, "byUid": "a1"} picks the 5 and fails the read, while {"byAccountId":
        // null, "byUid": "a1"} gives "a1".
        for (QLatin1StringView key : keys) {
            const QJsonValue value = _json.value(key);
            if (!value.isUndefined() && !value.isNull())
                return value;
        }
        return QJsonValue(QJsonValue::Undefined);
    }

    QString text(std::initializer_list<QLatin1StringView> keys, const QString& fallback = {})
    {
        const QJsonValue value = present(keys);
        if (value.isUndefined())
            return fallback;
        // The failure sticks and the caller gets an empty text, so the result is usable only after
        // failed() has been checked.
        if (!value.isString())
            _failed = true;
        return value.toString();
    }
    QString text(QLatin1StringView key, const QString& fallback = {}) { return text({key}, fallback); }

    std::optional<QString> optionalText(QLatin1StringView key)
    {
        // Keeps absent and empty apart: a missing or null value gives no text, "" gives an empty
        // one.
        const QJsonValue value = present({key});
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isString())
            _failed = true;
        return value.toString();
    }

    qint64 integer(QLatin1StringView key)
    {
        const QJsonValue value = present({key});
        if (value.isUndefined())
            return 0;
        // A number that has no exact 64-bit integer form fails the read rather than being rounded;
        // the 0 returned then is a placeholder.
        const std::optional<qint64> number = jsonExactInt(value);
        if (!number)
            _failed = true;
        return number.value_or(0);
    }

    std::optional<QJsonObject> object(QLatin1StringView key)
    {
        const QJsonValue value = present({key});
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isObject())
            _failed = true;
        return value.toObject();
    }

private:
    // A reference, not a copy: the object has to outlive the reader, as the argument of each
    // fromJson() does.
    const QJsonObject& _json;
    bool _failed = false;
};

QJsonValue orNull(const std::optional<QString>& text)
{
    // An explicit null reads back as no value, so an unset emoji survives the round trip.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString toString(CoupleStatus status)
{
    static constexpr EnumNames<CoupleStatus, 3> names{"CoupleStatus"_L1, {"unbound"_L1, "waiting"_L1, "bound"_L1}};
    return names.diagnostic(status);
}

QJsonObject PartnerData::toJson() const
{
    QJsonObject json{
        {"accountId"_L1, accountId}, {"name"_L1, name},         {"data"_L1, data.toJson()},
        {"updatedAt"_L1, updatedAt}, {"sealedAt"_L1, sealedAt},
    };
    // A flag is written when true and left out otherwise, since a missing one reads back as false.
    if (verified)
        json.insert("verified"_L1, true);
    if (namesAuthor)
        json.insert("namesAuthor"_L1, true);
    if (bindKeyOpened)
        json.insert("bindKeyOpened"_L1, true);
    return json;
}

std::optional<PartnerData> PartnerData::fromJson(const QJsonObject& json)
{
    StrictReader reader(json);
    // A record holding "verified": true but no "namesAuthor" gets both flags, and the next
    // toJson() writes both. The flags are compared with true, so the number 1 or the text "true"
    // reads as false.
    PartnerData partner{
        .accountId = reader.text("accountId"_L1),
        .name = reader.text("name"_L1, u"TA"_s),
        .data = {},
        .updatedAt = reader.integer("updatedAt"_L1),
        .sealedAt = reader.integer("sealedAt"_L1),
        .verified = json.value("verified"_L1) == QJsonValue(true),
        // A record kept before the flag existed was proven when it was verified.
        .namesAuthor
        = json.value("namesAuthor"_L1) == QJsonValue(true) || json.value("verified"_L1) == QJsonValue(true),
        .bindKeyOpened = json.value("bindKeyOpened"_L1) == QJsonValue(true),
    };
    // Read before failed() is asked, so that a "data" value that is no object rejects the record
    // too.
    const std::optional<QJsonObject> dataObject = reader.object("data"_L1);
    if (reader.failed())
        return std::nullopt;
    // A record without "data" keeps an empty document, but one whose document cannot be read is
    // rejected whole, not shown with its contents missing.
    if (dataObject) {
        std::optional<AppData> data = AppData::fromJson(*dataObject);
        if (!data)
            return std::nullopt;
        partner.data = std::move(*data);
    }
    return partner;
}

// Either mark is enough: a "text" message sent by "system" is a notice as well.
bool CoupleMessage::isSystem() const { return kind == u"system" || byAccountId == u"system"; }

QJsonObject CoupleMessage::toJson() const
{
    QJsonObject json{
        {"id"_L1, id},     {"byAccountId"_L1, byAccountId}, {"kind"_L1, kind},
        {"text"_L1, text}, {"createdAt"_L1, createdAt},
    };
    // An empty reply id is dropped here just as fromJson() drops it, so both directions keep the
    // rule that a reply id has text.
    if (replyTo && !replyTo->isEmpty())
        json.insert("replyTo"_L1, *replyTo);
    if (unverified)
        json.insert("unverified"_L1, true);
    if (!authorSeal.isEmpty())
        json.insert("authorSeal"_L1, authorSeal);
    if (!sealNonce.isEmpty())
        json.insert("sealNonce"_L1, sealNonce);
    return json;
}

std::optional<CoupleMessage> CoupleMessage::fromJson(const QJsonObject& json)
{
    StrictReader reader(json);
    // Any reply id other than a non-empty text means "not a reply", never a failed read.
    const QJsonValue replyValue = json.value("replyTo"_L1);
    // Read past the StrictReader on purpose: a number under "replyTo" would otherwise cost the
    // whole message.
    const bool isReply = replyValue.isString() && !replyValue.toString().isEmpty();
    CoupleMessage message{
        .id = reader.text("id"_L1),
        .byAccountId = reader.text("byAccountId"_L1),
        .kind = reader.text("kind"_L1, u"text"_s),
        .text = reader.text("text"_L1),
        .createdAt = reader.integer("createdAt"_L1),
        .replyTo = isReply ? std::optional(replyValue.toString()) : std::nullopt,
        .unverified = json.value("unverified"_L1) == QJsonValue(true),
        .authorSeal = json.value("authorSeal"_L1).toString(),
        .sealNonce = json.value("sealNonce"_L1).toString(),
    };
    if (reader.failed())
        return std::nullopt;
    return message;
}

QJsonObject CoupleComment::toJson() const
{
    // Account ids go out under the current key names alone, so a comment read from the older
    // "byUid" and "targetOwnerUid" is stored under the new ones from then on.
    QJsonObject json{
        {"id"_L1, id},
        {"byAccountId"_L1, byAccountId},
        {"targetOwnerAccountId"_L1, targetOwnerAccountId},
        {"targetId"_L1, targetId},
        {"targetKind"_L1, targetKind},
        {"kind"_L1, kind},
        {"emoji"_L1, orNull(emoji)},
        {"text"_L1, text},
        {"createdAt"_L1, createdAt},
    };
    if (unverified)
        json.insert("unverified"_L1, true);
    if (!authorSeal.isEmpty())
        json.insert("authorSeal"_L1, authorSeal);
    if (!sealNonce.isEmpty())
        json.insert("sealNonce"_L1, sealNonce);
    return json;
}

std::optional<CoupleComment> CoupleComment::fromJson(const QJsonObject& json)
{
    StrictReader reader(json);
    // Missing kinds default to a "text" comment on a "task"; other kinds are taken as they come,
    // without a check against the known names.
    CoupleComment comment{
        .id = reader.text("id"_L1),
        .byAccountId = reader.text({"byAccountId"_L1, "byUid"_L1}),
        .targetOwnerAccountId = reader.text({"targetOwnerAccountId"_L1, "targetOwnerUid"_L1}),
        .targetId = reader.text("targetId"_L1),
        .targetKind = reader.text("targetKind"_L1, u"task"_s),
        .kind = reader.text("kind"_L1, u"text"_s),
        .emoji = reader.optionalText("emoji"_L1),
        .text = reader.text("text"_L1),
        .createdAt = reader.integer("createdAt"_L1),
        .unverified = json.value("unverified"_L1) == QJsonValue(true),
        .authorSeal = json.value("authorSeal"_L1).toString(),
        .sealNonce = json.value("sealNonce"_L1).toString(),
    };
    // Checked after the last field, since a wrong type may turn up in any of them.
    if (reader.failed())
        return std::nullopt;
    return comment;
}

} // namespace veyra

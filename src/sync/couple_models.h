#pragma once

#include "data/app_data.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace veyra {

// The pairing state, derived by the sync engine from its session and room; not stored.
enum class CoupleStatus { unbound, waiting, bound };

// "CoupleStatus.bound": the diagnostic form.
[[nodiscard]] QString toString(CoupleStatus status);

// The readers of these records take a default only for an absent or null value; a value of the
// wrong type fails the read.

// What the partner shares.
struct PartnerData {
    QString accountId;
    QString name;         // display name; "TA" when none was given
    AppData data;         // the shared part of the partner's document
    qint64 updatedAt = 0; // change time of that part in ms, as the server reported it
    // The partner's own time of that part (SnapshotCodec::sealedTime); orders the snapshots.
    // 0 for a record kept by an earlier version, which any snapshot replaces.
    qint64 sealedAt = 0;
    // The part names the partner as its author and opened with the agreed key. Parts of a partner
    // device that names none, and records kept by an earlier version, are shown marked.
    bool verified = false;
    // A part that names the partner was taken in: from then on a part that names none is a
    // downgrade, also while the view is marked as behind a newer part that did not open.
    bool namesAuthor = false;
    // The part opened with the bind-code key: what the pairing sends before the agreed key exists.
    bool bindKeyOpened = false;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<PartnerData> fromJson(const QJsonObject& json);

    friend bool operator==(const PartnerData&, const PartnerData&) = default;
};

// A message of the message board.
struct CoupleMessage {
    QString id;
    QString byAccountId; // the sender; "system" for notices
    QString kind;        // "text", "system" or "deleted" (recalled by its sender)
    QString text;
    qint64 createdAt = 0;           // ms since the epoch
    std::optional<QString> replyTo; // id of the message answered; never the empty text
    // Nothing proves who wrote it and something speaks against its sender (a mark that does not
    // fit, a text the server could have written); set by this device when it takes the message
    // in, never by the server.
    bool unverified = false;
    // The author seal it came with and the nonce of its sealed text; every sending makes new
    // ones, so a second record with the same seal or nonce is the first one served again.
    QString authorSeal;
    QString sealNonce;

    [[nodiscard]] bool isSystem() const;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<CoupleMessage> fromJson(const QJsonObject& json);

    friend bool operator==(const CoupleMessage&, const CoupleMessage&) = default;
};

// A note or reaction one partner leaves on an item of the other.
struct CoupleComment {
    QString id;
    QString byAccountId;
    QString targetOwnerAccountId; // owner of the commented item
    QString targetId;             // the item's id in its owner's document
    QString targetKind;           // "task", "habit" or "journal"
    QString kind;                 // "text" or "emoji"
    std::optional<QString> emoji; // the reaction of an "emoji" comment
    QString text;
    qint64 createdAt = 0;    // ms since the epoch
    bool unverified = false; // as for CoupleMessage
    QString authorSeal;      // as for CoupleMessage
    QString sealNonce;       // as for CoupleMessage

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<CoupleComment> fromJson(const QJsonObject& json);

    friend bool operator==(const CoupleComment&, const CoupleComment&) = default;
};

} // namespace veyra

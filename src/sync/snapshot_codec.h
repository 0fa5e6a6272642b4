#pragma once

#include "data/app_store.h"
#include "data/json_tape.h"
#include "sync/gzip.h"
#include "sync/sync_api.h"
#include "util/clock.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace veyra {

// The keys a snapshot is sealed and opened with, as the sync engine holds them (key texts).
struct SnapshotKeys {
    QString journalKey;
    QString journalKeyPrev;
    QString coupleKey;
    QString coupleLegacyKey;
    QStringList coupleKeyExtras;
    // The version of the couple key, 2 once a key agreed over the couple key pairs is in use:
    // another device of the account cannot tell that of the key it takes in without the pair.
    int coupleKeyVer = 0;
    QString identityPriv;
    QString identityPub;
    // The account's couple key pair and when it was made: every device of the account uses the
    // one pair, so that the partner sees one public key and derives one couple key.
    QString couplePriv;
    QString couplePub;
    qint64 couplePubAt = 0;
    // The digest of the recovery codes the journal key was derived from; empty when none.
    QString recoveryHash;
    // The pairing check the person confirmed on a device of the account; empty when none.
    QString pairFpConfirmedFor;

    // The couple keys in the order they are tried, empty ones skipped.
    [[nodiscard]] QStringList coupleRing() const;
    // The own keys (journal key, then the previous one), empty ones skipped.
    [[nodiscard]] QStringList ownRing() const;
};

// The snapshot a device pushes (version 2): the private part readable only with the own journal
// key, and the shared part sealed with the couple key, or with the journal key when there is no
// couple. Also opens the snapshots of the account's other devices and merges them.
//
// A shared part sealed with the couple key could have been made by the partner, who holds that
// key too; so the private part carries the shared envelope's digest sealed with the journal key,
// and another device's snapshot opens with a couple key only when that digest matches.
class SnapshotCodec {
public:
    SnapshotCodec() = delete;

    static constexpr int version = 2;

    // A shared envelope known to open and the key that opens it, known again by its digest when
    // the server serves it back byte for byte: opening tens of megabytes again would tell nothing
    // new.
    struct KnownEnvelope {
        QByteArray digest; // SHA-256 of the envelope's base64 text
        QString key;
    };

    // What sealing gave: the snapshot as compact JSON text, or nothing with the reason when the
    // private journal could not be sealed.
    struct Sealed {
        std::optional<QByteArray> snapshot;
        bool sharedHeld = false; // a bound account without a couple key: "shared" is null
        QString error;
        std::optional<KnownEnvelope> shared; // the shared envelope sealed, unless held back
    };

    // The 12 hexadecimal digits naming a couple key: the start of the SHA-256 of its text.
    [[nodiscard]] static QString coupleKid(const QString& keyText);
    // What a snapshot's private part says of the couple key's version, and the version that text
    // gives the key it names: nothing for another key or a text that is no such statement.
    [[nodiscard]] static QString keyVersionMarker(const QString& coupleKey, int version);
    [[nodiscard]] static std::optional<int> versionOfKey(const QString& marker, const QString& coupleKey);

    // The snapshot of the document. `keys.journalKey` must be set; `bound` holds the shared part
    // back when there is no couple key. `sealedAt` goes inside the shared part (sealedTime), and so
    // does `sealedBy`, the own account id, unless empty.
    [[nodiscard]] static Sealed seal(const AppData& data, const TombstoneMap& tombs, const SnapshotKeys& keys,
                                     bool bound, qint64 sealedAt = Clock::current().nowMs(),
                                     const QString& sealedBy = {});

    // The member of a shared part naming the account that sealed it. Both partners hold the couple
    // key, so only this, sealed inside, tells the partner's part from the own one served back.
    static constexpr QLatin1StringView sealedByMember{"sealedBy"};

    // The plaintext of a shared envelope under the first key of the ring that opens it: the
    // couple keys first, or the own keys first when the hint is "own"; the own keys only when
    // allowed.
    [[nodiscard]] static std::optional<QString> tryDecryptShared(const QString& envelope, const SnapshotKeys& keys,
                                                                 bool allowOwnKey, const QString& hint = {});
    // Whether tryDecryptShared would open it (its base64 text as bytes), without turning a large
    // plaintext into text: at once for the known envelope while its key is among those tried. An
    // envelope that opens becomes the known one.
    [[nodiscard]] static bool opensShared(QByteArrayView envelope, const SnapshotKeys& keys, bool allowOwnKey,
                                          const QString& hint, std::optional<KnownEnvelope>& known);

    // The shared envelope (its base64 text) of a sealed version-2 snapshot, or of the one in the
    // "data" a reply wraps it in; nothing for any other.
    [[nodiscard]] static std::optional<QByteArrayView> sharedEnvelope(const TapeObject& snapshot);

    // The shared part of another device's snapshot (a document-shaped object without "journal"),
    // or nothing when it is not a sealed version-2 snapshot that an own key vouches for.
    [[nodiscard]] static std::optional<QJsonObject> openDeviceSnapshot(const QJsonObject& snapshot,
                                                                       const SnapshotKeys& keys);

    // Another device's shared part read as a document: its shared journal entries are the
    // journal, over any journal it names itself.
    struct Opened {
        AppData data;
        TombstoneMap tombs;
    };
    // What openDeviceSnapshot opens, read straight from the plaintext; nothing also when the
    // document cannot be read. The snapshot as QJsonDocument or the tape of a reply has it.
    [[nodiscard]] static std::optional<Opened> openDeviceDocument(const QJsonObject& snapshot,
                                                                  const SnapshotKeys& keys);
    [[nodiscard]] static std::optional<Opened> openDeviceDocument(const TapeObject& snapshot, const SnapshotKeys& keys);

    // The private journal entries of an own device's snapshot, opened with the own keys; nothing
    // when it has none that opens (the partner's snapshots never do).
    [[nodiscard]] static std::optional<Journal> openPrivateJournal(const TapeObject& snapshot,
                                                                   const SnapshotKeys& keys);
    // The partner's own time of a shared part, which orders the partner's snapshots: the time
    // sealed inside it, or for a part from a device that writes none, its newest change stamp.
    // The time the server writes beside the envelope is never used: it could replay an old
    // snapshot as new, or freeze the view with a far-future one. `document` is the part as read.
    [[nodiscard]] static qint64 sealedTime(const QJsonObject& shared, const AppData& document);

    // The tombstones of an opened snapshot: integers kept, finite numbers truncated, decimal
    // text parsed, anything else dropped.
    [[nodiscard]] static TombstoneMap remoteTombs(const QJsonValue& tombs);

    // Folds the reply's "deviceSnapshots" into the document, in list order, each against the
    // result of the previous one: the shared part and, since every device of the account holds
    // the journal key, the private journal. Nothing when the reply has no such list; snapshots
    // that do not open or cannot be read are skipped.
    [[nodiscard]] static std::optional<std::pair<AppData, TombstoneMap>>
    mergeDeviceSnapshots(const TapeValue& deviceSnapshots, const AppData& local, const TombstoneMap& localTombs,
                         const SnapshotKeys& keys);

    // Snapshots whose JSON text is larger than this travel compressed.
    static constexpr qint64 compressAboveBytes = 196'608;
    // Packs a snapshot text in gzip and gives the base64 text of that; an empty result means it
    // failed.
    using Compressor = QByteArray (*)(const QByteArray&);
    // The "sync" parameter that carries the snapshot text, written as it goes out: "snapshot" with
    // the text itself, or "snapshotGz" with the base64 of the gzip-compressed text when that is too
    // large. Nothing when the compression fails: an empty "snapshotGz" would stand for no snapshot
    // at all. The text is never parsed: it is compact JSON as QJsonDocument writes it.
    [[nodiscard]] static std::optional<WrittenParam> wireParam(QByteArray snapshot,
                                                               Compressor compress = &gzipCompressHuffmanOnlyToBase64);

    // Merges the reply's device snapshots into the store: the tombstones always, the document only
    // when the merge changed it. True when the document was replaced.
    static bool mergeIntoStore(AppStore& store, const TapeValue& deviceSnapshots, const SnapshotKeys& keys);
};

} // namespace veyra

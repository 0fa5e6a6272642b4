#include "sync/snapshot_codec.h"

#include "crypto/crypto_primitives.h"
#include "crypto/journal_crypto.h"
#include "data/json_tape.h"
#include "data/json_text_writer.h"
#include "sync/gzip.h"
#include "sync/sync_logging.h"
#include "util/spare_byte_arrays.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

std::optional<QJsonObject> objectOf(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The digest of a shared envelope that the private part vouches for.
QString envelopeDigest(QByteArrayView envelope) { return QString::fromLatin1(primitives::sha256(envelope).toHex()); }

std::optional<QString> openWithAny(const QString& envelope, const QStringList& ring)
{
    for (const QString& key : ring) {
        CryptoResult<QString> plain = JournalCrypto::decryptWithBase64(key, envelope);
        if (plain)
            return std::move(plain).value();
    }
    return std::nullopt;
}

std::optional<QByteArray> openBytesWithAny(QByteArrayView envelope, const QStringList& ring)
{
    for (const QString& key : ring) {
        CryptoResult<QByteArray> plain = JournalCrypto::decryptBytesWithBase64(key, envelope);
        if (plain)
            return std::move(plain).value();
    }
    return std::nullopt;
}

// The keys tried on a shared envelope, in order: the couple keys first, or the own keys first
// when the hint is "own"; the own keys only when allowed.
QStringList sharedRing(const SnapshotKeys& keys, bool allowOwnKey, const QString& hint)
{
    const QStringList own = allowOwnKey ? keys.ownRing() : QStringList();
    return hint == "own"_L1 ? own + keys.coupleRing() : keys.coupleRing() + own;
}

// For a QJsonValue or a value of a reply's tape.
template <typename Value>
bool isTrue(const Value& value)
{
    return value.isBool() && value.toBool();
}

template <typename Value>
bool isVersion(const Value& value)
{
    return value.isDouble() && value.toDouble() == SnapshotCodec::version;
}

// The base64 text of an envelope, as bytes. A tape's is read where it lies: it can be tens of
// megabytes.
QByteArray envelopeOf(const QJsonValue& value) { return value.toString().toLatin1(); }
QByteArrayView envelopeOf(const TapeValue& value) { return value.toUtf8View(); }

// The snapshot itself, or the "data" object a reply wraps it in.
template <typename Object>
Object innerSnapshot(const Object& snapshot)
{
    const auto data = snapshot.value("data"_L1);
    return data.isObject() ? data.toObject() : snapshot;
}

// The shared envelope of a sealed version-2 snapshot.
template <typename Object>
auto sealedEnvelope(const Object& inner) -> std::optional<decltype(envelopeOf(inner.value("shared"_L1)))>
{
    const auto shared = inner.value("shared"_L1);
    if (!isVersion(inner.value("v"_L1)) || !isTrue(inner.value("shared_enc"_L1)) || !shared.isString())
        return std::nullopt;
    return envelopeOf(shared);
}

// True when the private part, opened with an own key, names exactly this shared envelope.
template <typename Object>
bool ownDeviceVouchesFor(const Object& priv, QByteArrayView sharedEnvelope, const SnapshotKeys& keys)
{
    const auto sealed = priv.value("sharedDigestEnc"_L1);
    if (!sealed.isString())
        return false;
    const std::optional<QString> digest = openWithAny(sealed.toString(), keys.ownRing());
    return digest && *digest == envelopeDigest(sharedEnvelope);
}

// The plaintext of a device snapshot's shared part, or nothing when it is not a sealed version-2
// snapshot that an own key vouches for.
template <typename Object>
std::optional<QByteArray> sharedPlaintext(const Object& snapshot, const SnapshotKeys& keys)
{
    const Object inner = innerSnapshot(snapshot);
    const auto sealed = sealedEnvelope(inner);
    if (!sealed) {
        qCDebug(lcSync) << "device snapshot not sealed as version 2, ignored";
        return std::nullopt;
    }
    const auto& envelope = *sealed;
    // The own keys prove the snapshot is the account's own; a couple key needs the private
    // part's word for this very envelope. The hint only saves a failed attempt over the payload.
    auto withCoupleKey = [&]() -> std::optional<QByteArray> {
        if (!ownDeviceVouchesFor(inner.value("priv"_L1).toObject(), envelope, keys))
            return std::nullopt;
        return openBytesWithAny(envelope, keys.coupleRing());
    };
    if (inner.value("shared_key"_L1).toString() == "couple"_L1) {
        if (std::optional<QByteArray> plain = withCoupleKey())
            return plain;
        return openBytesWithAny(envelope, keys.ownRing());
    }
    if (std::optional<QByteArray> plain = openBytesWithAny(envelope, keys.ownRing()))
        return plain;
    return withCoupleKey();
}

template <typename Value>
std::optional<qint64> tombTime(const Value& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return qint64(std::trunc(number));
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

template <typename Value>
TombstoneMap tombsOf(const Value& tombs)
{
    TombstoneMap read;
    const auto object = tombs.toObject();
    for (auto tomb = object.begin(); tomb != object.end(); ++tomb) {
        if (const std::optional<qint64> time = tombTime(tomb.value()))
            read.insert(tomb.key(), *time);
    }
    return read;
}

// A shared part merged as a document: the shared journal entries join its journal, replacing
// entries of the same key.
template <typename Object>
std::optional<SnapshotCodec::Opened> documentOf(const Object& shared)
{
    std::optional<AppData> data = AppData::fromJson(shared);
    if (!data)
        return std::nullopt;
    if (const auto sharedJournal = shared.value("sharedJournal"_L1); sharedJournal.isObject()) {
        std::optional<Journal> entries = AppData::journalFromJson(sharedJournal.toObject());
        if (!entries)
            return std::nullopt;
        for (const auto& [key, entry] : *entries)
            data->journal.insert(key, entry);
    }
    return SnapshotCodec::Opened{.data = std::move(*data), .tombs = tombsOf(shared.value("tombs"_L1))};
}

// What the shared part and the private journal take per record, learnt from the snapshots sealed
// before, so that their writers ask for one buffer of about the size they need: a buffer that
// grows is copied whole into fresh pages. A tombstone counts as a record.
TextSizeEstimate& sharedTextEstimate()
{
    static TextSizeEstimate estimate(320);
    return estimate;
}

TextSizeEstimate& privateJournalEstimate()
{
    static TextSizeEstimate estimate(320);
    return estimate;
}

qsizetype sharedRecords(const AppData& data, const TombstoneMap& tombs)
{
    qsizetype records = data.lists.size() + data.tasks.size() + data.habits.size() + data.milestones.size()
                        + data.trash.size() + data.journal.size() + tombs.size();
    for (const TaskList& list : data.lists)
        records += list.items.size();
    return records;
}

// The shared part's text, with keys in the order QJsonDocument writes them; the journal entries
// that are not shared go to `privateJournal` as an object of their own.
QByteArray sharedPartText(const AppData& data, const TombstoneMap& tombs, qint64 sealedAt, const QString& sealedBy,
                          JsonTextWriter& privateJournal)
{
    const qsizetype records = sharedRecords(data, tombs);
    JsonTextWriter out(sharedTextEstimate().bytesFor(records));
    out.startObject();
    if (!data.coedits.isEmpty()) {
        out.key("coedits"_L1);
        writeCoEdits(out, data.coedits);
    }
    out.recordsMember("habits"_L1, data.habits);
    out.recordsMember("lists"_L1, data.lists);
    out.recordsMember("milestones"_L1, data.milestones);
    out.member("sealedAt"_L1, sealedAt);
    if (!sealedBy.isEmpty())
        out.member(SnapshotCodec::sealedByMember, sealedBy);
    out.key("sharedJournal"_L1);
    out.startObject();
    privateJournal.startObject();
    for (const auto* entry : data.journal.sortedByKey()) {
        if (entry->second.shared) {
            out.key(entry->first);
            entry->second.writeSharedJson(out);
        } else {
            privateJournal.key(entry->first);
            entry->second.writeJson(privateJournal);
        }
    }
    privateJournal.endObject();
    out.endObject();
    out.recordsMember("tasks"_L1, data.tasks);
    out.key("tombs"_L1);
    writeTombstones(out, tombs);
    out.recordsMember("trash"_L1, data.trash);
    out.key("unfiledTrash"_L1); // the current document form has none; old readers still look
    out.null();
    out.endObject();
    QByteArray text = out.take();
    sharedTextEstimate().learn(records, text.size());
    return text;
}

// What a device snapshot's shared part holds, read straight from the plaintext.
template <typename Object>
std::optional<SnapshotCodec::Opened> openDocument(const Object& snapshot, const SnapshotKeys& keys)
{
    const std::optional<QByteArray> plain = sharedPlaintext(snapshot, keys);
    if (!plain)
        return std::nullopt;
    if (const std::optional<JsonTape> tape = JsonTape::parse(*plain, JsonTape::Buffers::spare))
        return tape->root().isObject() ? documentOf(tape->root().toObject()) : std::nullopt;
    // Texts the fast parser refuses but QJsonDocument reads (a lone surrogate escape) are read
    // as the store reads its own document.
    const std::optional<QJsonObject> object = objectOf(JsonTape::withNumbersInRange(*plain));
    return object ? documentOf(*object) : std::nullopt;
}

} // namespace

QStringList SnapshotKeys::coupleRing() const
{
    QStringList ring{coupleKey, coupleLegacyKey};
    ring.append(coupleKeyExtras);
    ring.removeAll(QString());
    return ring;
}

QStringList SnapshotKeys::ownRing() const
{
    QStringList ring{journalKey, journalKeyPrev};
    ring.removeAll(QString());
    return ring;
}

QString SnapshotCodec::coupleKid(const QString& keyText)
{
    return QString::fromLatin1(primitives::sha256(keyText.toUtf8()).first(6).toHex());
}

QString SnapshotCodec::keyVersionMarker(const QString& coupleKey, int version)
{
    const QJsonObject marker{{u"kid"_s, coupleKid(coupleKey)}, {u"ver"_s, version}};
    return QString::fromUtf8(QJsonDocument(marker).toJson(QJsonDocument::Compact));
}

std::optional<int> SnapshotCodec::versionOfKey(const QString& marker, const QString& coupleKey)
{
    const QJsonObject named = QJsonDocument::fromJson(marker.toUtf8()).object();
    const QJsonValue version = named.value("ver"_L1);
    if (coupleKey.isEmpty() || named.value("kid"_L1) != QJsonValue(coupleKid(coupleKey)) || !version.isDouble())
        return std::nullopt;
    return version.toInt();
}

SnapshotCodec::Sealed SnapshotCodec::seal(const AppData& data, const TombstoneMap& tombs, const SnapshotKeys& keys,
                                          bool bound, qint64 sealedAt, const QString& sealedBy)
{
    const Sealed failed{.error = u"日记加密失败，这次先不备份"_s};
    JsonTextWriter privateJournal(privateJournalEstimate().bytesFor(data.journal.size()));
    const QByteArray shared = sharedPartText(data, tombs, sealedAt, sealedBy, privateJournal);
    CryptoResult<QByteArray> journalEnvelope = [&] {
        const QByteArray text = privateJournal.take();
        privateJournalEstimate().learn(data.journal.size(), text.size());
        return JournalCrypto::encryptBytesWithBase64(keys.journalKey, text);
    }();
    if (!journalEnvelope) {
        qCDebug(lcSync).noquote() << u"journal encrypt failed: "_s + journalEnvelope.error();
        return failed;
    }

    Sealed sealed{.sharedHeld = keys.coupleKey.isEmpty() && bound};
    QByteArray sharedEnvelope;
    if (!sealed.sharedHeld) {
        const QString& sharedKey = keys.coupleKey.isEmpty() ? keys.journalKey : keys.coupleKey;
        CryptoResult<QByteArray> envelope = JournalCrypto::encryptBytesWithBase64(sharedKey, shared);
        if (!envelope)
            return failed;
        sharedEnvelope = std::move(envelope).value();
        sealed.shared = KnownEnvelope{.digest = primitives::sha256(sharedEnvelope), .key = sharedKey};
    }

    JsonTextWriter out(journalEnvelope.value().size() + sharedEnvelope.size() + 4096);
    out.startObject();
    // Key material rides along sealed with the journal key, so the account's other devices get
    // it. Members in the order QJsonDocument writes them.
    out.key("priv"_L1);
    out.startObject();
    auto sealOwn = [&](QLatin1StringView key, const QString& plaintext) {
        CryptoResult<QString> envelope = JournalCrypto::encryptWithBase64(keys.journalKey, plaintext);
        if (envelope)
            out.member(key, envelope.value());
        return bool(envelope);
    };
    if (!keys.coupleKey.isEmpty())
        sealOwn("coupleKeyEnc"_L1, keys.coupleKey);
    if (!keys.coupleLegacyKey.isEmpty())
        sealOwn("coupleKeyLegacyEnc"_L1, keys.coupleLegacyKey);
    if (!keys.couplePriv.isEmpty() && !keys.couplePub.isEmpty()) {
        // One envelope, so that a private key never meets another device's public key.
        JsonTextWriter pair;
        pair.startObject();
        pair.member("at"_L1, keys.couplePubAt);
        pair.member("priv"_L1, keys.couplePriv);
        pair.member("pub"_L1, keys.couplePub);
        pair.endObject();
        sealOwn("coupleKeyPairEnc"_L1, QString::fromUtf8(pair.take()));
    }
    if (!keys.coupleKey.isEmpty() && keys.coupleKeyVer == 2)
        sealOwn("coupleKeyVerEnc"_L1, keyVersionMarker(keys.coupleKey, keys.coupleKeyVer));
    if (!keys.coupleKeyExtras.isEmpty()) {
        JsonTextWriter extras;
        extras.value(keys.coupleKeyExtras);
        sealOwn("coupleKeysExtraEnc"_L1, QString::fromUtf8(extras.take()));
    }
    if (!keys.identityPriv.isEmpty() && sealOwn("identityPrivEnc"_L1, keys.identityPriv) && !keys.identityPub.isEmpty())
        out.member("identityPub"_L1, keys.identityPub);
    out.key("journal"_L1);
    out.startObject();
    out.member("_encrypted"_L1, QLatin1StringView(journalEnvelope.value()));
    out.endObject();
    // The account's other devices then need not ask the person to compare again.
    if (!keys.pairFpConfirmedFor.isEmpty())
        sealOwn("pairFpConfirmedEnc"_L1, keys.pairFpConfirmedFor);
    // The account's other devices then know that codes open this journal key.
    if (!keys.recoveryHash.isEmpty())
        sealOwn("recoveryHashEnc"_L1, keys.recoveryHash);
    if (!keys.coupleKey.isEmpty())
        sealOwn("sharedDigestEnc"_L1, QString::fromLatin1(sealed.shared->digest.toHex()));
    out.endObject();

    if (sealed.sharedHeld) {
        out.key("shared"_L1);
        out.null();
        out.member("shared_enc"_L1, false);
    } else {
        out.member("shared"_L1, QLatin1StringView(sharedEnvelope));
        out.member("shared_enc"_L1, true);
        if (!keys.coupleKey.isEmpty()) {
            out.member("shared_key"_L1, "couple"_L1);
            out.member("shared_kid"_L1, coupleKid(keys.coupleKey));
        } else {
            out.member("shared_key"_L1, "own"_L1);
        }
    }
    out.member("v"_L1, version);
    out.endObject();
    sealed.snapshot = out.take();
    // Their arrays serve the next seal and the packing of this snapshot.
    spareTexts().give(std::move(journalEnvelope).value());
    spareTexts().give(std::move(sharedEnvelope));
    return sealed;
}

std::optional<QString> SnapshotCodec::tryDecryptShared(const QString& envelope, const SnapshotKeys& keys,
                                                       bool allowOwnKey, const QString& hint)
{
    return openWithAny(envelope, sharedRing(keys, allowOwnKey, hint));
}

bool SnapshotCodec::opensShared(QByteArrayView envelope, const SnapshotKeys& keys, bool allowOwnKey,
                                const QString& hint, std::optional<KnownEnvelope>& known)
{
    const QStringList ring = sharedRing(keys, allowOwnKey, hint);
    QByteArray digest = primitives::sha256(envelope);
    if (known && known->digest == digest && ring.contains(known->key))
        return true;
    for (const QString& key : ring) {
        if (JournalCrypto::decryptBytesWithBase64(key, envelope)) {
            known = KnownEnvelope{.digest = std::move(digest), .key = key};
            return true;
        }
    }
    return false;
}

std::optional<QJsonObject> SnapshotCodec::openDeviceSnapshot(const QJsonObject& snapshot, const SnapshotKeys& keys)
{
    const std::optional<QByteArray> plain = sharedPlaintext(snapshot, keys);
    return plain ? objectOf(*plain) : std::nullopt;
}

std::optional<QByteArrayView> SnapshotCodec::sharedEnvelope(const TapeObject& snapshot)
{
    return sealedEnvelope(innerSnapshot(snapshot));
}

std::optional<SnapshotCodec::Opened> SnapshotCodec::openDeviceDocument(const QJsonObject& snapshot,
                                                                       const SnapshotKeys& keys)
{
    return openDocument(snapshot, keys);
}

std::optional<SnapshotCodec::Opened> SnapshotCodec::openDeviceDocument(const TapeObject& snapshot,
                                                                       const SnapshotKeys& keys)
{
    return openDocument(snapshot, keys);
}

std::optional<Journal> SnapshotCodec::openPrivateJournal(const TapeObject& snapshot, const SnapshotKeys& keys)
{
    const TapeValue envelope
        = innerSnapshot(snapshot).value("priv"_L1).toObject().value("journal"_L1).toObject().value("_encrypted"_L1);
    if (!envelope.isString())
        return std::nullopt;
    std::optional<QByteArray> plain = openBytesWithAny(envelope.toUtf8View(), keys.ownRing());
    if (!plain)
        return std::nullopt;
    if (const std::optional<JsonTape> tape = JsonTape::parse(*plain, JsonTape::Buffers::spare))
        return tape->root().isObject() ? AppData::journalFromJson(tape->root().toObject()) : std::nullopt;
    // As the shared part: texts the tape refuses are read as the store reads its own document.
    const std::optional<QJsonObject> entries = objectOf(JsonTape::withNumbersInRange(*plain));
    return entries ? AppData::journalFromJson(*entries) : std::nullopt;
}

qint64 SnapshotCodec::sealedTime(const QJsonObject& shared, const AppData& document)
{
    if (const QJsonValue sealedAt = shared.value("sealedAt"_L1); sealedAt.isDouble() && sealedAt.toInteger() > 0)
        return sealedAt.toInteger();
    qint64 newest = 0;
    const auto take = [&newest](qint64 stamp) { newest = std::max(newest, stamp); };
    for (const PlanTask& task : document.tasks)
        take(task.updatedAt);
    for (const TaskList& list : document.lists) {
        take(list.updatedAt);
        for (const ListItem& item : list.items)
            take(item.updatedAt);
    }
    for (const Habit& habit : document.habits)
        take(habit.updatedAt);
    for (const Milestone& milestone : document.milestones)
        take(milestone.updatedAt);
    for (const auto& [key, entry] : document.journal)
        take(entry.updatedAt);
    for (const TrashEntry& entry : document.trash)
        take(entry.at);
    for (const auto& items : document.coedits) {
        for (const ListItem& item : items)
            take(item.updatedAt);
    }
    const TombstoneMap tombs = tombsOf(shared.value("tombs"_L1));
    for (const qint64 at : tombs)
        take(at);
    return newest;
}

TombstoneMap SnapshotCodec::remoteTombs(const QJsonValue& tombs) { return tombsOf(tombs); }

std::optional<std::pair<AppData, TombstoneMap>> SnapshotCodec::mergeDeviceSnapshots(const TapeValue& deviceSnapshots,
                                                                                    const AppData& local,
                                                                                    const TombstoneMap& localTombs,
                                                                                    const SnapshotKeys& keys)
{
    const TapeArray list = deviceSnapshots.toArray();
    if (!deviceSnapshots.isArray() || list.size() == 0)
        return std::nullopt;
    std::pair<AppData, TombstoneMap> merged{local, localTombs};
    for (const TapeValue element : list) {
        const TapeValue data = element.toObject().value("data"_L1);
        if (!data.isObject())
            continue;
        std::optional<Opened> opened = openDeviceDocument(data.toObject(), keys);
        if (!opened)
            continue;
        // Entry by entry, by change stamp and the journal tombstones, like the shared ones.
        if (const std::optional<Journal> privateEntries = openPrivateJournal(data.toObject(), keys)) {
            for (const auto& [key, entry] : *privateEntries)
                opened->data.journal.insert(key, entry);
        }
        merged = AppStore::mergeAppData(merged.first, merged.second, opened->tombs, opened->data);
    }
    return merged;
}

std::optional<WrittenParam> SnapshotCodec::wireParam(QByteArray snapshot, Compressor compress)
{
    if (snapshot.size() <= compressAboveBytes)
        return WrittenParam{.key = u"snapshot"_s, .bytes = std::move(snapshot)};
    // The text is nearly all base64 of ciphertext, which the Huffman-only packing suits.
    const QByteArray packed = compress(snapshot);
    if (packed.isEmpty())
        return std::nullopt;
    return WrittenParam{.key = u"snapshotGz"_s, .bytes = packed, .form = WrittenParam::Form::plainText};
}

bool SnapshotCodec::mergeIntoStore(AppStore& store, const TapeValue& deviceSnapshots, const SnapshotKeys& keys)
{
    std::optional<std::pair<AppData, TombstoneMap>> merged
        = mergeDeviceSnapshots(deviceSnapshots, store.data(), store.tombs(), keys);
    if (!merged)
        return false;
    store.setTombs(std::move(merged->second));
    // Equal documents are the common case; the text comparison settles differences of order only.
    if (merged->first == store.data() || merged->first.encode() == store.data().encode())
        return false;
    store.replaceData(std::move(merged->first));
    return true;
}

} // namespace veyra

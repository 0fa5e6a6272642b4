#include "sync/snapshot_codec.h"

#include "crypto/journal_crypto.h"
#include "sync/gzip.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonText(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QJsonObject> objectOf(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The digest of a shared envelope that the private part vouches for.
QString envelopeDigest(const QString& envelope)
{
    return QString::fromLatin1(QCryptographicHash::hash(envelope.toLatin1(), QCryptographicHash::Sha256).toHex());
}

std::optional<QString> openWithAny(const QString& envelope, const QStringList& ring)
{
    for (const QString& key : ring) {
        CryptoResult<QString> plain = JournalCrypto::decryptWithBase64(key, envelope);
        if (plain)
            return std::move(plain).value();
    }
    return std::nullopt;
}

// True when the private part, opened with an own key, names exactly this shared envelope.
bool ownDeviceVouchesFor(const QJsonObject& priv, const QString& sharedEnvelope, const SnapshotKeys& keys)
{
    const QJsonValue sealed = priv.value("sharedDigestEnc"_L1);
    if (!sealed.isString())
        return false;
    const std::optional<QString> digest = openWithAny(sealed.toString(), keys.ownRing());
    return digest && *digest == envelopeDigest(sharedEnvelope);
}

std::optional<qint64> tombTime(const QJsonValue& value)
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

// A shared part merged as a document: the shared journal entries become its journal.
std::optional<AppData> documentOf(QJsonObject shared)
{
    const QJsonValue sharedJournal = shared.take("sharedJournal"_L1);
    if (sharedJournal.isObject() && !sharedJournal.toObject().isEmpty()) {
        QJsonObject journal = shared.value("journal"_L1).toObject();
        const QJsonObject entries = sharedJournal.toObject();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            journal.insert(entry.key(), entry.value());
        shared.insert("journal"_L1, journal);
    }
    return AppData::fromJson(shared);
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
    const QByteArray digest = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.first(6).toHex());
}

SnapshotCodec::Sealed SnapshotCodec::seal(const AppData& data, const TombstoneMap& tombs, const SnapshotKeys& keys,
                                          bool bound)
{
    const QJsonObject document = data.toJson();
    QJsonObject privateJournal = document.value("journal"_L1).toObject();
    QJsonObject sharedJournal;
    for (auto entry = privateJournal.begin(); entry != privateJournal.end();) {
        QJsonObject record = entry.value().toObject();
        if (entry.value().isObject() && record.value("shared"_L1) == QJsonValue(true)) {
            record.remove("images"_L1);
            sharedJournal.insert(entry.key(), record);
            entry = privateJournal.erase(entry);
        } else {
            ++entry;
        }
    }

    CryptoResult<QString> journalEnvelope = JournalCrypto::encryptWithBase64(keys.journalKey, jsonText(privateJournal));
    if (!journalEnvelope) {
        qDebug().noquote() << u"journal encrypt failed: "_s + journalEnvelope.error();
        return {.error = u"日记加密失败，这次先不备份"_s};
    }

    QJsonObject tombObject;
    for (auto tomb = tombs.cbegin(); tomb != tombs.cend(); ++tomb)
        tombObject.insert(tomb.key(), tomb.value());
    QJsonObject shared{
        {u"tasks"_s, document.value("tasks"_L1)},
        {u"lists"_s, document.value("lists"_L1)},
        {u"habits"_s, document.value("habits"_L1)},
        {u"milestones"_s, document.value("milestones"_L1)},
        {u"unfiledTrash"_s, document.contains("unfiledTrash"_L1) ? document.value("unfiledTrash"_L1) : QJsonValue()},
        {u"trash"_s, document.value("trash"_L1)},
        {u"tombs"_s, tombObject},
        {u"sharedJournal"_s, sharedJournal},
    };
    if (const QJsonValue coedits = document.value("coedits"_L1); !coedits.isUndefined() && !coedits.isNull())
        shared.insert(u"coedits"_s, coedits);

    // Key material rides along sealed with the journal key, so the account's other devices get it.
    QJsonObject priv{{u"journal"_s, QJsonObject{{u"_encrypted"_s, journalEnvelope.value()}}}};
    auto sealOwn = [&](const QString& key, const QString& plaintext) {
        if (CryptoResult<QString> envelope = JournalCrypto::encryptWithBase64(keys.journalKey, plaintext))
            priv.insert(key, envelope.value());
    };
    if (!keys.coupleKey.isEmpty())
        sealOwn(u"coupleKeyEnc"_s, keys.coupleKey);
    if (!keys.coupleLegacyKey.isEmpty())
        sealOwn(u"coupleKeyLegacyEnc"_s, keys.coupleLegacyKey);
    if (!keys.identityPriv.isEmpty()) {
        sealOwn(u"identityPrivEnc"_s, keys.identityPriv);
        if (priv.contains("identityPrivEnc"_L1) && !keys.identityPub.isEmpty())
            priv.insert(u"identityPub"_s, keys.identityPub);
    }
    if (!keys.coupleKeyExtras.isEmpty())
        sealOwn(u"coupleKeysExtraEnc"_s, jsonText(QJsonArray::fromStringList(keys.coupleKeyExtras)));

    QJsonObject snapshot{{u"v"_s, version}};
    Sealed sealed;
    if (!keys.coupleKey.isEmpty()) {
        CryptoResult<QString> envelope = JournalCrypto::encryptWithBase64(keys.coupleKey, jsonText(shared));
        if (!envelope)
            return {.error = u"日记加密失败，这次先不备份"_s};
        sealOwn(u"sharedDigestEnc"_s, envelopeDigest(envelope.value()));
        snapshot.insert(u"shared_enc"_s, true);
        snapshot.insert(u"shared_key"_s, u"couple"_s);
        snapshot.insert(u"shared"_s, envelope.value());
        snapshot.insert(u"shared_kid"_s, coupleKid(keys.coupleKey));
    } else if (bound) {
        sealed.sharedHeld = true;
        snapshot.insert(u"shared_enc"_s, false);
        snapshot.insert(u"shared"_s, QJsonValue());
    } else {
        CryptoResult<QString> envelope = JournalCrypto::encryptWithBase64(keys.journalKey, jsonText(shared));
        if (!envelope)
            return {.error = u"日记加密失败，这次先不备份"_s};
        snapshot.insert(u"shared_enc"_s, true);
        snapshot.insert(u"shared_key"_s, u"own"_s);
        snapshot.insert(u"shared"_s, envelope.value());
    }
    snapshot.insert(u"priv"_s, priv);
    sealed.snapshot = snapshot;
    return sealed;
}

std::optional<QString> SnapshotCodec::tryDecryptShared(const QString& envelope, const SnapshotKeys& keys,
                                                       bool allowOwnKey, const QString& hint)
{
    const QStringList own = allowOwnKey ? keys.ownRing() : QStringList();
    const QStringList ring = hint == "own"_L1 ? own + keys.coupleRing() : keys.coupleRing() + own;
    return openWithAny(envelope, ring);
}

std::optional<QJsonObject> SnapshotCodec::openDeviceSnapshot(const QJsonObject& snapshot, const SnapshotKeys& keys)
{
    const QJsonObject outer = snapshot;
    const QJsonObject inner = outer.value("data"_L1).isObject() ? outer.value("data"_L1).toObject() : outer;
    if (inner.value("v"_L1) != QJsonValue(version)) {
        qDebug() << "device snapshot without version 2, ignored";
        return std::nullopt;
    }
    if (inner.value("shared_enc"_L1) != QJsonValue(true)) {
        qDebug() << "v2 snapshot without shared_enc, ignored";
        return std::nullopt;
    }
    const QJsonValue shared = inner.value("shared"_L1);
    if (!shared.isString())
        return std::nullopt;
    const QString envelope = shared.toString();
    // The own keys prove the snapshot is the account's own; a couple key needs the private
    // part's word for this very envelope. The hint only saves a failed attempt over the payload.
    auto withCoupleKey = [&]() -> std::optional<QString> {
        if (!ownDeviceVouchesFor(inner.value("priv"_L1).toObject(), envelope, keys))
            return std::nullopt;
        return openWithAny(envelope, keys.coupleRing());
    };
    std::optional<QString> plain;
    if (inner.value("shared_key"_L1) == QJsonValue(u"couple"_s)) {
        plain = withCoupleKey();
        if (!plain)
            plain = openWithAny(envelope, keys.ownRing());
    } else {
        plain = openWithAny(envelope, keys.ownRing());
        if (!plain)
            plain = withCoupleKey();
    }
    if (!plain)
        return std::nullopt;
    return objectOf(*plain);
}

TombstoneMap SnapshotCodec::remoteTombs(const QJsonValue& tombs)
{
    TombstoneMap read;
    const QJsonObject object = tombs.toObject();
    for (auto tomb = object.begin(); tomb != object.end(); ++tomb) {
        if (const std::optional<qint64> time = tombTime(tomb.value()))
            read.insert(tomb.key(), *time);
    }
    return read;
}

std::optional<std::pair<AppData, TombstoneMap>>
SnapshotCodec::mergeDeviceSnapshots(const QJsonValue& deviceSnapshots, const AppData& local,
                                    const TombstoneMap& localTombs, const SnapshotKeys& keys)
{
    const QJsonArray list = deviceSnapshots.toArray();
    if (!deviceSnapshots.isArray() || list.isEmpty())
        return std::nullopt;
    std::pair<AppData, TombstoneMap> merged{local, localTombs};
    for (const QJsonValue& element : list) {
        const QJsonValue data = element.toObject().value("data"_L1);
        if (!data.isObject())
            continue;
        std::optional<QJsonObject> shared = openDeviceSnapshot(data.toObject(), keys);
        if (!shared)
            continue;
        const TombstoneMap remote = remoteTombs(shared->value("tombs"_L1));
        const std::optional<AppData> document = documentOf(std::move(*shared));
        if (!document)
            continue;
        merged = AppStore::mergeAppData(merged.first, merged.second, remote, *document);
    }
    return merged;
}

std::pair<QString, QJsonValue> SnapshotCodec::wireForm(const QJsonObject& snapshot)
{
    const QByteArray text = QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
    if (text.size() <= compressAboveBytes)
        return {u"snapshot"_s, snapshot};
    return {u"snapshotGz"_s, QString::fromLatin1(gzipCompress(text, 6).toBase64())};
}

bool SnapshotCodec::mergeIntoStore(AppStore& store, const QJsonValue& deviceSnapshots, const SnapshotKeys& keys)
{
    std::optional<std::pair<AppData, TombstoneMap>> merged =
        mergeDeviceSnapshots(deviceSnapshots, store.data(), store.tombs(), keys);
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

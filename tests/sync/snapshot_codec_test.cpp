/*
 * Seals documents into snapshots with real encryption and checks what opens them again, comparing
 * the results with JSON that the helpers build without the sealer. A snapshot has a shared part,
 * under the couple key or else the journal key, and a private part under the journal key, which
 * also holds a digest of the sealed shared part. That digest is how a device tells its own
 * snapshot from its partner's, and many cases alter one piece of this arrangement. The merging
 * tests pass snapshots through SyncReply into a document or the store. Sealing times are compared
 * with now(), so the clock has to stand still between sealing and checking.
 */
#include "sync/snapshot_codec.h"

#include "crypto/journal_crypto.h"
#include "support/qt_printers.h"
#include "support/store_fixture.h"
#include "sync/gzip.h"
#include "sync/sync_reply.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each call makes another key of 32 random bytes, so a key that is needed twice has to be kept, as
// AccountKeys does.
QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// One account's keys, and its partner's, who shares the couple key but not the journal key.
struct AccountKeys {
    // The order of the members matters: own is initialised first, because the two below copy a key
    // from it. The last one has no couple key, like an account that is not bound or has not
    // received the key yet.
    SnapshotKeys own{.journalKey = freshKey(), .coupleKey = freshKey()};
    SnapshotKeys partner{.journalKey = freshKey(), .coupleKey = own.coupleKey};
    SnapshotKeys ownUnpaired{.journalKey = own.journalKey};
};

// The sealed snapshot as a peer reads it.
QJsonObject objectOf(const SnapshotCodec::Sealed& sealed)
{
    // A snapshot that was not sealed gives an empty object, so that later lookups fail as
    // expectations and nothing is dereferenced.
    return sealed.snapshot ? QJsonDocument::fromJson(*sealed.snapshot).object() : QJsonObject();
}

// Device snapshots as a reply carries them, read as the engine reads a sync reply.
SyncReply replyWith(const QJsonValue& deviceSnapshots)
{
    // Any JSON value is accepted, so a test can also pass a null where the list should be.
    return SyncReply::fromJson(QJsonObject{{u"deviceSnapshots"_s, deviceSnapshots}});
}

// EXPECT is used because ASSERT works only in functions that return void. After a failure the
// caller goes on with an empty object, and the sealer's error is in the output.
QJsonObject sealOrFail(const AppData& data, const TombstoneMap& tombs, const SnapshotKeys& keys, bool bound = false)
{
    SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, tombs, keys, bound);
    EXPECT_TRUE(sealed.snapshot) << sealed.error.toStdString();
    return objectOf(sealed);
}

// The shared part of a snapshot opened with the given keys; empty when none opens it.
QJsonObject openShared(const QJsonObject& snapshot, const SnapshotKeys& keys)
{
    // The last argument lets the journal key open the part as well, so this works for snapshots of
    // bound and of unpaired accounts.
    const std::optional<QString> text
        = SnapshotCodec::tryDecryptShared(snapshot.value("shared"_L1).toString(), keys, true);
    return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

// The test framework builds a new fixture for each test, so no key is shared between two of them.
class SnapshotCodecTest : public StoreFixture {
protected:
    AccountKeys keys;
};

// Equal objects give equal bytes whatever the order in which members were inserted, since
// QJsonObject keeps them sorted by key. The comparisons of whole texts rest on this.
QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// The journal entries of the document's JSON form that are (or are not) shared.
QJsonObject journalPart(const AppData& data, bool shared)
{
    QJsonObject part;
    const QJsonObject journal = data.toJson().value("journal"_L1).toObject();
    for (auto entry = journal.begin(); entry != journal.end(); ++entry) {
        QJsonObject record = entry.value().toObject();
        // Only a literal true makes an entry shared. An entry without the member, or with another
        // value in it, counts as private.
        if ((record.value("shared"_L1) == QJsonValue(true)) != shared)
            continue;
        // Image paths are dropped from shared entries only; a private entry keeps them.
        if (shared)
            record.remove("images"_L1);
        part.insert(entry.key(), record);
    }
    return part;
}

// The shared part as JSON objects make it from the document's JSON form, sealed at `sealedAt`:
// what every reader of a snapshot expects, built without the sealer's own writer.
QJsonObject sharedObjectOf(const AppData& data, const TombstoneMap& tombs, qint64 sealedAt)
{
    const QJsonObject document = data.toJson();
    QJsonObject tombObject;
    for (auto tomb = tombs.cbegin(); tomb != tombs.cend(); ++tomb)
        tombObject.insert(tomb.key(), tomb.value());
    // unfiledTrash is written as null and not left out. The texts are compared byte for byte, so a
    // missing member would count as a difference.
    QJsonObject shared{
        {u"tasks"_s, document.value("tasks"_L1)},
        {u"lists"_s, document.value("lists"_L1)},
        {u"habits"_s, document.value("habits"_L1)},
        {u"milestones"_s, document.value("milestones"_L1)},
        {u"unfiledTrash"_s, QJsonValue()},
        {u"trash"_s, document.value("trash"_L1)},
        {u"tombs"_s, tombObject},
        {u"sharedJournal"_s, journalPart(data, true)},
        {u"sealedAt"_s, sealedAt},
    };
    // Unlike unfiledTrash, coedits is left out when the document has none.
    if (document.contains("coedits"_L1))
        shared.insert(u"coedits"_s, document.value("coedits"_L1));
    return shared;
}

// A document with every part a snapshot carries, texts that need escapes among them.
AppData richDocument(AppStore& store)
{
    // The title holds a quote, a backslash, a line break, a tab and a character that takes two
    // UTF-16 units, each of which a JSON writer has to treat correctly.
    store.addTask(u"2024-03-05"_s, u"引号\"反斜杠\\换行\n制表\t😀"_s);
    const std::optional<TaskList> list = store.addList(u"购物"_s, u"#ff8800"_s);
    store.addListItem(list->id, u"牛奶"_s);
    store.addListItem(list->id, u"面包"_s);
    // The item is looked up in the store because list is a copy from before the items were added.
    store.deleteListItem(list->id, store.data().lists.last().items.first().id);
    store.addHabit(u"跑步"_s, u"#00aa00"_s, u"07:30"_s, true);
    store.addMilestone(QDate(2024, 5, 20), u"纪念日"_s);
    // Both journal entries have an image, so the private one shows that paths are kept and the
    // shared one that they are dropped.
    store.addJournalEntry({.date = u"2024-03-05"_s, .text = u"只给自己"_s, .images = {u"/img/own.jpg"_s}});
    store.addJournalEntry(
        {.date = u"2024-03-05"_s, .id = u"b"_s, .text = u"一起看"_s, .shared = true, .images = {u"/img/1.jpg"_s}});
    // The coedit is added to a copy, so the store does not have it. Tests have to compare with the
    // document returned here and not with store.data().
    AppData data = store.data();
    data.coedits[u"partner-list"_s][u"item-1"_s] = ListItem{.updatedAt = 5, .id = u"item-1"_s, .title = u"代办"_s};
    return data;
}

} // namespace

// Three texts are compared in each case: the snapshot as a whole, and after decryption the shared
// part and the private journal. A difference in member order, escaping or number format fails the
// test even where the JSON means the same.
TEST_F(SnapshotCodecTest, SealedTextsAreWhatQJsonDocumentWritesOfTheSameObjects)
{
    const AppData data = richDocument(*store);
    const TombstoneMap tombs{{u"gone"_s, now()}, {u"j:2024-03-01"_s, now() - 5}};
    struct Case {
        const char* name;
        SnapshotKeys keys;
        QString sharedKey;
    };
    SnapshotKeys everyKey = keys.own;
    everyKey.coupleLegacyKey = freshKey();
    everyKey.coupleKeyExtras = {freshKey()};
    everyKey.identityPriv = u"identity-seed"_s;
    everyKey.identityPub = u"identity-public"_s;
    // The last column is the key that has to open the shared part: the couple key where there is
    // one, otherwise the journal key.
    const Case cases[] = {
        {"couple key", keys.own, keys.own.coupleKey},
        {"journal key", keys.ownUnpaired, keys.ownUnpaired.journalKey},
        {"every key in the private part", everyKey, everyKey.coupleKey},
    };
    for (const Case& c : cases) {
        const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, tombs, c.keys, false);
        ASSERT_TRUE(sealed.snapshot) << c.name;
        const QJsonObject snapshot = objectOf(sealed);
        // The snapshot is parsed and written again by Qt. The bytes come out the same only if the
        // sealer sorted and escaped its members in the same way.
        EXPECT_EQ(*sealed.snapshot, compact(snapshot)) << c.name;

        const CryptoResult<QString> shared
            = JournalCrypto::decryptWithBase64(c.sharedKey, snapshot.value("shared"_L1).toString());
        ASSERT_TRUE(shared) << c.name;
        // The sealer stamped the part with its own time, so the expected text agrees only because
        // the clock has not moved since.
        EXPECT_EQ(shared.value().toUtf8(), compact(sharedObjectOf(data, tombs, now()))) << c.name;
        // The private journal opens with the journal key in each case, also where the shared part
        // is under the couple key.
        const CryptoResult<QString> journal = JournalCrypto::decryptWithBase64(
            c.keys.journalKey, snapshot.value("priv"_L1)["journal"_L1]["_encrypted"_L1].toString());
        ASSERT_TRUE(journal) << c.name;
        EXPECT_EQ(journal.value().toUtf8(), compact(journalPart(data, false))) << c.name;
    }
}

TEST_F(SnapshotCodecTest, SnapshotsSealedFromJsonObjectsOpenAsTheSameDocument)
{
    const AppData data = richDocument(*store);
    const TombstoneMap tombs{{u"gone"_s, now()}};
    // Sealed the way any other writer of the format does: text of the objects, sealed as text,
    // the envelope's digest from Qt's own SHA-256.
    const QJsonObject sharedObject = sharedObjectOf(data, tombs, now());
    const QString envelope
        = JournalCrypto::encryptWithBase64(keys.own.coupleKey, QString::fromUtf8(compact(sharedObject))).value();
    // The digest is taken over the envelope's text, not over what is sealed in it, and is written
    // in lower-case hexadecimal. Sealed with the journal key below, it marks the shared part as
    // this account's own.
    const QString digest
        = QString::fromLatin1(QCryptographicHash::hash(envelope.toLatin1(), QCryptographicHash::Sha256).toHex());
    // This holds only what opening needs. It has neither a shared_kid nor a private journal, so a
    // reader may not depend on them.
    const QJsonObject byObjects{
        {u"v"_s, 2},
        {u"shared_enc"_s, true},
        {u"shared_key"_s, u"couple"_s},
        {u"shared"_s, envelope},
        {u"priv"_s,
         QJsonObject{{u"sharedDigestEnc"_s, JournalCrypto::encryptWithBase64(keys.own.journalKey, digest).value()}}},
    };
    QJsonObject documentForm = sharedObject;
    // A document reads its entries from "journal", while the shared part calls them
    // "sharedJournal". take() removes the old member as it hands over the value, so the entries
    // are renamed and not doubled.
    documentForm.insert(u"journal"_s, documentForm.take("sharedJournal"_L1));
    const AppData expected = AppData::fromJson(documentForm).value();

    const QJsonObject bySealer = sealOrFail(data, tombs, keys.own, true);
    for (const QJsonObject& snapshot : {byObjects, bySealer}) {
        const std::optional<SnapshotCodec::Opened> opened = SnapshotCodec::openDeviceDocument(snapshot, keys.own);
        ASSERT_TRUE(opened);
        // The expected document comes from the shared part alone. The private entry that the
        // sealer's snapshot also carries must therefore not turn up in the opened data.
        EXPECT_EQ(opened->data.encode(), expected.encode());
        EXPECT_EQ(opened->tombs, tombs);
        EXPECT_EQ(SnapshotCodec::openDeviceSnapshot(snapshot, keys.own), sharedObject);
    }
}

TEST_F(SnapshotCodecTest, SealsTheSharedPartWithTheCoupleKeyTheJournalKeyOrNotAtAll)
{
    store->addTask(u"2024-03-05"_s, u"买菜"_s);
    struct Case {
        const char* name;
        SnapshotKeys keys;
        bool bound;
        QJsonValue sharedKey; // undefined when absent
        bool withKid;
        bool held;
    };
    // In the third row the account is bound but has no couple key. The journal key would give a
    // shared part that the partner cannot open, so the part is held back: "shared" is null,
    // "shared_enc" is false and there is no label.
    const Case cases[] = {
        {"couple key", keys.own, true, u"couple"_s, true, false},
        {"unpaired", keys.ownUnpaired, false, u"own"_s, false, false},
        {"bound, couple key not yet there", keys.ownUnpaired, true, QJsonValue::Undefined, false, true},
    };
    for (const Case& c : cases) {
        const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(store->data(), store->tombs(), c.keys, c.bound);
        ASSERT_TRUE(sealed.snapshot) << c.name;
        const QJsonObject snapshot = objectOf(sealed);
        EXPECT_EQ(snapshot.value("v"_L1), QJsonValue(2)) << c.name;
        EXPECT_EQ(snapshot.value("shared_enc"_L1), QJsonValue(!c.held)) << c.name;
        // An absent member reads as undefined, which is not equal to null, so the held row also
        // checks that the label is left out altogether.
        EXPECT_EQ(snapshot.value("shared_key"_L1), c.sharedKey) << c.name;
        // The id of the key accompanies the couple key only; a part under the journal key has
        // none.
        EXPECT_EQ(snapshot.value("shared_kid"_L1).isString(), c.withKid) << c.name;
        if (c.withKid) {
            EXPECT_EQ(snapshot.value("shared_kid"_L1).toString(), SnapshotCodec::coupleKid(c.keys.coupleKey));
        }
        // An absent member would not count as null here, so a held part has to be present as an
        // explicit null.
        EXPECT_EQ(snapshot.value("shared"_L1).isNull(), c.held) << c.name;
        EXPECT_EQ(sealed.sharedHeld, c.held) << c.name;
        // The private journal is sealed in all three rows: holding back the shared part does not
        // hold back the rest of the backup.
        EXPECT_TRUE(snapshot.value("priv"_L1)["journal"_L1]["_encrypted"_L1].isString()) << c.name;
    }
}

// Without a journal key the whole snapshot is given up, with an error in its place, and not sent
// with its journal left out.
TEST_F(SnapshotCodecTest, AJournalThatCannotBeSealedGivesNoSnapshot)
{
    const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(store->data(), store->tombs(), SnapshotKeys{}, false);
    EXPECT_FALSE(sealed.snapshot);
    EXPECT_EQ(sealed.error, u"日记加密失败，这次先不备份"_s);
}

TEST_F(SnapshotCodecTest, SharedJournalEntriesTravelOnlyInTheSharedPartAndWithoutImages)
{
    // The two entries share a day and differ in id, so their keys are 2024-03-05#a and
    // 2024-03-05#b. The second has an image, to show that it is dropped.
    store->addJournalEntry({.date = u"2024-03-05"_s, .id = u"a"_s, .text = u"私密"_s});
    store->addJournalEntry(
        {.date = u"2024-03-05"_s, .id = u"b"_s, .text = u"一起看"_s, .shared = true, .images = {u"/img/1.jpg"_s}});
    const QJsonObject snapshot = sealOrFail(store->data(), store->tombs(), keys.own, true);

    const QJsonObject shared = openShared(snapshot, keys.own);
    const QJsonObject sharedJournal = shared.value("sharedJournal"_L1).toObject();
    EXPECT_EQ(sharedJournal.keys(), QStringList{u"2024-03-05#b"_s});
    EXPECT_FALSE(sharedJournal.value("2024-03-05#b"_L1).toObject().contains("images"_L1));
    // Were there a "journal" member here as well, private entries could reach the partner, who
    // holds the couple key.
    EXPECT_FALSE(shared.contains("journal"_L1));

    const QString privateJournal
        = JournalCrypto::decryptWithBase64(keys.own.journalKey,
                                           snapshot.value("priv"_L1)["journal"_L1]["_encrypted"_L1].toString())
              .value();
    // The shared entry is missing from the private journal, so each entry travels exactly once.
    EXPECT_EQ(QJsonDocument::fromJson(privateJournal.toUtf8()).object().keys(), QStringList{u"2024-03-05#a"_s});
}

TEST_F(SnapshotCodecTest, KeyMaterialTravelsSealedWithTheJournalKey)
{
    // Each optional key is set here, since an empty one would leave nothing to check. The version
    // is what ties the couple key to the checks at the end.
    SnapshotKeys withEverything = keys.own;
    withEverything.coupleLegacyKey = freshKey();
    withEverything.coupleKeyExtras = {freshKey(), freshKey()};
    withEverything.identityPriv = u"identity-seed"_s;
    withEverything.identityPub = u"identity-public"_s;
    withEverything.coupleKeyVer = 2;
    const QJsonObject priv = sealOrFail(store->data(), store->tombs(), withEverything).value("priv"_L1).toObject();

    // Everything read through this helper is sealed with the journal key, so a member sealed with
    // another key, or left unsealed, fails here.
    const auto opened = [&](const char* key) {
        return JournalCrypto::decryptWithBase64(withEverything.journalKey, priv.value(QLatin1String(key)).toString())
            .value();
    };
    EXPECT_EQ(opened("coupleKeyEnc"), withEverything.coupleKey);
    EXPECT_EQ(opened("coupleKeyLegacyEnc"), withEverything.coupleLegacyKey);
    EXPECT_EQ(opened("identityPrivEnc"), u"identity-seed"_s);
    // The public half of the identity is read directly, because it is not sealed separately as the
    // private half is.
    EXPECT_EQ(priv.value("identityPub"_L1).toString(), u"identity-public"_s);
    // The extra keys are sealed together as the text of one JSON array, which keeps their order.
    EXPECT_EQ(QJsonDocument::fromJson(opened("coupleKeysExtraEnc").toUtf8()).array(),
              QJsonArray::fromStringList(withEverything.coupleKeyExtras));
    // The version speaks of the couple key it was sealed with, and of no other.
    EXPECT_EQ(SnapshotCodec::versionOfKey(opened("coupleKeyVerEnc"), withEverything.coupleKey), 2);
    EXPECT_EQ(SnapshotCodec::versionOfKey(opened("coupleKeyVerEnc"), withEverything.coupleLegacyKey), std::nullopt);
    // A bare number names no key, so it is not accepted as a version, although it is the right
    // number.
    EXPECT_EQ(SnapshotCodec::versionOfKey(u"2"_s, withEverything.coupleKey), std::nullopt);
    EXPECT_FALSE(
        sealOrFail(store->data(), store->tombs(), keys.own).value("priv"_L1).toObject().contains("coupleKeyVerEnc"_L1))
        << "a key before the agreed one says nothing";
}

// The partner's snapshots are ordered by a time the server cannot touch.
TEST(SnapshotTimeTest, ASharedPartIsTimedByTheTimeSealedInsideOrElseByItsNewestStamp)
{
    AppData document;
    document.tasks.append(PlanTask{.id = u"t1"_s, .updatedAt = 300});
    TaskList list;
    list.id = u"l1"_s;
    list.updatedAt = 200;
    // The newest stamp, 700, is on an item inside the list, while the list itself says 200 and the
    // task 300. The search for the newest has to go down to the items.
    list.items.append(ListItem{.updatedAt = 700, .id = u"i1"_s});
    document.lists.append(list);
    const QJsonObject parts = document.toJson();
    struct Case {
        const char* name;
        QJsonObject extra;
        qint64 expected;
    };
    // Sealed at 500, the part is timed 500 although an item says 700. Without that time the item's
    // 700 counts, or the deletion at 900 if there is one. In the last row the time is the text
    // "999", which is ignored, so the result is 700 again.
    const Case cases[] = {
        {"the time sealed inside wins over every stamp", {{u"sealedAt"_s, 500}}, 500},
        {"without one, the newest stamp of a record", {}, 700},
        {"a deletion counts as a change", {{u"tombs"_s, QJsonObject{{u"gone"_s, 900}}}}, 900},
        {"a sealed time that is no time is not taken", {{u"sealedAt"_s, u"999"_s}}, 700},
    };
    for (const Case& c : cases) {
        QJsonObject shared = parts;
        for (auto member = c.extra.begin(); member != c.extra.end(); ++member)
            shared.insert(member.key(), member.value());
        EXPECT_EQ(SnapshotCodec::sealedTime(shared, document), c.expected) << c.name;
    }
    // With no sealed time, no record and no deletion the result is 0, which is older than any real
    // stamp.
    EXPECT_EQ(SnapshotCodec::sealedTime({}, AppData()), 0);
}

// The id is the first 12 hexadecimal digits, six bytes, of the SHA-256 of the key's text as it
// stands, not of the bytes that the Base64 text encodes. The same key gives the same id each time,
// so devices can compare ids.
TEST_F(SnapshotCodecTest, CoupleKidIsTheStartOfTheKeyTextsDigest)
{
    // SHA-256("abc") = ba7816bf8f01cfea…
    EXPECT_EQ(SnapshotCodec::coupleKid(u"abc"_s), u"ba7816bf8f01"_s);
    EXPECT_EQ(SnapshotCodec::coupleKid(keys.own.coupleKey), SnapshotCodec::coupleKid(keys.own.coupleKey));
}

TEST_F(SnapshotCodecTest, OpensOnlySealedVersionTwoSnapshotsThatAnOwnKeyVouchesFor)
{
    store->addTask(u"2024-03-05"_s, u"买菜"_s);
    const AppData& data = store->data();
    const QJsonObject ownCouple = sealOrFail(data, {}, keys.own, true);
    const QJsonObject ownUnpaired = sealOrFail(data, {}, keys.ownUnpaired);
    const QJsonObject partners = sealOrFail(data, {}, keys.partner, true);
    QJsonObject spliced = ownCouple; // the own private part around the partner's shared part
    spliced.insert(u"shared"_s, partners.value("shared"_L1));
    QJsonObject withoutVouch = ownCouple;
    // value() returns a copy, so the changed private part has to be inserted again below to take
    // effect.
    QJsonObject priv = withoutVouch.value("priv"_L1).toObject();
    priv.remove("sharedDigestEnc"_L1);
    withoutVouch.insert(u"priv"_s, priv);
    QJsonObject unversioned = data.toJson();
    // This and the two snapshots after it are readable with the own journal key. One altered
    // member each shows whether that member decides or is only a hint.
    QJsonObject versionOne = ownUnpaired;
    versionOne.insert(u"v"_s, 1);
    // The sealed text is still there and could be opened, but the flag says that no shared part
    // was sent, and the flag counts.
    QJsonObject heldBack = ownUnpaired;
    heldBack.insert(u"shared_enc"_s, false);
    // The label only suggests which key to try first. A wrong one must not keep the right key from
    // being tried.
    QJsonObject mislabelled = ownUnpaired;
    mislabelled.insert(u"shared_key"_s, u"couple"_s);
    // The digest in the snapshot was sealed with the journal key that is now the previous one, so
    // opening it has to fall back to that key.
    SnapshotKeys afterNewJournalKey{
        .journalKey = freshKey(), .journalKeyPrev = keys.own.journalKey, .coupleKey = keys.own.coupleKey};

    struct Case {
        const char* name;
        QJsonObject snapshot;
        SnapshotKeys opener;
        bool opens;
    };
    // A part under the journal key is the account's own, as the partner lacks that key. Under the
    // couple key it could be either's, so the digest decides. The partner's digest is sealed with
    // the partner's journal key and cannot be read here; in the spliced snapshot the digest can be
    // read but belongs to another envelope. Both are refused.
    const Case cases[] = {
        {"own device, couple key", ownCouple, keys.own, true},
        {"own device, journal key", ownUnpaired, keys.own, true},
        {"wrapped once more in data", QJsonObject{{u"data"_s, ownCouple}}, keys.own, true},
        {"journal key replaced since", ownCouple, afterNewJournalKey, true},
        {"label says couple, sealed with the journal key", mislabelled, keys.own, true},
        {"partner's snapshot under the couple key", partners, keys.own, false},
        {"partner's shared part in the own private part", spliced, keys.own, false},
        {"couple key without the private part's word", withoutVouch, keys.own, false},
        {"unversioned document", unversioned, keys.own, false},
        {"version 1", versionOne, keys.own, false},
        {"shared part held back", heldBack, keys.own, false},
        {"no key opens it", ownUnpaired, keys.partner, false},
        {"no keys at all", ownCouple, SnapshotKeys{}, false},
    };
    for (const Case& c : cases) {
        const std::optional<QJsonObject> shared = SnapshotCodec::openDeviceSnapshot(c.snapshot, c.opener);
        EXPECT_EQ(shared.has_value(), c.opens) << c.name;
        // When a snapshot opened that should not have, the line above has already failed, and its
        // content is not compared.
        if (shared && c.opens) {
            EXPECT_EQ(shared->value("tasks"_L1), data.toJson().value("tasks"_L1)) << c.name;
        }
    }
}

TEST_F(SnapshotCodecTest, SharedEnvelopesOpenWithTheKeysTheCallerAllows)
{
    const QString underJournalKey = JournalCrypto::encryptWithBase64(keys.own.journalKey, u"{}"_s).value();
    const QString underCoupleKey = JournalCrypto::encryptWithBase64(keys.own.coupleKey, u"{}"_s).value();
    // The current couple key is a new one and the key that fits comes second among the extras, so
    // the search may not end at the first extra key.
    SnapshotKeys legacy{.journalKey = keys.own.journalKey,
                        .coupleKey = freshKey(),
                        .coupleKeyExtras = {freshKey(), keys.own.coupleKey}};
    struct Case {
        const char* name;
        QString envelope;
        SnapshotKeys keys;
        bool allowOwnKey;
        QString hint;
        bool opens;
    };
    // The hint "own" changes the order in which keys are tried, not which ones: in the last row
    // the journal key fails first and the couple key still opens the envelope. The argument before
    // it does exclude a key, as the third row shows.
    const Case cases[] = {
        {"couple key", underCoupleKey, keys.own, false, {}, true},
        {"couple key among the extras", underCoupleKey, legacy, false, {}, true},
        {"own key not allowed", underJournalKey, keys.own, false, {}, false},
        {"own key allowed", underJournalKey, keys.own, true, {}, true},
        {"own key first by hint", underJournalKey, keys.own, true, u"own"_s, true},
        {"couple key after the own keys", underCoupleKey, keys.own, true, u"own"_s, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapshotCodec::tryDecryptShared(c.envelope, c.keys, c.allowOwnKey, c.hint).has_value(), c.opens)
            << c.name;
        // This starts out empty for each case, so no case can profit from an envelope that an
        // earlier one remembered. It may be filled only when the envelope opens.
        std::optional<SnapshotCodec::KnownEnvelope> known;
        EXPECT_EQ(SnapshotCodec::opensShared(c.envelope.toLatin1(), c.keys, c.allowOwnKey, c.hint, known), c.opens)
            << c.name;
        EXPECT_EQ(known.has_value(), c.opens) << c.name;
    }
}

// The envelope a device sealed, served back, is known by its digest; whatever else comes back,
// or the same once its key is gone, opens or not as opening it tells.
TEST_F(SnapshotCodecTest, AKnownSharedEnvelopeOpensAsOpeningItWould)
{
    const auto sharedOf = [](const SnapshotCodec::Sealed& sealed) {
        return QJsonDocument::fromJson(*sealed.snapshot).object().value("shared"_L1).toString().toLatin1();
    };
    const AppData data = richDocument(*store);
    const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, {}, keys.own, true);
    ASSERT_TRUE(sealed.shared);
    const QByteArray envelope = sharedOf(sealed);
    QByteArray altered = envelope;
    // An 'A' in the middle becomes 'B' and any other character becomes 'A', so the text always
    // changes and still consists of Base64 characters.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    const QByteArray another = sharedOf(SnapshotCodec::seal(data, {}, keys.own, true));
    SnapshotKeys withoutCoupleKey = keys.own;
    // The envelope and its remembered digest still match in this case, but the key is gone. A
    // match of the digest alone must not count as opening.
    withoutCoupleKey.coupleKey.clear();
    struct Case {
        const char* name;
        QByteArray envelope;
        SnapshotKeys keys;
        bool opens; // and then the known envelope is the one served
    };
    // In the last row the remembered envelope is the first one. It does not stand in the way of
    // the other, which opens with its key and is the one remembered afterwards.
    const Case cases[] = {
        {"served back as sealed", envelope, keys.own, true},
        {"one character changed", altered, keys.own, false},
        {"its key gone since", envelope, withoutCoupleKey, false},
        {"another that opens", another, keys.own, true},
    };
    for (const Case& c : cases) {
        // Each case runs twice, once with the remembered envelope and once with nothing
        // remembered. Both have to give the same answer, so remembering saves work but decides
        // nothing.
        std::optional<SnapshotCodec::KnownEnvelope> known = sealed.shared;
        std::optional<SnapshotCodec::KnownEnvelope> none;
        EXPECT_EQ(SnapshotCodec::opensShared(c.envelope, c.keys, true, {}, known), c.opens) << c.name;
        EXPECT_EQ(SnapshotCodec::opensShared(c.envelope, c.keys, true, {}, none), c.opens) << c.name;
        const QByteArray digest = QCryptographicHash::hash(c.envelope, QCryptographicHash::Sha256);
        // A success replaces the remembered digest with that of the served envelope; a failure
        // leaves the old one in place. The digest is the 32 raw bytes here, not hexadecimal text.
        EXPECT_EQ(known->digest, c.opens ? digest : sealed.shared->digest) << c.name;
        EXPECT_EQ(none.has_value(), c.opens) << c.name;
    }
}

TEST_F(SnapshotCodecTest, ReadsRemoteTombstonesTolerantly)
{
    // Numbers are taken, also when written as text, and a fraction is cut off: 78.9 becomes 78. A
    // flag, a word and a null give no tombstone at all, not one with the time 0.
    const QJsonObject tombs{{u"int"_s, 123},   {u"text"_s, u"456"_s}, {u"fraction"_s, 78.9},
                            {u"flag"_s, true}, {u"word"_s, u"abc"_s}, {u"null"_s, QJsonValue()}};
    const TombstoneMap expected{{u"int"_s, 123}, {u"text"_s, 456}, {u"fraction"_s, 78}};
    EXPECT_EQ(SnapshotCodec::remoteTombs(tombs), expected);
}

TEST_F(SnapshotCodecTest, MergesDeviceSnapshotsInListOrderWithTheirTombstones)
{
    // Device 1 made a task and later deleted it; device 2 still has it from before the deletion.
    const PlanTask task = store->addTask(u"2024-03-05"_s, u"旧任务"_s);
    // This is a copy of the document, so it keeps the task when the store deletes it below.
    const AppData withTask = store->data();
    // The clock moves on so that the deletion is later than the task's own stamp and wins over it.
    clock.clock().advanceMs(1000);
    store->deleteTask(task.id);
    const QJsonObject deviceOne = sealOrFail(store->data(), store->tombs(), keys.own, true);
    const QJsonObject deviceTwo = sealOrFail(withTask, {}, keys.own, true);
    const QJsonObject partner = sealOrFail(withTask, {}, keys.partner, true);

    // The local document and its tombstones are set back to a start without the task, so what the
    // merge yields can come only from the replies.
    StoreFixture::reopen();
    store->replaceData(seedData());
    store->setTombs({});
    // The older copy comes first and brings the task in; the deletion in the last entry has to
    // take it out again. The entry without data and the partner's snapshot, which the own keys do
    // not vouch for, are passed over without ending the merge.
    const QJsonArray replies{
        QJsonObject{{u"data"_s, deviceTwo}},
        QJsonObject{{u"device"_s, u"no data"_s}},
        QJsonObject{{u"data"_s, partner}},
        QJsonObject{{u"data"_s, deviceOne}},
    };
    const SyncReply reply = replyWith(replies);
    const auto merged
        = SnapshotCodec::mergeDeviceSnapshots(reply.deviceSnapshots(), store->data(), store->tombs(), keys.own);
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->first.tasks.isEmpty());
    // The tombstone is part of the result too, not only its effect on the tasks.
    EXPECT_TRUE(merged->second.contains(task.id));
}

TEST_F(SnapshotCodecTest, TheStoreChangesOnlyWhenTheMergeChangedTheDocument)
{
    store->addTask(u"2024-03-05"_s, u"本机任务"_s);
    // This deletion is known only locally: both snapshots below are sealed without tombstones, and
    // no merge may lose it.
    const TombstoneMap tombs{{u"gone"_s, now()}};
    store->setTombs(tombs);
    const QJsonObject same = sealOrFail(store->data(), {}, keys.own, true);
    AppData other = store->data();
    other.tasks.first().title = u"别的设备改过"_s;
    // The edit is stamped five seconds later than now, so it is newer than the local task and
    // wins.
    other.tasks.first().updatedAt = now() + 5000;
    const QJsonObject newer = sealOrFail(other, {}, keys.own, true);

    struct Case {
        const char* name;
        QJsonValue deviceSnapshots;
        bool replaced;
        QString title;
    };
    // The store is not reset between the rows. The one that changes the title comes last, since
    // the rows before it expect the local title.
    const Case cases[] = {
        {"no list", QJsonValue(), false, u"本机任务"_s},
        {"nothing opens", QJsonArray{QJsonObject{{u"data"_s, QJsonObject{{u"v"_s, 2}}}}}, false, u"本机任务"_s},
        {"same document", QJsonArray{QJsonObject{{u"data"_s, same}}}, false, u"本机任务"_s},
        {"newer edit", QJsonArray{QJsonObject{{u"data"_s, newer}}}, true, u"别的设备改过"_s},
    };
    for (const Case& c : cases) {
        int changes = 0;
        // The connection is made for each case and cut after the merge, because the handler refers
        // to the counter of this round.
        const auto connection = QObject::connect(store.get(), &AppStore::changed, [&] { ++changes; });
        const SyncReply reply = replyWith(c.deviceSnapshots);
        EXPECT_EQ(SnapshotCodec::mergeIntoStore(*store, reply.deviceSnapshots(), keys.own), c.replaced) << c.name;
        QObject::disconnect(connection);
        // Only whether the store reported a change is checked, not how often.
        EXPECT_EQ(changes > 0, c.replaced) << c.name;
        EXPECT_EQ(store->data().tasks.first().title, c.title) << c.name;
        EXPECT_TRUE(store->tombs().contains(u"gone"_s)) << c.name;
    }
}

TEST(SnapshotWireFormTest, SnapshotsAboveTheLimitTravelCompressed)
{
    struct Case {
        qint64 textBytes;
        QString parameter;
    };
    // The limit itself still travels uncompressed; one byte more is enough for the compressed
    // form.
    const Case cases[] = {
        {SnapshotCodec::compressAboveBytes, u"snapshot"_s},
        {SnapshotCodec::compressAboveBytes + 1, u"snapshotGz"_s},
    };
    for (const Case& c : cases) {
        // The braces, the name, the colon and the quotes take 10 bytes, and each x takes one.
        // Padding with textBytes - 10 characters therefore gives exactly the length wanted, which
        // the next line confirms.
        const QJsonObject snapshot{{u"pad"_s, QString(c.textBytes - 10, u'x')}}; // {"pad":"…"}
        ASSERT_EQ(QJsonDocument(snapshot).toJson(QJsonDocument::Compact).size(), c.textBytes);
        const WrittenParam param
            = SnapshotCodec::wireParam(QJsonDocument(snapshot).toJson(QJsonDocument::Compact)).value();
        EXPECT_EQ(param.key, c.parameter) << c.textBytes;
        // The compressed snapshot travels as Base64 text and has to be decoded and unpacked; the
        // small one is the JSON itself. Both have to end up as the same object.
        const QByteArray sent = param.form == WrittenParam::Form::plainText
                                    ? *gzipDecompress(QByteArray::fromBase64(param.bytes), 1 << 20)
                                    : param.bytes;
        EXPECT_EQ(QJsonDocument::fromJson(sent).object(), snapshot) << c.textBytes;
    }
}

TEST(SnapshotWireFormTest, ASnapshotThatCannotBeCompressedIsNotSentAtAll)
{
    // Only the length matters here, so the text need not be JSON. The compressor passed in below
    // stands for one that fails, by returning nothing.
    const QByteArray large(SnapshotCodec::compressAboveBytes + 1, 'x');
    EXPECT_FALSE(SnapshotCodec::wireParam(large, [](const QByteArray&) { return QByteArray(); }))
        << "an empty snapshotGz would be taken for a push";
    const QByteArray small = R"({"v":2})";
    // The same failing compressor is passed in, so a result shows that the small snapshot did not
    // depend on it.
    EXPECT_EQ(SnapshotCodec::wireParam(small, [](const QByteArray&) { return QByteArray(); })->key, u"snapshot"_s)
        << "a small snapshot is never compressed";
}

// The couple keys without a server: the bind-code key, the codes both people compare, the
// upgrade to the agreed key, the partner's keys in a reply, and following the key the partner
// seals with. The server relays every key, so each case is also a forgery it could try.

#include "sync/couple_pairing.h"
#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both ids are 12 characters long, enough for a code and a key to be made from them; the
// 7-character "acct-07" used below yields neither. This id sorts before the partner's, so the salt
// check can tell sorting from argument order.
const QString ownId = u"account-0001"_s;
const QString partnerId = u"account-0002"_s;

QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// Each person computes these values on their own device with their own id or key first, so
// swapping the arguments must change nothing. A missing input gives an empty string instead of a
// code made from half the data.
TEST(CouplePairingRulesTest, BothSidesComputeTheSameCodesWhateverTheOrder)
{
    const QString pubA = JournalCrypto::generateCoupleKeyPair().value().publicKey;
    const QString pubB = JournalCrypto::generateCoupleKeyPair().value().publicKey;
    const QString fingerprint = CouplePairing::fingerprint(pubA, pubB);
    EXPECT_EQ(fingerprint, CouplePairing::fingerprint(pubB, pubA));
    // The form is two groups of four uppercase hex digits joined by a hyphen, nine characters in
    // all.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{4}-[0-9A-F]{4}$"_s).match(fingerprint).hasMatch())
        << fingerprint.toStdString();
    // Replacing one of the two public keys must change the fingerprint, or comparing it aloud
    // would not reveal a swapped key.
    EXPECT_NE(fingerprint, CouplePairing::fingerprint(pubA, JournalCrypto::generateCoupleKeyPair().value().publicKey));
    EXPECT_EQ(CouplePairing::fingerprint(pubA, {}), u""_s);

    const QString code = CouplePairing::deviceCode(u"BD0003"_s, ownId, partnerId);
    EXPECT_EQ(code, CouplePairing::deviceCode(u"BD0003"_s, partnerId, ownId));
    EXPECT_EQ(code.size(), 6);
    // toInt() gives 0 for text that is not a number, so together with the size check this proves
    // six digits without a leading zero.
    EXPECT_GE(code.toInt(), 100'000);
    EXPECT_NE(code, CouplePairing::deviceCode(u"BD0004"_s, ownId, partnerId));
    EXPECT_EQ(CouplePairing::deviceCode({}, ownId, partnerId), u""_s);
    EXPECT_EQ(CouplePairing::deviceCode(u"BD0003"_s, u"acct-07"_s, partnerId), u""_s); // 7 characters

    // The partner's id is passed first, yet account-0001 leads the salt: the ids are sorted before
    // they are joined. Both sides need this exact text, as the bind-code key is derived from it.
    EXPECT_EQ(CouplePairing::legacySalt(partnerId, ownId), u"marsh-quorel-t4:account-0001:account-0002"_s);
    EXPECT_EQ(CouplePairing::legacySalt(ownId, partnerId), CouplePairing::legacySalt(partnerId, ownId));
}

TEST(CouplePairingRulesTest, TogetherDaysCountTheFirstDayAsOne)
{
    const QDate today(2024, 3, 10);
    struct Case {
        QString since;
        int days;
    };
    // With today fixed at 2024-03-10, 2024-03-01 lies 9 days back and counts as 10. 2023-03-10
    // lies 366 days back, because 29 February 2024 falls between, and counts as 367. A date still
    // to come is held at 1, a month or day without its leading zero is accepted, and text that is
    // no full date gives 0.
    const Case cases[] = {
        {u"2024-03-10"_s, 1}, {u"2024-03-01"_s, 10}, {u"2023-03-10"_s, 367}, {u"2025-01-01"_s, 1}, {u"2024-3-9"_s, 2},
        {u"abc"_s, 0},        {u"2024-03"_s, 0},     {u"2024-03-x"_s, 0},    {u""_s, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CouplePairing::togetherDays(c.since, today), c.days) << c.since.toStdString();
}

TEST(CouplePairingRulesTest, TheExtraKeysKeepTheNewestTwelve)
{
    QStringList extras;
    // Fourteen keys "0" to "13" go into a list that holds twelve, so "0" and "1" fall out at the
    // front and "2" becomes the oldest left.
    for (int i = 0; i < 14; ++i)
        CouplePairing::addExtraKey(extras, QString::number(i));
    EXPECT_EQ(extras.size(), 12);
    EXPECT_EQ(extras.first(), u"2"_s);
    // Moving a key makes it the newest, and so the last to be dropped. It must not leave a second
    // copy behind, which would use up one of the twelve places.
    CouplePairing::moveExtraKeyToEnd(extras, u"5"_s);
    EXPECT_EQ(extras.last(), u"5"_s);
    EXPECT_EQ(extras.count(u"5"_s), 1);
}

TEST(CouplePairingRulesTest, TheRingTellsWhichKeyOpenedAnEnvelope)
{
    const QString first = freshKey();
    const QString second = freshKey();
    const QString envelope = JournalCrypto::encryptWithBase64(second, u"shared"_s).value();
    // The empty entry stands for an unfilled key slot: it must neither open the envelope nor end
    // the search before the key behind it is tried.
    const std::optional<CouplePairing::Opened> opened = CouplePairing::openWithRing(envelope, {first, {}, second});
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->key, second);
    EXPECT_EQ(opened->plaintext, u"shared"_s);
    // Without the sealing key in the ring the result is empty, so a caller has to test it before
    // reading the key or the plaintext.
    EXPECT_FALSE(CouplePairing::openWithRing(envelope, {first}));
}

// One side of a couple with its keys, signed out so that no cycle runs, and the partner's keys.
class CoupleKeysTest : public ::testing::Test {
protected:
    // The order matters: agreedWith() reads the engine's private key, so the own pair has to be
    // stored before the agreed key is computed. Each test then starts on the bind-code key, held
    // in both the current and the legacy slot, with the agreed key known to the test but not yet
    // to the engine.
    CoupleKeysTest()
    {
        sync.accountId = ownId;
        sync.partnerAccountId = partnerId;
        sync.status = CoupleStatus::bound;
        // A low iteration count keeps the derivation quick. The test that derives the bind-code
        // key by itself passes the same 1'000, so the two numbers have to change together.
        sync.legacyKeyIterations = 1'000;
        const KeyPairText own = JournalCrypto::generateCoupleKeyPair().value();
        sync.couplePriv = own.privateKey;
        sync.couplePub = own.publicKey;
        sync.showCoupleNotification = [this](const CoupleEvent& event, const QString&) { notified.append(event); };
        partnerPair = JournalCrypto::generateCoupleKeyPair().value();
        partnerIdentity = JournalCrypto::generateIdentityKeyPair().value();
        agreed = agreedWith(partnerPair.publicKey);
        bindCodeKey = freshKey();
        sync.coupleKey = bindCodeKey;
        sync.coupleLegacyKey = bindCodeKey;
    }

    // Computes the key that this side and the holder of the given public key would share, from the
    // engine's private key at the time of the call. Tests use it both for the expected current key
    // and to show that a refused key never entered the ring.
    [[nodiscard]] QString agreedWith(const QString& partnerPub) const
    {
        return JournalCrypto::deriveCoupleKeyX25519(sync.couplePriv, partnerPub, {ownId, partnerId}).value();
    }

    // What a reply carries about the partner's keys; the signature by the given identity.
    [[nodiscard]] static QJsonObject partnerKeys(const QString& pub, const KeyPairText* identity)
    {
        // With a null identity the reply holds the bare public key alone, as from a partner that
        // signs nothing.
        QJsonObject reply{{u"partnerPubKey"_s, pub}};
        if (identity) {
            reply.insert(u"partnerIdentityPub"_s, identity->publicKey);
            // The signature covers the raw key bytes, not their base64 text, hence the decoding
            // before signing.
            reply.insert(
                u"partnerPubKeySig"_s,
                JournalCrypto::signWithIdentity(identity->privateKey, QByteArray::fromBase64(pub.toLatin1())).value());
        }
        return reply;
    }

    // The same with the partner's signature over the key and the time its pair was made.
    [[nodiscard]] QJsonObject stampedKeys(const QString& pub, qint64 madeAt) const
    {
        // The plain signature over the key stays in the reply, so the key still verifies when the
        // signature over its time does not.
        QJsonObject reply = partnerKeys(pub, &partnerIdentity);
        reply.insert(u"partnerPubKeyAt"_s, madeAt);
        reply.insert(
            u"partnerPubKeyAtSig"_s,
            JournalCrypto::signWithIdentity(partnerIdentity.privateKey, CouplePairing::stampedKeyMessage(pub, madeAt))
                .value());
        return reply;
    }

    // Runs the check to its end and returns true when the reply was refused, over its identity,
    // its signature or the order of its keys. A changed key that is merely unsigned returns false
    // and shows in peerKeyChanged instead.
    bool check(const QJsonObject& reply) { return QCoro::waitFor(sync._checkPartnerKeys(reply)); }

    // Back on the bind-code key, with no partner key known yet and the given identity pinned.
    void restart(const QString& pinnedIdentity = {})
    {
        // The own key pair stays, so the agreed key computed at construction remains the expected
        // one. The notified list stays too, which is why tests count warnings over all their cases
        // together.
        sync.coupleKey = bindCodeKey;
        sync.coupleLegacyKey = bindCodeKey;
        sync.coupleKeyExtras.clear();
        sync.coupleKeyVer = 0;
        sync.couplePeerPub.clear();
        sync.peerPubPinned.clear();
        sync.peerIdentityPub = pinnedIdentity;
        sync.identityKeyChanged = false;
        sync.peerPubAt = 0;
        sync.replacedPeerPubs.clear();
        sync.lastError.reset();
    }

    SyncDevice device;
    // A reference into the device, so the device has to be declared, and thereby built, before it.
    ExposedSyncService& sync = *device.sync;
    QList<CoupleEvent> notified; // the key warnings, shown as system notifications
    KeyPairText partnerPair;
    KeyPairText partnerIdentity;
    QString agreed;
    QString bindCodeKey;
};

TEST_F(CoupleKeysTest, BothPartnersDeriveTheSameBindCodeKeyAndShortIdsDeriveNothing)
{
    struct Case {
        QString own;
        QString partner;
        bool derives;
    };
    // The second case plays the partner's side by swapping the ids; the third has an id too short
    // to derive from.
    const Case cases[] = {{ownId, partnerId, true}, {partnerId, ownId, true}, {u"acct-07"_s, partnerId, false}};
    QStringList keys;
    for (const Case& c : cases) {
        sync.accountId = c.own;
        sync.partnerAccountId = c.partner;
        sync.lastBindCode = u"BD0003"_s;
        // Emptied for every case, so that a key left by the case before cannot pass for a new one.
        sync.coupleKey.clear();
        sync.coupleLegacyKey.clear();
        sync.coupleKeyVer = 0;
        QCoro::waitFor(sync._deriveCoupleKey());
        EXPECT_EQ(!sync.coupleKey.isEmpty(), c.derives);
        EXPECT_EQ(sync.coupleLegacyKey, sync.coupleKey);
        if (c.derives)
            keys.append(sync.coupleKey);
        else
            EXPECT_EQ(sync.deviceVerifyCode(), u""_s);
    }
    // Only the two cases with full ids add a key, so the comparison below is between the two sides
    // of the couple.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], keys[1]);
    // The same derivation the other side runs, at the same cost.
    const QString salt = CouplePairing::legacySalt(ownId, partnerId);
    EXPECT_EQ(keys[0],
              JournalCrypto::keyToBase64(JournalCrypto::deriveKeyFromSecretBlocking(u"BD0003"_s, salt, 1'000).value()));

    // Once on the agreed key, a new bind-code key only goes to the legacy slot.
    sync.accountId = ownId;
    sync.partnerAccountId = partnerId;
    sync.coupleKey = agreed;
    sync.coupleKeyVer = 2;
    // The bind code set in the loop is still in place, so this derives the same key as before. At
    // version 2 it must not displace the agreed key, or the side would fall back to a key made
    // from the bind code.
    QCoro::waitFor(sync._deriveCoupleKey());
    EXPECT_EQ(sync.coupleKey, agreed);
    EXPECT_EQ(sync.coupleLegacyKey, keys[0]);
}

TEST_F(CoupleKeysTest, AVerifiedPartnerKeyBecomesCurrentAndOlderKeysMoveToTheEndOfTheExtras)
{
    struct Case {
        const char* name;
        int extrasBefore;
    };
    // The second case starts with a full list, to show that the retired keys push out the oldest
    // extras instead of being dropped themselves.
    for (const Case& c : {Case{"few extras", 1}, Case{"twelve extras", 12}}) {
        SCOPED_TRACE(c.name);
        sync.coupleKey = bindCodeKey;
        sync.coupleLegacyKey = u"legacy"_s;
        sync.coupleKeyVer = 0;
        sync.couplePeerPub.clear();
        sync.coupleKeyExtras.clear();
        for (int i = 0; i < c.extrasBefore; ++i)
            sync.coupleKeyExtras.append(u"extra-%1"_s.arg(i));
        QCoro::waitFor(sync._upgradeToX25519Key(partnerPair.publicKey, true));
        EXPECT_EQ(sync.coupleKey, agreed);
        EXPECT_EQ(sync.coupleKeyVer, 2);
        EXPECT_TRUE(sync.coupleLegacyKey.isEmpty());
        // One extra plus the former current and legacy keys makes 3. Twelve plus two makes 14, cut
        // to 12, so extra-0 and extra-1 go and extra-2 comes first.
        EXPECT_EQ(sync.coupleKeyExtras.size(), std::min(12, c.extrasBefore + 2));
        // The retired keys stay in the ring because what was sealed with them must still open; at
        // the end of the list they are the last to be dropped.
        EXPECT_EQ(sync.coupleKeyExtras.mid(sync.coupleKeyExtras.size() - 2), (QStringList{bindCodeKey, u"legacy"_s}));
        EXPECT_EQ(sync.coupleKeyExtras.first(), c.extrasBefore == 12 ? u"extra-2"_s : u"extra-0"_s);
        EXPECT_TRUE(sync.dirty);
    }
}

TEST_F(CoupleKeysTest, AnUnsignedPartnerKeyIsNeverTheCurrentKey)
{
    struct Case {
        const char* name;
        QString current;
    };
    // The second case shows that an unsigned key does not fill even an empty current slot.
    for (const Case& c : {Case{"with the bind-code key", bindCodeKey}, Case{"without any key", QString()}}) {
        SCOPED_TRACE(c.name);
        sync.coupleKey = c.current;
        sync.coupleLegacyKey = c.current;
        sync.coupleKeyVer = 0;
        sync.peerPubPinned.clear();
        sync.couplePeerPub.clear();
        EXPECT_FALSE(check(partnerKeys(partnerPair.publicKey, nullptr)));
        EXPECT_EQ(sync.coupleKey, c.current);
        EXPECT_EQ(sync.coupleLegacyKey, agreed); // kept for reading only
        // Version 2 tells that a key was agreed, not that it is the current one: here the current
        // key is still the old one or none.
        EXPECT_EQ(sync.coupleKeyVer, 2);
        EXPECT_EQ(sync.peerPubPinned, partnerPair.publicKey);
        // The partner sealing with it does not make it current either.
        QCoro::waitFor(sync._followPeerKey(agreed));
        EXPECT_EQ(sync.coupleKey, c.current);
        // The id of the key the partner seals with is recorded even when this side does not switch
        // to it.
        EXPECT_EQ(sync.peerSharedKid, SyncService::coupleKid(agreed));
    }
    // Another unsigned key later is a warning, told once, and stays out of the ring.
    const KeyPairText substitute = JournalCrypto::generateCoupleKeyPair().value();
    // The same reply comes twice, as it would in successive cycles, and must lead to one
    // notification.
    for (int reply = 0; reply < 2; ++reply)
        EXPECT_FALSE(check(partnerKeys(substitute.publicKey, nullptr)));
    EXPECT_TRUE(sync.peerKeyChanged);
    EXPECT_FALSE(sync._isKnownCoupleKey(agreedWith(substitute.publicKey)));
    ASSERT_EQ(notified.size(), 1);
    EXPECT_EQ(notified.first().title, u"TA 的密钥变了"_s);
    // The event key names the public key pinned first, not the substitute, so it is the same for
    // each repeat.
    EXPECT_EQ(notified.first().key, u"pairkey:"_s + partnerPair.publicKey);
}

TEST_F(CoupleKeysTest, OnlyAKeySignedByThePinnedIdentityIsUsed)
{
    const KeyPairText otherIdentity = JournalCrypto::generateIdentityKeyPair().value();
    const KeyPairText otherPair = JournalCrypto::generateCoupleKeyPair().value();
    // The reply still names the partner's identity, but the signature is swapped for one by
    // another identity, so it does not verify against the key named beside it.
    QJsonObject badSignature = partnerKeys(partnerPair.publicKey, &partnerIdentity);
    badSignature.insert(u"partnerPubKeySig"_s,
                        partnerKeys(partnerPair.publicKey, &otherIdentity)["partnerPubKeySig"_L1]);
    QJsonObject unsignedKey = partnerKeys(partnerPair.publicKey, &partnerIdentity);
    unsignedKey.remove(u"partnerPubKeySig"_s);
    struct Case {
        const char* name;
        QString pinnedIdentity; // before the reply
        QJsonObject reply;
        bool issue;
        QString currentAfter;
        std::optional<QString> error;
    };
    const QString pinned = partnerIdentity.publicKey;
    // A failed or withheld signature under a pinned identity sets the error text, while another
    // identity raises only the flag. The bare key refused in the fourth case is the kind accepted
    // for reading when nothing is pinned: once an identity is known, leaving it out must not lower
    // the bar.
    const Case cases[] = {
        {"signed by the identity seen first",
         {},
         partnerKeys(partnerPair.publicKey, &partnerIdentity),
         false,
         agreed,
         std::nullopt},
        {"signed by the pinned identity", pinned, partnerKeys(partnerPair.publicKey, &partnerIdentity), false, agreed,
         std::nullopt},
        {"a signature by another key", {}, badSignature, true, bindCodeKey, u"TA 的公钥验签失败，已暂停更新共享密钥"_s},
        {"the identity key left out once one is pinned", pinned, partnerKeys(partnerPair.publicKey, nullptr), true,
         bindCodeKey, u"TA 的公钥验签失败，已暂停更新共享密钥"_s},
        {"another identity signing another key", pinned, partnerKeys(otherPair.publicKey, &otherIdentity), true,
         bindCodeKey, std::nullopt},
        {"a signature still missing after pairing", {}, unsignedKey, false, bindCodeKey, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.pinnedIdentity);
        EXPECT_EQ(check(c.reply), c.issue);
        EXPECT_EQ(sync.coupleKey, c.currentAfter);
        EXPECT_EQ(sync.identityKeyChanged, c.issue);
        EXPECT_EQ(sync.lastError, c.error);
        if (c.issue) {
            // A refused key is not kept even for reading, unlike the unsigned key of a partner
            // with no identity pinned.
            EXPECT_FALSE(sync._isKnownCoupleKey(agreedWith(c.reply["partnerPubKey"_L1].toString())));
            // A refused reply must not pin or replace an identity, or the next reply signed by the
            // same stranger would pass.
            EXPECT_EQ(sync.peerIdentityPub, c.pinnedIdentity);
        }
    }
    // One warning per pinned identity key (none pinned, then the pinned one), whatever the cause.
    ASSERT_EQ(notified.size(), 2);
    EXPECT_EQ(notified[0].key, u"idkey:none"_s);
    // Three cases raise an issue, but the two with a pinned identity share this event key and so
    // give one warning.
    EXPECT_EQ(notified[1].key, u"idkey:"_s + pinned);
    EXPECT_EQ(notified[1].title, u"配对安全码对不上"_s);
}

TEST_F(CoupleKeysTest, ThePartnersKeyIdNeverMovesTheCurrentKeyBackToAnOlderOne)
{
    // On the agreed key of a verified partner, with the bind-code key back in the legacy slot.
    ASSERT_FALSE(check(partnerKeys(partnerPair.publicKey, &partnerIdentity)));
    ASSERT_EQ(sync.coupleKey, agreed);
    // The upgrade emptied the legacy slot. Filling it again makes the bind-code key a candidate in
    // the very slot from which a key may become current.
    sync.coupleLegacyKey = bindCodeKey;
    ASSERT_TRUE(sync.coupleKeyExtras.contains(bindCodeKey));

    // An older snapshot of the partner, replayed: it opens with the bind-code key.
    const QString replayed = JournalCrypto::encryptWithBase64(bindCodeKey, u"{}"_s).value();
    const std::optional<CouplePairing::Opened> opened
        = CouplePairing::openWithRing(replayed, sync._snapshotKeys().coupleRing());
    ASSERT_TRUE(opened);
    QCoro::waitFor(sync._followPeerKey(opened->key));
    EXPECT_EQ(sync.coupleKey, agreed);
    // Only the record of what the partner sealed with moves; the key this side seals with stays.
    EXPECT_EQ(sync.peerSharedKid, SyncService::coupleKid(bindCodeKey));

    // The agreed key of the verified partner kept in the legacy slot is followed.
    sync.coupleKey = bindCodeKey;
    sync.coupleLegacyKey = agreed;
    // The same call left the current key alone for an unsigned partner. Here the verified reply at
    // the start of the test is what allows the switch.
    QCoro::waitFor(sync._followPeerKey(agreed));
    EXPECT_EQ(sync.coupleKey, agreed);
    // The two slots trade places, so the key in use before is still there for reading.
    EXPECT_EQ(sync.coupleLegacyKey, bindCodeKey);
}

// The server relays the partner's keys and could replay an older one with its valid signature.
TEST_F(CoupleKeysTest, APartnerKeyReplacesTheCurrentOneOnlyWhenSignedLaterOrNeverReplaced)
{
    const KeyPairText second = JournalCrypto::generateCoupleKeyPair().value();
    // The key's own signature is valid, but the time is changed after signing, so the signature
    // over the time no longer matches.
    QJsonObject forgedTime = stampedKeys(second.publicKey, 300);
    forgedTime.insert(u"partnerPubKeyAt"_s, 50); // the signature is over 300
    struct Case {
        const char* name;
        QList<QJsonObject> before; // taken in first, in order
        QJsonObject reply;
        bool taken;
    };
    const QJsonObject first = stampedKeys(partnerPair.publicKey, 100);
    // After a first key stamped 100, a stamp of 200 is taken and one of 50 refused. A key with no
    // valid time is taken if it was never replaced, which is why the forged 50 passes where the
    // signed 50 does not. Without times, the list of replaced keys is what stops the first key
    // from returning.
    const Case cases[] = {
        {"a key signed later", {first}, stampedKeys(second.publicKey, 200), true},
        {"a key signed earlier", {first}, stampedKeys(second.publicKey, 50), false},
        {"a new key of a device that signs no time", {first}, partnerKeys(second.publicKey, &partnerIdentity), true},
        {"a time the signature does not cover counts as none", {first}, forgedTime, true},
        {"the replaced key again, as signed back then", {first, stampedKeys(second.publicKey, 200)}, first, false},
        {"the replaced key again without its time",
         {partnerKeys(partnerPair.publicKey, &partnerIdentity), partnerKeys(second.publicKey, &partnerIdentity)},
         partnerKeys(partnerPair.publicKey, &partnerIdentity),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (const QJsonObject& earlier : c.before)
            ASSERT_FALSE(check(earlier));
        // Read after the earlier replies were taken in, so a refusal is measured against the key
        // they left in use.
        const QString current = sync.coupleKey;
        const QString replyKey = c.reply.value("partnerPubKey"_L1).toString();
        EXPECT_EQ(check(c.reply), !c.taken);
        EXPECT_EQ(sync.coupleKey, c.taken ? agreedWith(replyKey) : current);
        EXPECT_EQ(sync.lastError.has_value(), !c.taken);
        EXPECT_FALSE(sync.identityKeyChanged); // the identity key itself is the same
    }
    // Three of the six cases are refused, all under the same pinned identity.
    EXPECT_EQ(notified.size(), 1); // one warning per pinned identity key
}

// Until then the server, which issued the bind code, could compute the key in use.
TEST_F(CoupleKeysTest, ThePairingIsSecuredOnlyOnTheAgreedKeyOfAVerifiedPartner)
{
    // Tells the engine which key came from the bind code, by its id.
    sync.bindKeyKid = SyncService::coupleKid(bindCodeKey);
    EXPECT_FALSE(sync.pairingSecured());
    ASSERT_FALSE(check(partnerKeys(partnerPair.publicKey, nullptr)));
    EXPECT_EQ(sync.coupleKeyVer, 2);
    EXPECT_EQ(sync.coupleKey, bindCodeKey); // the agreed key is kept for reading only
    EXPECT_FALSE(sync.pairingSecured());
    // The same public key comes again, now signed: that is no change of key, and it lifts the
    // agreed key from reading only to current.
    ASSERT_FALSE(check(partnerKeys(partnerPair.publicKey, &partnerIdentity)));
    EXPECT_EQ(sync.coupleKey, agreed);
    EXPECT_TRUE(sync.pairingSecured());
}

} // namespace

/*
 * Checks JournalCrypto against values computed by another implementation, and its own results
 * against each other. The tests go through text envelopes under a 32-byte key, keys derived from a
 * secret or from recovery digits, the key two partners agree on, signatures, the safety number and
 * random output. Binary values mostly travel as base64 in QStrings; decoded() and encoded() open
 * them up so that a test can cut or flip single bytes. Derivations have a blocking and an
 * awaitable form, and small coroutines wrap the latter so that QCoro::waitFor() can drive them.
 */
#include "crypto/journal_crypto.h"

#include "crypto/crypto_primitives.h"

#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every constant below marked "Node" was computed with Node.js 20's built-in crypto module, so
// these tests compare against an implementation other than ours.

// Node: the key bytes 00 01 02 ... 1f.
const QString nodeKeyText = u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="_s;

// The envelope is base64 of a 12-byte nonce, the ciphertext and a 16-byte tag. The third entry,
// with one letter of plaintext, comes to 12 + 1 + 16 = 29 bytes, the shortest length that opens.
struct NodeEnvelope {
    QString envelope;
    QString plaintext;
};
// Node: AES-256-GCM envelopes under nodeKeyText with fixed nonces.
const NodeEnvelope nodeEnvelopes[] = {
    {u"oaKjpKWmp6ipqqusXc3tAIEnUA7iXIgLKb/Og6xS8G3X5IfMZm03ZpcF"_s, u"{\"journal\":{}}"_s},
    {u"Dw4NDAsKCQgHBgUEQIs7uf9+SjxnOwz/3CIJ6dzR+fVsv1zBdrkxc6ugKZVV7bhwblXymPsoKZAF"_s, u"今天和你一起散步 🌙"_s},
    {u"AAAAAAAAAAAAAAAAdv/LwO+2C2v4zAEKLFJzzIY="_s, u"x"_s},
};
// Node: the bytes c3 28 ff (not UTF-8) sealed under nodeKeyText.
const QString nodeEnvelopeOfInvalidUtf8 = u"ERERERERERERERERQ0hr2mozArxW9N6UarymEuiJ6g=="_s;

QByteArray nodeKey() { return JournalCrypto::keyFromBase64(nodeKeyText).value(); }

// fromBase64 without options skips characters it does not know, so use this for taking apart
// well-formed texts, not for judging bad ones.
QByteArray decoded(const QString& base64) { return QByteArray::fromBase64(base64.toLatin1()); }
QString encoded(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

} // namespace

TEST(Envelope, OpensEnvelopesMadeByAnotherImplementation)
{
    for (const NodeEnvelope& c : nodeEnvelopes) {
        // The argument order differs between the two entry points: here the key text comes first,
        // while decrypt() below takes the envelope first and then the raw key. Both arguments here
        // are QStrings, so the compiler would not notice a swap.
        const auto plain = JournalCrypto::decryptWithBase64(nodeKeyText, c.envelope);
        ASSERT_TRUE(plain) << plain.error().toStdString();
        EXPECT_EQ(plain.value(), c.plaintext);
        EXPECT_EQ(JournalCrypto::decrypt(c.envelope, nodeKey()).value(), c.plaintext);
    }
}

TEST(Envelope, EachEncryptionTakesAFreshNonceAndRoundTrips)
{
    const QString text = u"周末去看海，带上相机 📷"_s;
    const auto first = JournalCrypto::encryptWithBase64(nodeKeyText, text);
    const auto second = JournalCrypto::encrypt(text, nodeKey());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.value(), second.value());
    // Key and text are the same in both calls, so the difference must come from the nonce. GCM
    // loses both secrecy and authenticity when a nonce repeats under one key.
    EXPECT_NE(decoded(first.value()).first(12), decoded(second.value()).first(12));
    // The size is counted in UTF-8 bytes, not in QString units: ten characters of 3 bytes, a space
    // and a 4-byte emoji make 35, so the envelope holds 12 + 35 + 16 = 63 bytes, though
    // text.size() is 13.
    EXPECT_EQ(decoded(first.value()).size(), 12 + text.toUtf8().size() + 16);
    EXPECT_EQ(JournalCrypto::decrypt(first.value(), nodeKey()).value(), text);
    EXPECT_EQ(JournalCrypto::decryptWithBase64(nodeKeyText, second.value()).value(), text);
}

// A 28-byte envelope holds no plaintext and every device refuses it, so encrypting the empty
// text must fail instead of producing data that nobody can open.
TEST(Envelope, EmptyPlaintextIsRefusedOnBothSides)
{
    EXPECT_FALSE(JournalCrypto::encrypt(QString(), nodeKey()));
    EXPECT_FALSE(JournalCrypto::encryptWithBase64(nodeKeyText, QString()));

    const QByteArray nonce(12, '\x07');
    // The primitive does seal an empty text, to a bare 16-byte tag, so the refusal belongs to
    // JournalCrypto. 12 + 16 = 28 bytes is one short of the minimum, and the valid tag does not
    // help.
    const QByteArray sealedEmpty = primitives::aes256GcmSeal(nodeKey(), nonce, {}).value();
    const auto opened = JournalCrypto::decrypt(encoded(nonce + sealedEmpty), nodeKey());
    EXPECT_EQ(opened.error(), u"data too short"_s);
}

TEST(Envelope, FlippingAnySingleBitMakesDecryptionFail)
{
    // This envelope has 12 + 29 + 16 = 57 bytes, so the loops make 456 attempts, covering nonce,
    // ciphertext and tag. The nonce is not encrypted, but it enters the tag, so changing it must
    // fail as well.
    const QByteArray original = decoded(nodeEnvelopes[1].envelope);
    for (qsizetype byte = 0; byte < original.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray tampered = original;
            // The flip is made on the decoded bytes, which are then encoded again, so the base64
            // stays valid and the authentication has to object.
            tampered[byte] = char(tampered[byte] ^ (1 << bit));
            EXPECT_FALSE(JournalCrypto::decrypt(encoded(tampered), nodeKey())) << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(Envelope, BadEnvelopesAndKeysFailWithAReason)
{
    const QByteArray envelope = decoded(nodeEnvelopes[0].envelope);
    QByteArray otherKey = nodeKey();
    otherKey[0] = char(otherKey[0] ^ 0x80);
    struct Case {
        const char* what;
        QString envelope;
        QByteArray key;
        QString expectedError; // empty: any reason
    };
    // The cut envelopes of 41 bytes still exceed the minimum of 29, so their length alone does not
    // rule them out, and their reason is left open. 'é' has a Latin-1 form and '日' has none; both
    // must be refused, not dropped or replaced. In the last row the tag is right and decryption
    // succeeds, so only the UTF-8 check keeps a silently altered text from coming out.
    const Case cases[] = {
        {"empty text", QString(), nodeKey(), u"data too short"_s},
        {"tag only", encoded(envelope.right(16)), nodeKey(), u"data too short"_s},
        {"28 bytes", encoded(envelope.first(28)), nodeKey(), u"data too short"_s},
        {"last byte cut", encoded(envelope.chopped(1)), nodeKey(), {}},
        {"first byte cut", encoded(envelope.sliced(1)), nodeKey(), {}},
        {"wrong key", nodeEnvelopes[0].envelope, otherKey, u"authentication failed"_s},
        {"key of 31 bytes", nodeEnvelopes[0].envelope, nodeKey().chopped(1), u"key must be 32 bytes"_s},
        {"key of 33 bytes", nodeEnvelopes[0].envelope, nodeKey() + "x", u"key must be 32 bytes"_s},
        {"not base64", u"this is not base64!"_s, nodeKey(), u"invalid base64"_s},
        {"Latin-1 letter", nodeEnvelopes[0].envelope + u"é"_s, nodeKey(), u"invalid base64"_s},
        {"Han character", u"日"_s + nodeEnvelopes[0].envelope, nodeKey(), u"invalid base64"_s},
        {"plaintext not UTF-8", nodeEnvelopeOfInvalidUtf8, nodeKey(), u"invalid UTF-8"_s},
    };
    for (const Case& c : cases) {
        const auto result = JournalCrypto::decrypt(c.envelope, c.key);
        EXPECT_FALSE(result) << c.what;
        EXPECT_FALSE(result.error().isEmpty()) << c.what;
        if (!c.expectedError.isEmpty()) {
            EXPECT_EQ(result.error(), c.expectedError) << c.what;
        }
    }
    EXPECT_FALSE(JournalCrypto::encrypt(u"x"_s, nodeKey().chopped(1)));
}

TEST(Envelope, KeyTextsMustHoldExactly32Bytes)
{
    EXPECT_EQ(JournalCrypto::keyToBase64(nodeKey()), nodeKeyText);
    // The last two texts hold all the key's letters and one foreign character. A decoder that
    // skips what it does not know would turn both into the right 32 bytes, so the refusal shows
    // that keys are read strictly.
    const QString badKeyTexts[] = {
        QString(),
        encoded(QByteArray(31, 'k')),
        encoded(QByteArray(33, 'k')),
        u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"_s + u'*',
        u"AAECAwQFBgcICQoLDA0O DxAREhMUFRYXGBkaGxwdHh8="_s,
    };
    for (const QString& text : badKeyTexts) {
        EXPECT_FALSE(JournalCrypto::keyFromBase64(text)) << text.toStdString();
        EXPECT_FALSE(JournalCrypto::encryptWithBase64(text, u"x"_s)) << text.toStdString();
        EXPECT_FALSE(JournalCrypto::decryptWithBase64(text, nodeEnvelopes[0].envelope)) << text.toStdString();
    }
}

namespace {

struct AwaitedKey {
    CryptoResult<QByteArray> key;
    QThread* resumedOn = nullptr;
};

// Coroutine parameters by value: the task outlives the caller's temporaries.
QCoro::Task<AwaitedKey> awaitSecretDerivation(QString secret, QString salt, int iterations)
{
    auto key = co_await JournalCrypto::deriveKeyFromSecret(std::move(secret), std::move(salt), iterations);
    // currentThread() is evaluated after the co_await above, so it names the thread that resumed
    // the coroutine, not necessarily the one that started it.
    co_return AwaitedKey{std::move(key), QThread::currentThread()};
}

QCoro::Task<AwaitedKey> awaitRecoveryDerivation(QString codes)
{
    auto key = co_await JournalCrypto::deriveKeyFromRecovery(std::move(codes));
    co_return AwaitedKey{std::move(key), QThread::currentThread()};
}

// Node: PBKDF2-HMAC-SHA256 of "我们的秘密" with the salt "room-42".
const QString nodeSecretKey3 = u"MUdvE4erIZpSbAtLooEUKrfMwRJrBFdQdcGxK+/Xqk6="_s;    // 3 iterations
const QString nodeSecretKey210k = u"m1C4RTnVrvpiTnd84grxhq+LLcruYH4ShEKFikRi0xq="_s; // 210,000 iterations

// The first 64 decimals of pi, and (Node) their recovery key with "kelpa-dossier-v7", 100,000 iterations.
const QString recoveryDigits = u"3141592653589793238462643383279502884197169399375105820974944592"_s;
const QString nodeRecoveryKey = u"qMfJq9sy0UJLfBY/8KShQ1voFhcSztS7emur1mVlCNc="_s;

} // namespace

TEST(KeyDerivation, SecretKeyMatchesAnotherImplementation)
{
    const auto key = JournalCrypto::deriveKeyFromSecretBlocking(u"我们的秘密"_s, u"room-42"_s, 3);
    ASSERT_TRUE(key) << key.error().toStdString();
    EXPECT_EQ(JournalCrypto::keyToBase64(key.value()), nodeSecretKey3);
    EXPECT_FALSE(JournalCrypto::deriveKeyFromSecretBlocking(u"s"_s, u"t"_s, 0));
}

// The full count runs once, on a worker thread; the awaiting coroutine continues on its own thread.
TEST(KeyDerivation, PendingSecretDerivationRunsOffThreadAndResumesOnTheCaller)
{
    // waitFor() runs an event loop on this thread until the task is finished. The coroutine needs
    // such a loop to be brought back here once the worker is done.
    const AwaitedKey awaited = QCoro::waitFor(awaitSecretDerivation(u"我们的秘密"_s, u"room-42"_s, 210'000));
    ASSERT_TRUE(awaited.key) << awaited.key.error().toStdString();
    EXPECT_EQ(JournalCrypto::keyToBase64(awaited.key.value()), nodeSecretKey210k);
    EXPECT_EQ(awaited.resumedOn, QThread::currentThread());
}

TEST(RecoveryCodes, NormalisingKeepsOnlyDecimalDigits)
{
    struct Case {
        QString input;
        QString normalised;
        bool looksLikeCodes;
    };
    const QString grouped = u"3141-5926-5358-9793\n2384 6264 3383 2795\r\n0288-4197-1693-9937 5105 8209 7494 4592"_s;
    // Normalising only drops characters and does not judge the count: 63 and 65 digits come back
    // unchanged, and looksLikeRecoveryCodes() tells them apart from 64. QChar::isDigit() would
    // accept the full-width digits, so the filter must test for '0' to '9' itself; from that row
    // only the 5 is left.
    const Case cases[] = {
        {recoveryDigits, recoveryDigits, true},
        {grouped, recoveryDigits, true},
        {recoveryDigits.chopped(1), recoveryDigits.chopped(1), false},
        {recoveryDigits + u'7', recoveryDigits + u'7', false},
        // Full-width and Arabic-Indic digits are not 0-9.
        {u"１２３٤5a-b"_s, u"5"_s, false},
        {QString(), QString(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JournalCrypto::normalizeRecoveryInput(c.input), c.normalised) << c.input.toStdString();
        EXPECT_EQ(JournalCrypto::looksLikeRecoveryCodes(c.input), c.looksLikeCodes) << c.input.toStdString();
    }
}

TEST(RecoveryCodes, GroupedAndBareDigitsGiveTheSameKey)
{
    const auto bare = JournalCrypto::deriveKeyFromRecoveryBlocking(recoveryDigits);
    ASSERT_TRUE(bare) << bare.error().toStdString();
    EXPECT_EQ(JournalCrypto::keyToBase64(bare.value()), nodeRecoveryKey);

    // The derivation normalises its input first. If the separators reached it, the same codes
    // typed in groups would yield another key.
    const QString grouped = u"3141 5926 5358 9793 2384 6264 3383 2795\n0288-4197-1693-9937-5105-8209-7494-4592"_s;
    const AwaitedKey awaited = QCoro::waitFor(awaitRecoveryDerivation(grouped));
    ASSERT_TRUE(awaited.key) << awaited.key.error().toStdString();
    EXPECT_EQ(JournalCrypto::keyToBase64(awaited.key.value()), nodeRecoveryKey);
    EXPECT_EQ(awaited.resumedOn, QThread::currentThread());
}

TEST(RecoveryCodes, AnythingButSixtyFourDigitsIsRefused)
{
    // A 65th digit is refused, not cut off, and a text without digits fails with the same message
    // as an empty one.
    const QString wrong[] = {recoveryDigits.chopped(1), recoveryDigits + u'1', QString(), u"abc"_s};
    for (const QString& input : wrong)
        EXPECT_EQ(JournalCrypto::deriveKeyFromRecoveryBlocking(input).error(), u"恢复码需要 64 位数字"_s);
    const AwaitedKey awaited = QCoro::waitFor(awaitRecoveryDerivation(recoveryDigits.chopped(1)));
    EXPECT_EQ(awaited.key.error(), u"恢复码需要 64 位数字"_s);
}

namespace {

// RFC 7748 section 6.1 key pairs in base64.
const QString alicePrivate = u"dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo="_s;
const QString alicePublic = u"hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo="_s;
const QString bobPrivate = u"XasIfmJKikt54X+Lg4AO5m87sSkmGLb9HC+LJ/+I4Os="_s;
const QString bobPublic = u"3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08="_s;
// Node: HKDF-SHA256 of their shared secret, salt "marsh-quorel-t9:u_adam:u_zoe", info "veyra-pairs".
const QString nodeCoupleKey = u"3JQt3h0adu0KAoRYMi8ryAwuh8x3iZqZanFg264A91w="_s;

} // namespace

TEST(CoupleKey, BothPartnersDeriveTheKeyOfAnotherImplementation)
{
    // The partners pass the two ids in opposite order, yet the salt has u_adam before u_zoe. The
    // ids must therefore be sorted before they go into the salt, or each side would end up with
    // its own key.
    const auto alice = JournalCrypto::deriveCoupleKeyX25519(alicePrivate, bobPublic, {u"u_zoe"_s, u"u_adam"_s});
    const auto bob = JournalCrypto::deriveCoupleKeyX25519(bobPrivate, alicePublic, {u"u_adam"_s, u"u_zoe"_s});
    ASSERT_TRUE(alice && bob) << alice.error().toStdString() << bob.error().toStdString();
    EXPECT_EQ(alice.value(), nodeCoupleKey);
    EXPECT_EQ(bob.value(), nodeCoupleKey);
}

TEST(CoupleKey, GeneratedPairsAreClampedAndAgree)
{
    const auto mine = JournalCrypto::generateCoupleKeyPair();
    const auto theirs = JournalCrypto::generateCoupleKeyPair();
    ASSERT_TRUE(mine && theirs);
    const QByteArray scalar = decoded(mine.value().privateKey);
    ASSERT_EQ(scalar.size(), 32);
    // A clamped scalar has its lowest three bits clear, and in the last byte bit 7 clear and bit 6
    // set: 0x7b & 0xc0 is 0x40 and passes, 0xfb gives 0xc0 and fails. x25519 clamps by itself, so
    // an unclamped private key would still lead to matching keys and go unnoticed without these
    // checks.
    EXPECT_EQ(uchar(scalar[0]) & 7, 0);
    EXPECT_EQ(uchar(scalar[31]) & 0xc0, 0x40);
    EXPECT_EQ(encoded(primitives::x25519PublicKey(scalar).value()), mine.value().publicKey);
    EXPECT_NE(mine.value().privateKey, theirs.value().privateKey);

    const QStringList ids{u"a1"_s, u"b2"_s};
    const auto mineKey = JournalCrypto::deriveCoupleKeyX25519(mine.value().privateKey, theirs.value().publicKey, ids);
    const auto theirKey = JournalCrypto::deriveCoupleKeyX25519(theirs.value().privateKey, mine.value().publicKey, ids);
    ASSERT_TRUE(mineKey && theirKey);
    EXPECT_EQ(mineKey.value(), theirKey.value());
    EXPECT_EQ(decoded(mineKey.value()).size(), 32);
}

TEST(CoupleKey, MalformedOrSmallOrderKeysFail)
{
    const QStringList ids{u"a"_s, u"b"_s};
    struct Case {
        const char* what;
        QString ownPrivate;
        QString partnerPublic;
    };
    // Each row breaks one of the two keys and leaves the other valid. The all-zero partner key has
    // the right length, so a length check does not catch it; it would give an all-zero shared
    // secret whatever the private key is.
    const Case cases[] = {
        {"partner key of 31 bytes", alicePrivate, encoded(decoded(bobPublic).chopped(1))},
        {"own key of 33 bytes", encoded(decoded(alicePrivate) + "x"), bobPublic},
        {"partner key not base64", alicePrivate, u"not-a-key"_s},
        {"empty own key", QString(), bobPublic},
        {"small-order partner key", alicePrivate, encoded(QByteArray(32, '\0'))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(JournalCrypto::deriveCoupleKeyX25519(c.ownPrivate, c.partnerPublic, ids)) << c.what;
}

namespace {

// RFC 8032 test 3 key pair in base64, and (Node) its signature of nodeSignedMessage.
const QString identitySeed = u"xaqN9D+fg3vtt0QvMdy3sWbThTUHbwlLhc46LgtEWPc="_s;
const QString identityPublic = u"/FHNjmIYoaONpH7QAjDwWAgW7RO6MwOsXeuRFUiQgCU="_s;
const QByteArray nodeSignedMessage = "couple public key bytes";
const QString nodeSignature
    = u"fhK+tIfyvcCZ6Ow/1oPCGr2r2ugcz/T8g0tgnwpiqaG3+lSGA71mxhW4xp4iAivRwCKoECNZYcvGau3rP5ulAQ=="_s;

} // namespace

TEST(Identity, SignaturesMatchAnotherImplementation)
{
    EXPECT_EQ(JournalCrypto::identityPublicFromPrivate(identitySeed).value(), identityPublic);
    // Ed25519 signatures are deterministic: the same seed and message give the same 64 bytes, so
    // the result can be compared with a stored signature and not just verified.
    EXPECT_EQ(JournalCrypto::signWithIdentity(identitySeed, nodeSignedMessage).value(), nodeSignature);
    EXPECT_TRUE(JournalCrypto::verifyIdentity(identityPublic, nodeSignedMessage, nodeSignature));
}

TEST(Identity, GeneratedPairSignsAndVerifies)
{
    const auto pair = JournalCrypto::generateIdentityKeyPair();
    ASSERT_TRUE(pair);
    EXPECT_EQ(decoded(pair.value().privateKey).size(), 32);
    EXPECT_EQ(JournalCrypto::identityPublicFromPrivate(pair.value().privateKey).value(), pair.value().publicKey);
    const QByteArray message = decoded(alicePublic);
    const auto signature = JournalCrypto::signWithIdentity(pair.value().privateKey, message);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(JournalCrypto::verifyIdentity(pair.value().publicKey, message, signature.value()));
    EXPECT_FALSE(JournalCrypto::verifyIdentity(identityPublic, message, signature.value()));
}

TEST(Identity, MalformedInputsNeverVerify)
{
    const QByteArray signature = decoded(nodeSignature);
    struct Case {
        const char* what;
        QString publicKey;
        QByteArray message;
        QString signature;
    };
    // Each row starts from a triple that verifies and spoils one field, so a refusal can be traced
    // to that field.
    const Case cases[] = {
        {"truncated signature", identityPublic, nodeSignedMessage, encoded(signature.chopped(1))},
        {"empty signature", identityPublic, nodeSignedMessage, QString()},
        {"public key of 31 bytes", encoded(decoded(identityPublic).chopped(1)), nodeSignedMessage, nodeSignature},
        {"public key not base64", u"not base64 at all"_s, nodeSignedMessage, nodeSignature},
        {"signature not base64", identityPublic, nodeSignedMessage, u"%%%%"_s},
        {"other message", identityPublic, nodeSignedMessage + "!", nodeSignature},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(JournalCrypto::verifyIdentity(c.publicKey, c.message, c.signature)) << c.what;

    EXPECT_FALSE(JournalCrypto::signWithIdentity(u"short"_s, nodeSignedMessage));
    EXPECT_FALSE(JournalCrypto::identityPublicFromPrivate(encoded(QByteArray(31, 's'))));
}

TEST(SafetyNumber, MatchesAnotherImplementationInEitherOrder)
{
    // Node: SHA-256 of "veyra-sn:" and the sorted texts joined by "|".
    struct Case {
        // The order of the two texts must not matter, so that both partners see the same number
        // whichever key each calls their own. It shows 12 hex digits, which is 6 bytes of the
        // digest. If either text is empty the result is empty, so a missing key does not produce a
        // number that looks real.
        QString a;
        QString b;
        QString expected;
    };
    const Case cases[] = {
        {u"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="_s, u"PUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw="_s,
         u"E35B-BDC6-E677"_s},
        {u"a"_s, u"b"_s, u"E972-C6BC-690B"_s},
        {u"a"_s, QString(), QString()},
        {QString(), u"b"_s, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JournalCrypto::safetyNumber(c.a, c.b), c.expected);
        EXPECT_EQ(JournalCrypto::safetyNumber(c.b, c.a), c.expected);
    }
}

TEST(RandomSource, DigitsAreDecimalAndFresh)
{
    const auto first = JournalCrypto::randomDigits(64);
    const auto second = JournalCrypto::randomDigits(64);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.value().size(), 64);
    // Normalising drops everything but 0 to 9, so a text it returns unchanged holds nothing but
    // those digits.
    EXPECT_EQ(JournalCrypto::normalizeRecoveryInput(first.value()), first.value());
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(JournalCrypto::randomBytes(32).value().size(), 32);
}

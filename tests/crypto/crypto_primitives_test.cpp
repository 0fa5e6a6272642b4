/*
 * Checks the primitives functions against fixed answers: published vectors for the ciphers, key
 * derivations, curves and hash, and Qt's own codec for base64. Binary vectors are kept as hex
 * text, which hex() turns into bytes on the way in, while hexOf() turns results back into text.
 * The second half tests envelopes, the base64 of a 12-byte nonce, the ciphertext and a 16-byte
 * tag. There envelopeInOnePiece() builds the reference text that the piecewise writer must equal
 * and the piecewise reader must open.
 */
#include "crypto/crypto_primitives.h"

#include "support/document_like_bytes.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

// Published test vectors, typed in from the standards named on each test.

namespace {

// fromHex skips characters that are not hex digits, so a typing slip in a vector shows up later as
// a wrong length or value, not as an error here. An empty text gives an empty array.
QByteArray hex(const char* digits) { return QByteArray::fromHex(digits); }

// The digits come out in lower case, so expected texts must be lower case too. Returning
// std::string makes EXPECT_EQ against a const char* compare the characters, not the addresses.
std::string hexOf(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

} // namespace

// The AES-256 cases without additional data from the paper that defines GCM (McGrew and Viega,
// test cases 13 to 15).
TEST(CryptoPrimitives, AesGcmMatchesThePublishedGcmVectors)
{
    struct Case {
        const char* key;
        const char* nonce;
        const char* plaintext;
        const char* ciphertext;
        const char* tag;
    };
    const Case cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
         "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
         "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
         "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
         "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The sealed form is the ciphertext with the 16-byte tag behind it. In the first case the
        // ciphertext is empty, so the tag stands alone.
        const QByteArray sealed = hex(c.ciphertext) + hex(c.tag);
        const auto seal = primitives::aes256GcmSeal(hex(c.key), hex(c.nonce), hex(c.plaintext));
        ASSERT_TRUE(seal) << seal.error().toStdString();
        EXPECT_EQ(hexOf(seal.value()), hexOf(sealed));
        const auto open = primitives::aes256GcmOpen(hex(c.key), hex(c.nonce), sealed);
        ASSERT_TRUE(open) << open.error().toStdString();
        EXPECT_EQ(hexOf(open.value()), c.plaintext);
    }
}

TEST(CryptoPrimitives, AesGcmRefusesWrongSizesAndForgedTags)
{
    const QByteArray key(32, '\x01');
    const QByteArray nonce(12, '\x02');
    EXPECT_FALSE(primitives::aes256GcmSeal(QByteArray(31, '\x01'), nonce, "x"));
    EXPECT_FALSE(primitives::aes256GcmSeal(key, QByteArray(16, '\x02'), "x"));
    // 15 bytes cannot even hold a tag. 16 bytes are long enough and read as a tag over an empty
    // ciphertext, so that refusal has to come from the tag comparison.
    EXPECT_FALSE(primitives::aes256GcmOpen(key, nonce, QByteArray(15, '\0')));
    EXPECT_FALSE(primitives::aes256GcmOpen(key, nonce, QByteArray(16, '\0')));
}

// RFC 5869 appendix A, test cases 1 and 3 (the second without salt and info).
TEST(CryptoPrimitives, HkdfMatchesRfc5869)
{
    struct Case {
        const char* inputKey;
        const char* salt;
        const char* info;
        const char* output;
    };
    const Case cases[] = {
        {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "000102030405060708090a0b0c", "f0f1f2f3f4f5f6f7f8f9",
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", "", "",
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const Case& c : cases) {
        // 42 bytes are more than one SHA-256 block: the first 32 come from one expand round and
        // the last 10 from a second, so the chaining of rounds is tested as well.
        const auto okm = primitives::hkdfSha256(hex(c.inputKey), hex(c.salt), hex(c.info), 42);
        ASSERT_TRUE(okm) << okm.error().toStdString();
        EXPECT_EQ(hexOf(okm.value()), c.output);
    }
}

// RFC 7914 section 11, the PBKDF2-HMAC-SHA256 vectors.
TEST(CryptoPrimitives, Pbkdf2MatchesRfc7914)
{
    // Password and salt are passed as they stand; only the output is hex.
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        const char* output;
    };
    const Case cases[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const Case& c : cases) {
        const auto key = primitives::pbkdf2HmacSha256(c.password, c.salt, c.iterations, 64);
        ASSERT_TRUE(key) << key.error().toStdString();
        EXPECT_EQ(hexOf(key.value()), c.output);
    }
    EXPECT_FALSE(primitives::pbkdf2HmacSha256("p", "s", 0, 32));
}

// RFC 7748 section 5.2 (scalar times point) and section 6.1 (the Diffie-Hellman example).
TEST(CryptoPrimitives, X25519MatchesRfc7748)
{
    struct Case {
        const char* scalar;
        const char* point;
        const char* output;
    };
    // The scalars are not clamped beforehand. The first begins with a5, whose low three bits are
    // 101, so the output matches only if x25519 clears them itself. The second point ends in 93,
    // whose top bit must be ignored, leaving 13.
    const Case cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
    };
    for (const Case& c : cases) {
        const auto out = primitives::x25519(hex(c.scalar), hex(c.point));
        ASSERT_TRUE(out) << out.error().toStdString();
        EXPECT_EQ(hexOf(out.value()), c.output);
    }

    const QByteArray alicePrivate = hex("7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb");
    const QByteArray bobPrivate = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const auto alicePublic = primitives::x25519PublicKey(alicePrivate);
    const auto bobPublic = primitives::x25519PublicKey(bobPrivate);
    ASSERT_TRUE(alicePublic && bobPublic);
    EXPECT_EQ(hexOf(alicePublic.value()), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(hexOf(bobPublic.value()), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const char* shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(hexOf(primitives::x25519(alicePrivate, bobPublic.value()).value()), shared);
    EXPECT_EQ(hexOf(primitives::x25519(bobPrivate, alicePublic.value()).value()), shared);
}

TEST(CryptoPrimitives, X25519RefusesSmallOrderPeerKeys)
{
    const QByteArray privateKey = hex("7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb");
    // The points 0 and 1 have small order and yield an all-zero secret.
    EXPECT_FALSE(primitives::x25519(privateKey, QByteArray(32, '\0')));
    // Coordinates are little-endian, so 01 followed by 31 zero bytes is the number 1.
    EXPECT_FALSE(primitives::x25519(privateKey, hex("01") + QByteArray(31, '\0')));
    EXPECT_FALSE(primitives::x25519(privateKey, QByteArray(31, '\x09')));
}

// RFC 8032 section 7.1, tests 1 to 3.
TEST(CryptoPrimitives, Ed25519MatchesRfc8032)
{
    // The private key is the 32-byte seed, not the 64-byte form that joins seed and public key.
    // The first case signs an empty message, which must work like any other.
    struct Case {
        const char* seed;
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const Case cases[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.publicKey);
        EXPECT_EQ(hexOf(primitives::ed25519PublicKey(hex(c.seed)).value()), c.publicKey);
        EXPECT_EQ(hexOf(primitives::ed25519Sign(hex(c.seed), hex(c.message)).value()), c.signature);
        EXPECT_TRUE(primitives::ed25519Verify(hex(c.publicKey), hex(c.message), hex(c.signature)));
        EXPECT_FALSE(primitives::ed25519Verify(hex(c.publicKey), hex(c.message) + "!", hex(c.signature)));
        QByteArray forged = hex(c.signature);
        // Byte 10 lies in the first 32 bytes, the encoded point R of the signature. Flipping one
        // bit always changes it and keeps the length at 64, so the refusal must come from the
        // verification itself.
        forged[10] = char(forged[10] ^ 0x01);
        EXPECT_FALSE(primitives::ed25519Verify(hex(c.publicKey), hex(c.message), forged));
    }
}

TEST(CryptoPrimitives, Sha256MatchesFips180)
{
    EXPECT_EQ(primitives::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Envelopes and keys were read with Qt's strict decoder; OpenSSL's must accept and refuse the same.
TEST(CryptoPrimitives, Base64ReadsExactlyWhatQtsStrictDecoderReads)
{
    // No expected results are listed, because Qt's answer is computed for each text in the loop.
    // The texts vary the length, the number and place of padding signs, white space, the URL
    // alphabet and a byte above 0x7f.
    const QByteArray texts[] = {
        "",      "QQ==",   "QQ",     "QUI=",  "QUI",      "QUJD", "QUJDRA==", "+/+/",
        "QQ=",   "Q",      "QUJDR",  "Q===",  "=QQ=",     "QQ=A", "QQ==QQ==", " QQ==",
        "QQ== ", "QQ==\n", "QU\nJD", "QU JD", "QUJD\r\n", "QU-_", "QUJD\t",   "\x80QUJ",
    };
    for (const QByteArray& text : texts) {
        // Without AbortOnBase64DecodingErrors Qt skips characters it does not know and would
        // accept a text with a stray space, so there would be no strict answer to compare with.
        const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding
                                                                 | QByteArray::AbortOnBase64DecodingErrors);
        const std::optional<QByteArray> decoded = primitives::base64Decode(text);
        EXPECT_EQ(decoded.has_value(), bool(qt)) << text.toStdString();
        if (decoded && qt) {
            EXPECT_EQ(*decoded, *qt) << text.toStdString();
        }
    }
}

TEST(CryptoPrimitives, Base64WritesOneLinePaddedLikeQt)
{
    const QByteArray bytes = QByteArray::fromHex("00ff10e0a5c3b7d2f1");
    // The lengths 0 to 9 run through each remainder by three, and so through texts with no, one
    // and two padding signs.
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const QByteArray data = bytes.first(length);
        EXPECT_EQ(primitives::base64Encode(data), data.toBase64()) << length;
        EXPECT_EQ(primitives::base64Decode(primitives::base64Encode(data)), data) << length;
    }
    const QByteArray large(100'000, '\x7f');
    EXPECT_EQ(primitives::base64Encode(large), large.toBase64()); // no line breaks at any length
}

namespace {

using veyra::test::documentLikeBytes;

const QByteArray envelopeKey(32, '\x5a');
// A fixed nonce makes the output repeatable, which the stored digests and the comparison of the
// two forms depend on.
const QByteArray envelopeNonce(12, '\x01');

// The envelope as the one-piece code wrote it before the envelopes were written piece by piece.
QByteArray envelopeInOnePiece(const QByteArray& plaintext)
{
    // A plaintext of n bytes becomes n + 28 bytes before base64: one byte gives 12 + 1 + 16 = 29
    // bytes, thus 40 characters. value() relies on the key and nonce above having the right sizes.
    return primitives::base64Encode(envelopeNonce
                                    + primitives::aes256GcmSeal(envelopeKey, envelopeNonce, plaintext).value());
}

// Sizes on either side of the pieces the envelope work goes in, and their groups of three.
const qsizetype envelopeSizes[]
    = {1, 2, 3, 4, 24 * 1024 - 13, 24 * 1024 - 12, 24 * 1024 - 11, 24 * 1024, 48 * 1024 + 1, 200'003};

} // namespace

// Envelopes are stored and read by other devices: written piece by piece, they must stay the
// very bytes the one-piece code wrote. The digests were taken from that code.
TEST(CryptoPrimitives, EnvelopesWrittenPieceByPieceAreTheBytesOfTheOnePieceForm)
{
    // The digest is taken over the base64 text, not over the raw envelope. It also depends on
    // documentLikeBytes(), so a change to that helper's output invalidates the table.
    struct Vector {
        qsizetype size;
        const char* sha256;
    };
    const Vector vectors[] = {
        {1, "fa83166c9f9761fcdcf387cbd821c7fb3787aa6cccb6952ee553c081af3ee3b0"},
        {2, "020e1a6fc24acdab17138fc4d473702c75db5438ab2e743566029fb934917925"},
        {3, "23d53b1578f3bd805a660bf47347892656ed25a572f23e91ee31d7cd1de03205"},
        {200'003, "abad55659e2158b7f149d21fc0602e000284b97012ec731f4b67fba2cba66897"},
    };
    for (const Vector& v : vectors) {
        const auto text
            = primitives::aes256GcmSealAfterNonceToBase64(envelopeKey, envelopeNonce, documentLikeBytes(v.size));
        ASSERT_TRUE(text) << v.size;
        EXPECT_EQ(primitives::sha256(text.value()).toHex(), v.sha256) << v.size;
    }
    // The digests pin four sizes to fixed values; this loop compares the two live forms at more
    // sizes. With 24 * 1024 - 12 bytes of plaintext, nonce and ciphertext fill exactly 24,576
    // bytes and the tag starts right behind them. One byte less or more moves that border into the
    // tag or the ciphertext.
    for (const qsizetype size : envelopeSizes) {
        const QByteArray plaintext = documentLikeBytes(size);
        EXPECT_EQ(primitives::aes256GcmSealAfterNonceToBase64(envelopeKey, envelopeNonce, plaintext).value(),
                  envelopeInOnePiece(plaintext))
            << size;
    }
    EXPECT_FALSE(primitives::aes256GcmSealAfterNonceToBase64(envelopeKey.chopped(1), envelopeNonce, "x"));
    EXPECT_FALSE(primitives::aes256GcmSealAfterNonceToBase64(envelopeKey, envelopeNonce.chopped(1), "x"));
}

TEST(CryptoPrimitives, EnvelopesOfTheOnePieceFormOpenPieceByPiece)
{
    for (const qsizetype size : envelopeSizes) {
        const QByteArray plaintext = documentLikeBytes(size);
        const QByteArray envelope = envelopeInOnePiece(plaintext);
        const auto opened = primitives::aes256GcmOpenAfterNonceFromBase64(envelopeKey, envelope);
        ASSERT_TRUE(opened) << size << opened.error().toStdString();
        EXPECT_EQ(opened.value(), plaintext) << size;
    }
}

// A fault deep inside a large envelope, in the middle of a piece or where one piece meets the next.
TEST(CryptoPrimitives, APieceByPieceOpeningRefusesWhatTheWholeTextReadingRefused)
{
    const QByteArray envelope = envelopeInOnePiece(documentLikeBytes(200'003));
    // Base64 turns 3 bytes into 4 characters, so a piece of 24,576 bytes is 32,768 characters. The
    // positions in the table count characters of the base64 text, not bytes.
    const qsizetype pieceChars = 24 * 1024 / 3 * 4;
    struct Case {
        const char* what;
        qsizetype at;
        char replacement;
        QString error;
    };
    // Position 3 * 32,768 + 7 is the last character of a group of four, where a padding sign would
    // be valid at the end of the text but not here. The '-' belongs to the URL alphabet. The
    // 200,031 envelope bytes divide by three, so the text has no padding and its third last
    // character belongs to the tag.
    const Case cases[] = {
        {"space where a piece begins", pieceChars, ' ', u"invalid base64"_s},
        {"line end where a piece ends", pieceChars - 1, '\n', u"invalid base64"_s},
        {"padding inside", 3 * pieceChars + 7, '=', u"invalid base64"_s},
        {"letter outside the alphabet", 5 * pieceChars / 2, '-', u"invalid base64"_s},
        {"another ciphertext letter", 5 * pieceChars / 2, 'A', u"authentication failed"_s},
        {"another tag letter", envelope.size() - 3, 'A', u"authentication failed"_s},
    };
    for (const Case& c : cases) {
        QByteArray altered = envelope;
        // An 'A' may already stand at that place, and writing it again would leave the envelope
        // intact; 'B' then makes sure that the text changes.
        if (altered[c.at] == c.replacement)
            altered[c.at] = 'B';
        else
            altered[c.at] = c.replacement;
        const auto opened = primitives::aes256GcmOpenAfterNonceFromBase64(envelopeKey, altered);
        EXPECT_FALSE(opened) << c.what;
        EXPECT_TRUE(opened.error().startsWith(c.error)) << c.what << ": " << opened.error().toStdString();
    }
    EXPECT_EQ(primitives::aes256GcmOpenAfterNonceFromBase64(envelopeKey.chopped(1), envelope).error(),
              u"key must be 32 bytes"_s);
}

TEST(CryptoPrimitives, Base64WrittenInPiecesOfAnySizeIsTheTextOfTheWhole)
{
    const QByteArray bytes = documentLikeBytes(1000);
    // A base64 group needs three bytes, so pieces of 1, 2 or 7 bytes force the writer to carry a
    // remainder into the next append(). Padding may appear only at the very end: 1,000 bytes leave
    // one over, so the text closes with two padding signs.
    for (const qsizetype pieceSize : {1, 2, 3, 4, 5, 7, 500, 1000}) {
        primitives::Base64Writer text(bytes.size());
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            text.append(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
        EXPECT_EQ(text.take(), bytes.toBase64()) << pieceSize;
    }
    primitives::Base64Writer tooSmall(2);
    tooSmall.append(bytes);
    EXPECT_EQ(tooSmall.take(), bytes.toBase64()) << "the writer grows past what it was told";
}

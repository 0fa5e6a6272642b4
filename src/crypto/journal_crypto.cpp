/*
 * Wraps the raw-byte primitives in the forms the rest of the program handles: base64 text for
 * keys, signatures and envelopes, and QString for messages. Incoming key text is decoded and
 * checked for length, a primitive works on the bytes, and the result goes out as base64 again. The
 * text forms of encryption add a UTF-8 step around the byte forms, and the WithBase64 forms add
 * key decoding around both. Failures come back as CryptoError values, so a result is tested before
 * its value is taken. The slow PBKDF2 derivations exist twice: a blocking form, and a coroutine
 * that runs the blocking one on a pool thread.
 */
#include "crypto/journal_crypto.h"

#include "crypto/crypto_primitives.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

CryptoError invalidBase64() { return {u"invalid base64"_s}; }

// Standard base64, refusing any character outside the alphabet (characters beyond Latin-1 turn
// into '?', which is outside it too).
std::optional<QByteArray> fromBase64(const QString& text) { return primitives::base64Decode(text.toLatin1()); }

// Base64 text is plain ASCII, so the Latin-1 conversion loses nothing.
QString toBase64(const QByteArray& bytes) { return QString::fromLatin1(primitives::base64Encode(bytes)); }

// The bytes of a base64 text that must hold exactly `length` of them (a key or a signature).
CryptoResult<QByteArray> decodeFixed(const QString& text, qsizetype length, QLatin1StringView what)
{
    std::optional<QByteArray> decoded = fromBase64(text);
    if (!decoded)
        return invalidBase64();
    // Well-formed base64 can still have the wrong length: 40 characters without padding give 30
    // bytes, which is no 32-byte key. The rejected bytes may be most of a real key, so they are
    // wiped before they are dropped.
    if (decoded->size() != length) {
        primitives::cleanse(*decoded);
        return CryptoError{QString(what) + u" must be %1 bytes"_s.arg(length)};
    }
    // *decoded is not a plain local name, so without std::move the result would be built from a
    // copy.
    return std::move(*decoded);
}

CryptoResult<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless reports a truncated sequence at the end; a leading byte-order mark is kept as text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // decode() returns a lazy object, and the conversion to QString does the actual decoding. The
    // type must stay QString here, because hasError() says nothing useful until that conversion
    // has run.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return CryptoError{u"invalid UTF-8"_s};
    return text;
}

// A pair whose private half is `privateKey`; the private bytes are wiped afterwards.
CryptoResult<KeyPairText> pairFrom(QByteArray privateKey, CryptoResult<QByteArray> (*publicOf)(const QByteArray&))
{
    // publicOf picks the curve, which lets X25519 and Ed25519 pairs share this path. Callers move
    // the private key in, since a second owner of the buffer would keep cleanse from overwriting
    // it.
    CryptoResult<QByteArray> publicKey = publicOf(privateKey);
    if (!publicKey) {
        primitives::cleanse(privateKey);
        return CryptoError{publicKey.error()};
    }
    // Both texts have to be made before the wipe, which leaves privateKey empty.
    KeyPairText pair{.privateKey = toBase64(privateKey), .publicKey = toBase64(publicKey.value())};
    primitives::cleanse(privateKey);
    return pair;
}

} // namespace

CryptoResult<QByteArray> JournalCrypto::encryptBytes(const QByteArray& plaintext, const QByteArray& key)
{
    if (plaintext.isEmpty())
        return CryptoError{u"empty plaintext"_s};
    if (key.size() != primitives::aesKeyBytes)
        return CryptoError{u"key must be 32 bytes"_s};
    // The nonce is drawn anew on every call, because GCM loses its protection when a nonce repeats
    // under one key. The same plaintext therefore gives a different envelope each time. One byte
    // of plaintext becomes 12 + 1 + 16 = 29 bytes, or 40 base64 characters.
    CryptoResult<QByteArray> nonce = primitives::randomBytes(primitives::gcmNonceBytes);
    if (!nonce)
        return CryptoError{nonce.error()};
    return primitives::aes256GcmSealAfterNonceToBase64(key, nonce.value(), plaintext);
}

CryptoResult<QByteArray> JournalCrypto::decryptBytes(QByteArrayView envelope, const QByteArray& key)
{
    // Exactly 28 bytes would hold an empty plaintext, which no device produces or accepts.
    return primitives::aes256GcmOpenAfterNonceFromBase64(key, envelope);
}

CryptoResult<QString> JournalCrypto::encrypt(const QString& plaintext, const QByteArray& key)
{
    CryptoResult<QByteArray> envelope = encryptBytes(plaintext.toUtf8(), key);
    if (!envelope)
        return CryptoError{envelope.error()};
    return QString::fromLatin1(envelope.value());
}

CryptoResult<QString> JournalCrypto::decrypt(const QString& envelope, const QByteArray& key)
{
    CryptoResult<QByteArray> plain = decryptBytes(envelope.toLatin1(), key);
    if (!plain)
        return CryptoError{plain.error()};
    // Moved out rather than copied: a copy would share its buffer with plain, and cleanse
    // overwrites only an array that owns its bytes alone.
    QByteArray bytes = std::move(plain).value();
    CryptoResult<QString> text = strictUtf8(bytes);
    // The text is already a separate UTF-16 copy, so wiping the bytes leaves it intact. This runs
    // for invalid UTF-8 too.
    primitives::cleanse(bytes);
    return text;
}

namespace {

// The operation under the key of a key text; the key bytes are wiped afterwards.
template <typename Operation, typename Input>
auto withKeyText(const QString& keyText, const Input& input, Operation operation) -> decltype(operation(input, {}))
{
    CryptoResult<QByteArray> key = JournalCrypto::keyFromBase64(keyText);
    if (!key)
        return CryptoError{key.error()};
    QByteArray keyBytes = std::move(key).value();
    // The result is held in a local so that the key is wiped on success and failure alike. Note
    // the swapped order: the operations take the input first and the key second.
    auto result = operation(input, keyBytes);
    primitives::cleanse(keyBytes);
    return result;
}

} // namespace

CryptoResult<QString> JournalCrypto::encryptWithBase64(const QString& keyText, const QString& plaintext)
{
    return withKeyText(keyText, plaintext, &JournalCrypto::encrypt);
}

CryptoResult<QString> JournalCrypto::decryptWithBase64(const QString& keyText, const QString& envelope)
{
    return withKeyText(keyText, envelope, &JournalCrypto::decrypt);
}

CryptoResult<QByteArray> JournalCrypto::encryptBytesWithBase64(const QString& keyText, const QByteArray& plaintext)
{
    return withKeyText(keyText, plaintext, &JournalCrypto::encryptBytes);
}

CryptoResult<QByteArray> JournalCrypto::decryptBytesWithBase64(const QString& keyText, QByteArrayView envelope)
{
    // Input is deduced as QByteArrayView, so no envelope bytes are copied for the call, and the
    // caller's buffer must live until it returns.
    return withKeyText(keyText, envelope, &JournalCrypto::decryptBytes);
}

CryptoResult<QByteArray> JournalCrypto::keyFromBase64(const QString& keyText)
{
    // The label starts the length error: a text of 16 bytes fails with "key must be 32 bytes".
    return decodeFixed(keyText, primitives::aesKeyBytes, "key"_L1);
}

// Encodes whatever length it is given; the length is checked on the way back, in keyFromBase64.
QString JournalCrypto::keyToBase64(const QByteArray& key) { return toBase64(key); }

namespace {

// Runs a blocking derivation on a pool thread. OpenSSL's per-thread state is freed before the job
// ends: a pool thread counts as finished before its exit handlers run, so that state would
// otherwise outlive QThreadPool::waitForDone.
template <typename Work>
QFuture<CryptoResult<QByteArray>> runOffThread(Work work)
{
    return QtConcurrent::run([work = std::move(work)] {
        // The work must finish before the cleanup below, since it is what creates OpenSSL's state
        // on this thread.
        CryptoResult<QByteArray> result = work();
        OPENSSL_thread_stop();
        return result;
    });
}

} // namespace

// The future is a named local: g++ 12 can destroy temporaries of a co_await expression twice
// when the awaited work is already finished.
QCoro::Task<CryptoResult<QByteArray>> JournalCrypto::deriveKeyFromSecret(QString secret, QString salt, int iterations)
{
    // The strings are taken by value and moved into the job, so it owns its inputs and does not
    // depend on the caller's strings staying alive while it waits in the pool.
    const QFuture<CryptoResult<QByteArray>> derivation
        = runOffThread([secret = std::move(secret), salt = std::move(salt), iterations] {
              return deriveKeyFromSecretBlocking(secret, salt, iterations);
          });
    CryptoResult<QByteArray> key = co_await derivation;
    co_return key;
}

CryptoResult<QByteArray> JournalCrypto::deriveKeyFromSecretBlocking(const QString& secret, const QString& salt,
                                                                    int iterations)
{
    QByteArray password = secret.toUtf8();
    CryptoResult<QByteArray> key
        = primitives::pbkdf2HmacSha256(password, salt.toUtf8(), iterations, primitives::aesKeyBytes);
    // toUtf8 made this buffer for this call, so it can be wiped here whether or not the derivation
    // succeeded.
    primitives::cleanse(password);
    return key;
}

QString JournalCrypto::normalizeRecoveryInput(const QString& text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        // Compares against ASCII digits only, so full-width and other Unicode digits are dropped
        // as well. "1234-5678 90" becomes "1234567890".
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

bool JournalCrypto::looksLikeRecoveryCodes(const QString& text)
{
    // Only the digit count matters: 16 groups of four with dashes pass, and so does any other text
    // that happens to contain 64 digits.
    return normalizeRecoveryInput(text).size() == recoveryDigits;
}

QCoro::Task<CryptoResult<QByteArray>> JournalCrypto::deriveKeyFromRecovery(QString codes)
{
    const QFuture<CryptoResult<QByteArray>> derivation
        = runOffThread([codes = std::move(codes)] { return deriveKeyFromRecoveryBlocking(codes); });
    CryptoResult<QByteArray> key = co_await derivation;
    co_return key;
}

CryptoResult<QByteArray> JournalCrypto::deriveKeyFromRecoveryBlocking(const QString& codes)
{
    // Only 0-9 remain, so each digit is one byte and the size is the digit count. Codes typed with
    // different separators reach the same key.
    QByteArray digits = normalizeRecoveryInput(codes).toLatin1();
    if (digits.size() != recoveryDigits) {
        primitives::cleanse(digits);
        return CryptoError{u"恢复码需要 64 位数字"_s};
    }
    // Salt and iteration count are constants, so the key depends on the digits alone and can be
    // rebuilt on any device. Changing either constant gives another key for the same codes.
    CryptoResult<QByteArray> key
        = primitives::pbkdf2HmacSha256(digits, QByteArray(recoverySalt), recoveryIterations, primitives::aesKeyBytes);
    primitives::cleanse(digits);
    return key;
}

CryptoResult<KeyPairText> JournalCrypto::generateCoupleKeyPair()
{
    CryptoResult<QByteArray> scalar = primitives::randomBytes(primitives::curveKeyBytes);
    if (!scalar)
        return CryptoError{scalar.error()};
    QByteArray privateKey = std::move(scalar).value();
    // Clamped as RFC 7748 prescribes, so that the stored key is the scalar actually used.
    privateKey[0] = char(uchar(privateKey[0]) & 248);
    // The line above clears the three lowest bits (255 becomes 248), making the scalar a multiple
    // of 8. Here the top bit is cleared and the next one set, so this byte ends up between 64 and
    // 127: 255 becomes 127 and 0 becomes 64.
    privateKey[31] = char((uchar(privateKey[31]) & 127) | 64);
    return pairFrom(std::move(privateKey), primitives::x25519PublicKey);
}

CryptoResult<KeyPairText> JournalCrypto::generateIdentityKeyPair()
{
    CryptoResult<QByteArray> seed = primitives::randomBytes(primitives::curveKeyBytes);
    if (!seed)
        return CryptoError{seed.error()};
    // The seed needs no clamping, because Ed25519 hashes it and clamps the hash when the key is
    // used.
    return pairFrom(std::move(seed).value(), primitives::ed25519PublicKey);
}

CryptoResult<QString> JournalCrypto::identityPublicFromPrivate(const QString& privateKeyText)
{
    CryptoResult<QByteArray> seed = decodeFixed(privateKeyText, primitives::curveKeyBytes, "private key"_L1);
    if (!seed)
        return CryptoError{seed.error()};
    QByteArray seedBytes = std::move(seed).value();
    // The public key follows from the seed alone, so this gives the same text that
    // generateIdentityKeyPair paired with it.
    CryptoResult<QByteArray> publicKey = primitives::ed25519PublicKey(seedBytes);
    primitives::cleanse(seedBytes);
    if (!publicKey)
        return CryptoError{publicKey.error()};
    return toBase64(publicKey.value());
}

CryptoResult<QString> JournalCrypto::signWithIdentity(const QString& privateKeyText, const QByteArray& message)
{
    CryptoResult<QByteArray> seed = decodeFixed(privateKeyText, primitives::curveKeyBytes, "private key"_L1);
    if (!seed)
        return CryptoError{seed.error()};
    QByteArray seedBytes = std::move(seed).value();
    // The message is signed exactly as passed, with no prefix added, so verifyIdentity needs the
    // identical bytes. The 64-byte signature becomes 88 characters of text.
    CryptoResult<QByteArray> signature = primitives::ed25519Sign(seedBytes, message);
    primitives::cleanse(seedBytes);
    if (!signature)
        return CryptoError{signature.error()};
    return toBase64(signature.value());
}

bool JournalCrypto::verifyIdentity(const QString& publicKeyText, const QByteArray& message,
                                   const QString& signatureText)
{
    const std::optional<QByteArray> publicKey = fromBase64(publicKeyText);
    const std::optional<QByteArray> signature = fromBase64(signatureText);
    // Lengths are left to ed25519Verify, which answers false for malformed input. The order of the
    // tests matters: both optionals must hold a value before they are dereferenced.
    return publicKey && signature && primitives::ed25519Verify(*publicKey, message, *signature);
}

CryptoResult<QString> JournalCrypto::deriveCoupleKeyX25519(const QString& ownPrivateKeyText,
                                                           const QString& partnerPublicKeyText,
                                                           const QStringList& accountIds)
{
    CryptoResult<QByteArray> own = decodeFixed(ownPrivateKeyText, primitives::curveKeyBytes, "private key"_L1);
    if (!own)
        return CryptoError{own.error()};
    const CryptoResult<QByteArray> partner
        = decodeFixed(partnerPublicKeyText, primitives::curveKeyBytes, "public key"_L1);
    if (!partner)
        return CryptoError{partner.error()};

    QByteArray ownKey = std::move(own).value();
    // Own private key with the partner's public key gives the same secret as the reverse, which is
    // why both sides can reach one key without sending it.
    CryptoResult<QByteArray> agreed = primitives::x25519(ownKey, partner.value());
    primitives::cleanse(ownKey);
    if (!agreed)
        return CryptoError{agreed.error()};
    QByteArray shared = std::move(agreed).value();

    // Sorted ids make the salt the same whichever partner computes it.
    QStringList ids = accountIds;
    // QString's < compares code units and ignores the locale, so devices with different language
    // settings sort alike. Ids "b7" and "a2" always end the salt as "a2:b7".
    std::sort(ids.begin(), ids.end());
    const QByteArray salt = QByteArray(coupleSaltPrefix) + ids.join(u':').toUtf8();
    // The raw X25519 output is not uniformly distributed, so HKDF turns it into a proper AES key
    // and binds it to these accounts.
    CryptoResult<QByteArray> derived
        = primitives::hkdfSha256(shared, salt, QByteArray(coupleInfoLabel), primitives::aesKeyBytes);
    primitives::cleanse(shared);
    if (!derived)
        return CryptoError{derived.error()};
    QByteArray key = std::move(derived).value();
    QString keyText = toBase64(key);
    primitives::cleanse(key);
    return keyText;
}

QString JournalCrypto::safetyNumber(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return {};
    // The smaller text goes first, so (a, b) and (b, a) hash the same string. The texts are
    // compared and hashed as written: one key with and without its padding gives two different
    // numbers.
    const QString joined = a < b ? a + u'|' + b : b + u'|' + a;
    const QByteArray digest
        = QCryptographicHash::hash(QByteArray(safetyNumberLabel) + joined.toUtf8(), QCryptographicHash::Sha256);
    // Six of the digest's 32 bytes give 12 hex digits, enough for three groups of four: 0a 1b 2c
    // 3d 4e 5f is shown as 0A1B-2C3D-4E5F.
    const QString hex = QString::fromLatin1(digest.first(6).toHex()).toUpper();
    return hex.first(4) + u'-' + hex.sliced(4, 4) + u'-' + hex.sliced(8, 4);
}

CryptoResult<QByteArray> JournalCrypto::randomBytes(int count) { return primitives::randomBytes(count); }

CryptoResult<QString> JournalCrypto::randomDigits(int count)
{
    QString digits;
    digits.reserve(qMax(count, 0));
    while (digits.size() < count) {
        // Asks only for the digits still missing, so the text never grows past count. If one of 6
        // bytes is dropped, the next pass draws 1. A count of zero or less skips the loop and
        // gives an empty text.
        CryptoResult<QByteArray> drawn = primitives::randomBytes(count - int(digits.size()));
        if (!drawn)
            return CryptoError{drawn.error()};
        // Bytes from 250 up are dropped so that every digit is equally likely.
        for (char byte : drawn.value()) {
            // 250 is 25 times 10, so each digit has 25 byte values. Keeping 250 to 255 would give
            // the digits 0 to 5 a 26th.
            if (uchar(byte) < 250)
                digits += QChar(u'0' + uchar(byte) % 10);
        }
    }
    return digits;
}

} // namespace veyra

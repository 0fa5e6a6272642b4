/*
 * Wraps OpenSSL for AES-256-GCM, key derivation, X25519, Ed25519, SHA-256 and random bytes, and
 * does its own base64 framing. Two ways of sealing exist: one takes the nonce apart and works in a
 * single buffer, the other treats nonce, ciphertext and tag as one base64 text and works piece by
 * piece, so that the whole envelope is not also held in binary. For the second, sealing pushes
 * pieces through Base64Writer, while opening splits the text with base64Body(), decodes group by
 * group and feeds EnvelopeOpener, which hands out the plaintext only after the tag has matched.
 * OpenSSL failures that are reported as a CryptoError go through failure(), which also empties the
 * thread's error queue.
 */
#include "crypto/crypto_primitives.h"

#include "crypto/openssl_handle.h"
#include "util/huge_pages.h"
#include "util/spare_byte_arrays.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace veyra::primitives {

namespace {

using CipherContext = OpenSslHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using DigestContext = OpenSslHandle<EVP_MD_CTX, EVP_MD_CTX_free>;
using KeyContext = OpenSslHandle<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using Key = OpenSslHandle<EVP_PKEY, EVP_PKEY_free>;
using Kdf = OpenSslHandle<EVP_KDF, EVP_KDF_free>;
using KdfContext = OpenSslHandle<EVP_KDF_CTX, EVP_KDF_CTX_free>;

// The const overload reads the shared buffer in place. The other one calls data(), which detaches
// a shared array first, so OpenSSL writes into this array's own memory; its pointer holds only
// until the array is resized.
const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

// A failure named by what went wrong, followed by OpenSSL's own reason when it gave one. The
// thread's error queue is emptied so that a later operation does not report a stale reason.
CryptoError failure(QLatin1StringView what)
{
    // ERR_get_error() takes the oldest entry, the first thing that went wrong. It has to be read
    // before the queue is cleared.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    QString message = what;
    if (code != 0) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += u": "_s + QString::fromLatin1(reason);
    }
    return {message};
}

// arg() binds to the literal alone, so wrongLength("key"_L1, 32) gives "key must be 32 bytes".
CryptoError wrongLength(QLatin1StringView what, int expected)
{
    return {QString(what) + u" must be %1 bytes"_s.arg(expected)};
}

// Sizes beyond int do not fit OpenSSL's length parameters.
bool fitsInt(qsizetype size) { return size <= std::numeric_limits<int>::max() - gcmTagBytes; }

// The type picks the algorithm, X25519 or Ed25519; for Ed25519 the raw private key is the seed.
// The handle is empty when OpenSSL refuses the bytes, so callers test it before use.
Key rawPrivateKey(int type, const QByteArray& key)
{
    return Key(EVP_PKEY_new_raw_private_key(type, nullptr, bytes(key), size_t(key.size())));
}

// As with rawPrivateKey(), a refused key shows up as an empty handle, not as an error of its own.
Key rawPublicKey(int type, const QByteArray& key)
{
    return Key(EVP_PKEY_new_raw_public_key(type, nullptr, bytes(key), size_t(key.size())));
}

// Serves both curves, whose private and public keys have the same length. OpenSSL computes the
// public half while loading the private key, and it is read back from there.
CryptoResult<QByteArray> rawPublicOf(int type, const QByteArray& privateKey)
{
    if (privateKey.size() != curveKeyBytes)
        return wrongLength("private key"_L1, curveKeyBytes);
    const Key key = rawPrivateKey(type, privateKey);
    QByteArray publicKey(curveKeyBytes, Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the bytes written, hence the second
    // check against curveKeyBytes.
    size_t length = size_t(publicKey.size());
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), bytes(publicKey), &length) != 1
        || length != size_t(curveKeyBytes))
        return failure("public key derivation failed"_L1);
    return publicKey;
}

} // namespace

CryptoResult<QByteArray> randomBytes(int count)
{
    if (count < 0)
        return CryptoError{u"negative random length"_s};
    // The array starts uninitialized, so it may be returned only after RAND_bytes has reported
    // success. A count of zero skips the call and gives an empty array.
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        return failure("secure random source failed"_L1);
    return out;
}

namespace {

// The checks both sealing functions make before touching OpenSSL, which reads key and nonce
// through bare pointers and cannot tell that they are too short.
std::optional<CryptoError> sealingFault(const QByteArray& key, const QByteArray& nonce, QByteArrayView plaintext)
{
    if (key.size() != aesKeyBytes)
        return wrongLength("key"_L1, aesKeyBytes);
    if (nonce.size() != gcmNonceBytes)
        return wrongLength("nonce"_L1, gcmNonceBytes);
    // fitsInt() already leaves room for the tag, so adding the nonce here makes nonce, plaintext
    // and tag together fit an int. With 12 and 16 bytes for those two, the longest plaintext is
    // 2147483647 - 28 = 2147483619 bytes.
    if (!fitsInt(plaintext.size() + gcmNonceBytes))
        return CryptoError{u"plaintext too long"_s};
    return std::nullopt;
}

} // namespace

// Returns the ciphertext with the tag right behind it, the layout aes256GcmOpen() expects. The
// nonce is not part of the result, so the caller has to keep it; using one nonce twice under the
// same key breaks GCM's protection.
CryptoResult<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& nonce, QByteArrayView plaintext)
{
    if (std::optional<CryptoError> fault = sealingFault(key, nonce, plaintext))
        return *fault;

    const CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray sealed(plaintext.size() + gcmTagBytes, Qt::Uninitialized);
    unsigned char* const out = bytes(sealed);
    int written = 0;
    int finalWritten = 0;
    // No nonce length is set, so OpenSSL reads its GCM default of 12 bytes. The tag can be fetched
    // only after the final step, which is why the calls stand in this order in one condition.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plaintext.data()),
                             int(plaintext.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagBytes, out + written + finalWritten) != 1)
        return failure("encryption failed"_L1);
    return sealed;
}

namespace {

// What the piecewise envelope work holds in binary at a time: whole base64 groups.
constexpr qsizetype pieceBytes = 24 * 1024;
// 24576 bytes are 8192 groups of three and so 32768 characters. As both sizes are whole groups, a
// piece cut at this length decodes on its own.
constexpr qsizetype pieceChars = pieceBytes / 3 * 4;

} // namespace

// Gives the base64 of nonce, ciphertext and tag in that order, the text
// aes256GcmOpenAfterNonceFromBase64() takes apart. The three parts run on as one byte stream, with
// padding only at the very end.
CryptoResult<QByteArray> aes256GcmSealAfterNonceToBase64(const QByteArray& key, const QByteArray& nonce,
                                                         QByteArrayView plaintext)
{
    if (std::optional<CryptoError> fault = sealingFault(key, nonce, plaintext))
        return *fault;

    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1)
        return failure("encryption failed"_L1);
    // Sized for the whole envelope up front, so that the text does not have to grow while pieces
    // are added.
    Base64Writer text(gcmNonceBytes + plaintext.size() + gcmTagBytes);
    text.append(nonce);
    unsigned char piece[pieceBytes];
    const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
    // GCM gives as many bytes as it is fed, so a piece fits the buffer it is encrypted into. An
    // empty plaintext skips the loop and leaves nonce and tag alone in the text.
    for (qsizetype done = 0; done < plaintext.size(); done += pieceBytes) {
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), piece, &written, in + done,
                              int(std::min(pieceBytes, plaintext.size() - done)))
            != 1)
            return failure("encryption failed"_L1);
        text.append(QByteArrayView(piece, written));
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), piece, &finalWritten) != 1)
        return failure("encryption failed"_L1);
    text.append(QByteArrayView(piece, finalWritten));
    // The piece buffer is free again here, since append() has already encoded or copied what it
    // held.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagBytes, piece) != 1)
        return failure("encryption failed"_L1);
    text.append(QByteArrayView(piece, gcmTagBytes));
    return text.take();
}

// Takes ciphertext and tag as aes256GcmSeal() returns them. Nothing decrypted leaves this function
// unless the tag matches.
CryptoResult<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& nonce, QByteArrayView sealed)
{
    if (key.size() != aesKeyBytes)
        return wrongLength("key"_L1, aesKeyBytes);
    if (nonce.size() != gcmNonceBytes)
        return wrongLength("nonce"_L1, gcmNonceBytes);
    // Exactly the tag's length is accepted: it is the sealed form of an empty plaintext.
    if (sealed.size() < gcmTagBytes)
        return CryptoError{u"data too short"_s};
    if (!fitsInt(sealed.size()))
        return CryptoError{u"data too long"_s};

    const int cipherLength = int(sealed.size()) - gcmTagBytes;
    // OpenSSL takes the expected tag through a non-const pointer; hand it a copy of its own.
    QByteArray tag = sealed.last(gcmTagBytes).toByteArray();
    const CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The expected tag must be set before the final step, which compares it with the one computed
    // over the ciphertext.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plaintext), &written,
                             reinterpret_cast<const unsigned char*>(sealed.data()), cipherLength)
               != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, gcmTagBytes, bytes(tag)) != 1)
        return failure("decryption failed"_L1);
    // The tag comparison inside the final step runs in constant time.
    if (EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1) {
        // GCM decrypts before it authenticates, so the buffer already holds output of unproven
        // origin. It is wiped rather than returned.
        cleanse(plaintext);
        return failure("authentication failed"_L1);
    }
    return plaintext;
}

CryptoResult<QByteArray> pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations,
                                          int length)
{
    if (iterations < 1)
        return CryptoError{u"iteration count must be positive"_s};
    // Password and salt are checked along with the length because both sizes are cast to int
    // below; one that is too long is reported with this same message.
    if (length < 1 || !fitsInt(password.size()) || !fitsInt(salt.size()))
        return CryptoError{u"invalid derivation length"_s};
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), bytes(salt), int(salt.size()), iterations,
                          EVP_sha256(), length, bytes(out))
        != 1)
        return failure("PBKDF2 failed"_L1);
    return out;
}

// No mode is set, so OpenSSL runs both HKDF steps, extract and expand. Expansion with SHA-256
// gives at most 255 * 32 = 8160 bytes, and a longer request ends in "HKDF failed".
CryptoResult<QByteArray> hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info,
                                    int length)
{
    if (length < 1)
        return CryptoError{u"invalid derivation length"_s};
    const Kdf kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_HKDF, nullptr));
    const KdfContext context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!context)
        return failure("HKDF unavailable"_L1);

    // OSSL_PARAM takes non-const pointers; these buffers are only read.
    auto octets = [](const char* name, const QByteArray& data) {
        return OSSL_PARAM_construct_octet_string(name, const_cast<char*>(data.constData()), size_t(data.size()));
    };
    // A writable array, because the parameter constructor takes a char*. The size of 0 passed with
    // it makes OpenSSL measure the string itself.
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        octets(OSSL_KDF_PARAM_KEY, inputKey),
        octets(OSSL_KDF_PARAM_SALT, salt),
        octets(OSSL_KDF_PARAM_INFO, info),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, Qt::Uninitialized);
    if (EVP_KDF_derive(context.get(), bytes(out), size_t(length), params) != 1)
        return failure("HKDF failed"_L1);
    return out;
}

CryptoResult<QByteArray> x25519PublicKey(const QByteArray& privateKey)
{
    return rawPublicOf(EVP_PKEY_X25519, privateKey);
}

// Returns the raw shared secret, without hashing it or deriving a key from it. Both sides get the
// same bytes when each combines its own private key with the other's public key.
CryptoResult<QByteArray> x25519(const QByteArray& privateKey, const QByteArray& peerPublicKey)
{
    if (privateKey.size() != curveKeyBytes)
        return wrongLength("private key"_L1, curveKeyBytes);
    if (peerPublicKey.size() != curveKeyBytes)
        return wrongLength("public key"_L1, curveKeyBytes);
    const Key own = rawPrivateKey(EVP_PKEY_X25519, privateKey);
    const Key peer = rawPublicKey(EVP_PKEY_X25519, peerPublicKey);
    // The context is built on the own key alone. The peer key joins after derive_init, and OpenSSL
    // needs that order.
    const KeyContext context(own ? EVP_PKEY_CTX_new(own.get(), nullptr) : nullptr);
    QByteArray secret(curveKeyBytes, Qt::Uninitialized);
    size_t length = size_t(secret.size());
    // OpenSSL refuses an all-zero shared secret, which a small-order peer key would produce.
    if (!context || !peer || EVP_PKEY_derive_init(context.get()) != 1
        || EVP_PKEY_derive_set_peer(context.get(), peer.get()) != 1
        || EVP_PKEY_derive(context.get(), bytes(secret), &length) != 1 || length != size_t(curveKeyBytes)) {
        cleanse(secret);
        return failure("key agreement failed"_L1);
    }
    return secret;
}

CryptoResult<QByteArray> ed25519PublicKey(const QByteArray& seed) { return rawPublicOf(EVP_PKEY_ED25519, seed); }

// The seed is the private key itself; the public half is derived from it when the key is loaded.
CryptoResult<QByteArray> ed25519Sign(const QByteArray& seed, const QByteArray& message)
{
    if (seed.size() != curveKeyBytes)
        return wrongLength("private key"_L1, curveKeyBytes);
    const Key key = rawPrivateKey(EVP_PKEY_ED25519, seed);
    const DigestContext context(EVP_MD_CTX_new());
    QByteArray signature(signatureBytes, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    // The digest argument stays null because Ed25519 does its own hashing. For the same reason the
    // message goes in with one EVP_DigestSign call instead of in pieces.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), bytes(signature), &length, bytes(message), size_t(message.size())) != 1
        || length != size_t(signatureBytes))
        return failure("signing failed"_L1);
    return signature;
}

// A wrong length, a key OpenSSL refuses and a signature that does not match all give false, so the
// caller cannot tell them apart.
bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    if (publicKey.size() != curveKeyBytes || signature.size() != signatureBytes)
        return false;
    const Key key = rawPublicKey(EVP_PKEY_ED25519, publicKey);
    const DigestContext context(EVP_MD_CTX_new());
    const bool valid = key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
                       && EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()), bytes(message),
                                           size_t(message.size()))
                              == 1;
    // A failed check may leave entries in the error queue, and as this function does not go
    // through failure(), it clears them itself.
    ERR_clear_error();
    return valid;
}

// The result is 32 raw bytes, not hex text. An empty view has a digest too.
QByteArray sha256(QByteArrayView data)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_Digest(data.data(), size_t(data.size()), bytes(digest), &length, EVP_sha256(), nullptr);
    return digest;
}

// Data too long for fitsInt() gives an empty result just as empty data does.
QByteArray base64Encode(QByteArrayView data)
{
    if (data.isEmpty() || !fitsInt(data.size()))
        return {};
    Base64Writer text(data.size());
    text.append(data);
    return text.take();
}

// The size is an estimate, not a limit: encode() grows the text when more arrives. Ten bytes make
// (10 + 2) / 3 = 4 groups, so 16 characters and the NUL. From here on _text's size is the room
// available, while _size counts the characters written.
Base64Writer::Base64Writer(qsizetype maxBytes)
    : _text(spareTexts().take(4 * ((maxBytes + 2) / 3) + 1)) // one more for the NUL EVP_EncodeBlock ends with
{
    _text.resize(_text.capacity()); // within its room: neither moved nor written
}

// Base64 can be cut only at three bytes, so up to two left over wait in _carry for the next call.
// Appending 4 bytes writes one group and carries 1; appending 5 more completes that group with 2
// and writes the other 3 as a second, 8 bytes short of nothing: 12 characters for 9 bytes.
void Base64Writer::append(QByteArrayView bytes)
{
    const char* in = bytes.data();
    qsizetype count = bytes.size();
    if (_carried > 0) {
        // Fills up the waiting group first. If the new bytes do not complete it, the method must
        // return here, as the code below would overwrite what is carried.
        const qsizetype taken = std::min<qsizetype>(3 - _carried, count);
        std::copy(in, in + taken, _carry + _carried);
        _carried += int(taken);
        in += taken;
        count -= taken;
        if (_carried < 3)
            return;
        encode(_carry, 3);
        _carried = 0;
    }
    const qsizetype whole = count - count % 3;
    encode(in, whole);
    std::copy(in + whole, in + count, _carry);
    _carried = int(count - whole);
}

// Ends the text, so it belongs after the last append(). The writer is left empty, and bytes
// appended later begin a new text.
QByteArray Base64Writer::take()
{
    encode(_carry, _carried); // the padded last group
    _carried = 0;
    _text.resize(_size);
    _size = 0;
    return std::exchange(_text, QByteArray());
}

// A count that is not a multiple of three gets padding, which is valid only at the end of a text.
// So append() passes multiples of three and only take() passes a shorter rest.
void Base64Writer::encode(const char* bytes, qsizetype count)
{
    const qsizetype needed = _size + 4 * ((count + 2) / 3) + 1;
    if (needed > _text.size()) {
        // At least doubling keeps many small appends from copying the text each time.
        _text.resize(std::max(needed, _text.size() * 2));
        adviseHugePages(_text);
    }
    // A whole number of groups per call, within the int lengths OpenSSL takes.
    constexpr qsizetype largestCall = qsizetype(1) << 30;
    for (qsizetype done = 0; done < count; done += largestCall) {
        // EVP_EncodeBlock returns its length without the closing NUL, so the next block overwrites
        // that NUL and take() cuts off the last one.
        _size += EVP_EncodeBlock(reinterpret_cast<unsigned char*>(_text.data()) + _size,
                                 reinterpret_cast<const unsigned char*>(bytes) + done,
                                 int(std::min(largestCall, count - done)));
    }
}

namespace {

// The standard alphabet only: the URL variant's '-' and '_' are not in it. base64Body() uses this
// for the two end characters; the ones between are left to the decoder.
bool inBase64Alphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard base64 text as base64Decode reads it: the characters that hold bytes, without padding.
struct Base64Body {
    QByteArrayView groups; // whole groups of four
    QByteArrayView tail;   // the two or three characters after them, or none
    qsizetype bytes = 0;   // what the text decodes to
};

// Nothing when the text holds padding anywhere but at its end, or white space at either end
// (which EVP_DecodeBlock would skip).
std::optional<Base64Body> base64Body(QByteArrayView text)
{
    qsizetype length = text.size();
    // Padding is taken off only when it fills the last group. "QQ==" becomes "QQ", but "QQ=" keeps
    // its sign and is refused below, while "QQ" without padding is accepted.
    if (length % 4 == 0 && text.endsWith('='))
        length -= text.endsWith("==") ? 2 : 1;
    const QByteArrayView body = text.first(length);
    if (!fitsInt(length) || body.contains('=')
        || (length > 0 && (!inBase64Alphabet(body.front()) || !inBase64Alphabet(body.back()))))
        return std::nullopt;
    const qsizetype whole = length - length % 4;
    // Two or three characters after the whole groups hold one or two bytes; a lone one holds
    // less than a byte and is dropped, as Qt's decoder does.
    const qsizetype tailChars = length % 4 > 1 ? length % 4 : 0;
    // "QUJDRA==" loses its padding and has 6 characters: one whole group of 4 and a tail of 2, so
    // 3 + 1 = 4 bytes.
    return Base64Body{.groups = body.first(whole),
                      .tail = body.sliced(whole, tailChars),
                      .bytes = whole / 4 * 3 + std::max<qsizetype>(tailChars - 1, 0)};
}

// EVP_DecodeBlock on whole groups of four, which must all be decoded: it skips white space and
// line ends at either end of what it is given, and a piece cut from a longer text may begin or
// end with them.
bool decodeGroups(QByteArrayView groups, char* out)
{
    return groups.isEmpty()
           || EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out),
                              reinterpret_cast<const unsigned char*>(groups.data()), int(groups.size()))
                  == groups.size() / 4 * 3;
}

// The one or two bytes of a tail of two or three characters.
bool decodeTail(QByteArrayView tail, char* out)
{
    // The decoder reads '=' as zero bits and still writes three bytes, so the group goes through a
    // small buffer and only the real bytes are copied. "QQ" becomes "QQ==", decodes to 0x41, 0, 0
    // and yields the first byte; written straight to out, the zeros could pass the end of an array
    // sized exactly.
    char group[4] = {'=', '=', '=', '='};
    std::copy(tail.begin(), tail.end(), group);
    char last[3];
    if (!decodeGroups(QByteArrayView(group, 4), last))
        return false;
    std::copy(last, last + tail.size() - 1, out);
    return true;
}

} // namespace

// Empty text gives an empty array, invalid text gives nothing, so callers can tell the two apart.
std::optional<QByteArray> base64Decode(QByteArrayView text)
{
    const std::optional<Base64Body> body = base64Body(text);
    if (!body)
        return std::nullopt;
    QByteArray decoded(body->bytes, Qt::Uninitialized);
    if (!decodeGroups(body->groups, decoded.data())
        || (!body->tail.isEmpty() && !decodeTail(body->tail, decoded.data() + body->groups.size() / 4 * 3)))
        return std::nullopt;
    return decoded;
}

namespace {

// Decrypts the bytes of an envelope as they are decoded: the nonce, then the ciphertext into the
// plaintext, then the tag.
class EnvelopeOpener {
public:
    // The envelope must be longer than nonce and tag together, which the caller checks first; with
    // less, the plaintext's size would be negative.
    EnvelopeOpener(const QByteArray& key, qsizetype envelopeBytes)
        : _key(key), _tagAt(envelopeBytes - gcmTagBytes), _plaintext(_tagAt - gcmNonceBytes, Qt::Uninitialized)
    {
        adviseHugePages(_plaintext);
    }

    // Takes the envelope in order, in pieces of any size, and uses _at to tell which part a byte
    // belongs to. With a 12-byte nonce and a 16-byte tag, an envelope of 24579 bytes has _tagAt at
    // 24563: the first piece of 24576 gives 12 bytes of nonce, 24551 of ciphertext and 13 of the
    // tag, the next piece the last 3.
    bool take(const char* in, qsizetype count)
    {
        while (count > 0) {
            qsizetype used = 0;
            if (_at < gcmNonceBytes) {
                used = std::min<qsizetype>(count, gcmNonceBytes - _at);
                std::copy(in, in + used, _nonce + _at);
                // Decryption starts the moment the nonce is complete, before the first ciphertext
                // byte is handled in the next round of the loop.
                if (_at + used == gcmNonceBytes && !start())
                    return false;
            } else if (_at < _tagAt) {
                used = std::min(count, _tagAt - _at);
                int written = 0;
                if (EVP_DecryptUpdate(_context.get(), bytes(_plaintext) + _written, &written,
                                      reinterpret_cast<const unsigned char*>(in), int(used))
                    != 1)
                    return false;
                _written += written;
            } else {
                // The count is not limited here: all pieces together must come to exactly the
                // envelopeBytes given to the constructor, or this would write past _tag.
                used = count;
                std::copy(in, in + used, _tag + (_at - _tagAt));
            }
            _at += used;
            in += used;
            count -= used;
        }
        return true;
    }

    // To be called once, after take() has had the whole envelope. It is the only way the plaintext
    // gets out, and by then the tag has matched.
    CryptoResult<QByteArray> finish()
    {
        int finalWritten = 0;
        if (EVP_CIPHER_CTX_ctrl(_context.get(), EVP_CTRL_GCM_SET_TAG, gcmTagBytes, _tag) != 1)
            return fail(failure("decryption failed"_L1));
        // The tag comparison inside the final step runs in constant time.
        if (EVP_DecryptFinal_ex(_context.get(), bytes(_plaintext) + _written, &finalWritten) != 1)
            return fail(failure("authentication failed"_L1));
        return std::exchange(_plaintext, QByteArray());
    }

    // The error, with what was decrypted so far wiped.
    CryptoError fail(CryptoError error)
    {
        cleanse(_plaintext);
        return error;
    }

private:
    // Also the place where a context that could not be created is noticed, as the constructor
    // cannot report it.
    bool start()
    {
        return _context
               && EVP_DecryptInit_ex(_context.get(), EVP_aes_256_gcm(), nullptr, bytes(_key),
                                     reinterpret_cast<const unsigned char*>(_nonce))
                      == 1;
    }

    // Held by reference, so the key must outlive the opener.
    const QByteArray& _key;
    const CipherContext _context{EVP_CIPHER_CTX_new()};
    // Has to stand before _plaintext: members are initialized in the order they are declared, and
    // the plaintext's size is computed from this.
    const qsizetype _tagAt;
    QByteArray _plaintext;
    qsizetype _at = 0;
    qsizetype _written = 0;
    char _nonce[gcmNonceBytes];
    char _tag[gcmTagBytes];
};

} // namespace

CryptoResult<QByteArray> aes256GcmOpenAfterNonceFromBase64(const QByteArray& key, QByteArrayView text)
{
    const std::optional<Base64Body> body = base64Body(text);
    if (!body)
        return CryptoError{u"invalid base64"_s};
    // A text this short is read whole, so that a bad character in it is named first.
    if (body->bytes <= gcmNonceBytes + gcmTagBytes)
        return CryptoError{base64Decode(text) ? u"data too short"_s : u"invalid base64"_s};
    // Checked after the text's length, so a text that is too short is reported even when the key
    // is wrong as well.
    if (key.size() != aesKeyBytes)
        return wrongLength("key"_L1, aesKeyBytes);

    EnvelopeOpener opener(key, body->bytes);
    char piece[pieceBytes];
    // Each round decodes at most pieceBytes, which is what the buffer holds. A bad character may
    // turn up only after earlier pieces were decrypted, so every error from here on goes through
    // fail() to wipe them.
    for (qsizetype done = 0; done < body->groups.size(); done += pieceChars) {
        const QByteArrayView groups = body->groups.sliced(done, std::min(pieceChars, body->groups.size() - done));
        if (!decodeGroups(groups, piece))
            return opener.fail(CryptoError{u"invalid base64"_s});
        if (!opener.take(piece, groups.size() / 4 * 3))
            return opener.fail(failure("decryption failed"_L1));
    }
    if (!body->tail.isEmpty() && !decodeTail(body->tail, piece))
        return opener.fail(CryptoError{u"invalid base64"_s});
    // A tail of two or three characters carries the envelope's last one or two bytes, which belong
    // to the tag, so it must be fed after all whole groups.
    if (!body->tail.isEmpty() && !opener.take(piece, body->tail.size() - 1))
        return opener.fail(failure("decryption failed"_L1));
    return opener.finish();
}

// Leaves the array empty in either case, but wipes the bytes only when no other array shares them.
// Otherwise they stay as they are with the other holders, so a secret should be wiped through its
// last owner.
void cleanse(QByteArray& secret)
{
    // Writing through data() to a shared array would only detach and wipe a fresh copy.
    if (secret.isDetached())
        OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace veyra::primitives

#pragma once

#include "crypto/crypto_result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The standard primitives on raw bytes, exactly as their standards define them, over OpenSSL.
// JournalCrypto builds the system's text forms on top of these.
namespace veyra::primitives {

inline constexpr int aesKeyBytes = 32; // AES-256
inline constexpr int gcmNonceBytes = 12;
inline constexpr int gcmTagBytes = 16;
inline constexpr int curveKeyBytes = 32;  // X25519 and Ed25519 keys, Ed25519 seeds
inline constexpr int signatureBytes = 64; // Ed25519

// Bytes from the operating system's secure random source.
[[nodiscard]] CryptoResult<QByteArray> randomBytes(int count);

// AES-256-GCM (NIST SP 800-38D) without additional data: ciphertext followed by the 16-byte tag.
[[nodiscard]] CryptoResult<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                                     QByteArrayView plaintext);
// The base64 text of the same with the nonce in front (nonce, ciphertext, tag), encrypted and
// encoded piece by piece: a large payload is never held a second time in binary.
[[nodiscard]] CryptoResult<QByteArray> aes256GcmSealAfterNonceToBase64(const QByteArray& key, const QByteArray& nonce,
                                                                       QByteArrayView plaintext);
// The inverse of aes256GcmSeal; fails when the tag does not authenticate the bytes under the key.
[[nodiscard]] CryptoResult<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& nonce,
                                                     QByteArrayView sealed);

// The plaintext of such a text, decoded and decrypted piece by piece. Fails on a text that
// base64Decode refuses, on one that holds no more than the nonce and the tag, and when the tag
// does not authenticate the bytes under the key.
[[nodiscard]] CryptoResult<QByteArray> aes256GcmOpenAfterNonceFromBase64(const QByteArray& key, QByteArrayView text);

// PBKDF2 (RFC 8018) with HMAC-SHA256.
[[nodiscard]] CryptoResult<QByteArray> pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt,
                                                        int iterations, int length);
// HKDF (RFC 5869) with SHA-256, extract and expand.
[[nodiscard]] CryptoResult<QByteArray> hkdfSha256(const QByteArray& inputKey, const QByteArray& salt,
                                                  const QByteArray& info, int length);

// X25519 (RFC 7748): the public key of a private scalar, and the shared secret with a peer's
// public key. A peer key of small order (all-zero shared secret) is refused.
[[nodiscard]] CryptoResult<QByteArray> x25519PublicKey(const QByteArray& privateKey);
[[nodiscard]] CryptoResult<QByteArray> x25519(const QByteArray& privateKey, const QByteArray& peerPublicKey);

// Ed25519 (RFC 8032) with the 32-byte seed as the private key.
[[nodiscard]] CryptoResult<QByteArray> ed25519PublicKey(const QByteArray& seed);
[[nodiscard]] CryptoResult<QByteArray> ed25519Sign(const QByteArray& seed, const QByteArray& message);
// False for any malformed input as well as for a signature that does not verify.
[[nodiscard]] bool ed25519Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// SHA-256 (FIPS 180-4).
[[nodiscard]] QByteArray sha256(QByteArrayView data);

// Standard base64 (RFC 4648) with padding, on one line.
[[nodiscard]] QByteArray base64Encode(QByteArrayView data);
// The bytes of standard base64, padded or not; nothing when the text holds any character outside
// the alphabet (white space included) or padding anywhere but at its end.
[[nodiscard]] std::optional<QByteArray> base64Decode(QByteArrayView text);

// Standard base64 text (as base64Encode writes it) of bytes that arrive piece by piece, written
// straight into the buffer it is handed out in. A large text is written into one of spareTexts()
// (util/spare_byte_arrays.h); whoever is done with it may give it back there.
class Base64Writer {
public:
    // Room for the text of up to maxBytes bytes; room never written takes no memory.
    explicit Base64Writer(qsizetype maxBytes);
    void append(QByteArrayView bytes);
    // The text with its padding; the writer is empty afterwards.
    [[nodiscard]] QByteArray take();

private:
    void encode(const char* bytes, qsizetype count);

    QByteArray _text;
    qsizetype _size = 0;
    char _carry[2] = {};
    int _carried = 0; // bytes short of a whole group, held until the next piece
};

// Overwrites bytes that held secret material (when this array owns them alone) and empties it.
void cleanse(QByteArray& secret);

} // namespace veyra::primitives

#pragma once

#include "crypto/crypto_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace veyra {

// A key pair in its text form: both halves as standard base64 with padding.
struct KeyPairText {
    QString privateKey;
    QString publicKey;
};

// Every cryptographic operation of the system: the encryption envelope that wraps data before it
// leaves the device, the derivation of symmetric keys, the partners' X25519 and Ed25519 keys and
// the safety number. The only state is OpenSSL's cipher table and its secure random source, so
// every operation may run on any thread.
//
// A symmetric key is 32 raw bytes; its key text is their base64 form. An envelope is the base64
// form of nonce (12 bytes), AES-256-GCM ciphertext and tag (16 bytes), without additional data.
class JournalCrypto {
public:
    JournalCrypto() = delete;

    // PBKDF2 salt of the journal key derived from recovery codes.
    static constexpr char recoverySalt[] = "kelpa-dossier-v7";
    static constexpr int recoveryIterations = 100'000;
    static constexpr int recoveryDigits = 64;
    // HKDF salt prefix and info label of the couple key agreed over X25519, and the prefix of the
    // safety-number hash. Fixed forever: both partners' devices must derive the same values, so a
    // change here splits every couple.
    static constexpr char coupleSaltPrefix[] = "marsh-quorel-t9:";
    static constexpr char coupleInfoLabel[] = "veyra-pairs";
    static constexpr char safetyNumberLabel[] = "veyra-sn:";

    // Seals the UTF-8 bytes of plaintext under a fresh nonce. The empty text is refused: its
    // 28-byte envelope is below what any device accepts for decryption.
    [[nodiscard]] static CryptoResult<QString> encrypt(const QString& plaintext, const QByteArray& key);
    // Opens an envelope; fails with "data too short" for 28 decoded bytes or fewer, and on bad
    // base64, a wrong key, altered bytes or plaintext that is not valid UTF-8.
    [[nodiscard]] static CryptoResult<QString> decrypt(const QString& envelope, const QByteArray& key);
    [[nodiscard]] static CryptoResult<QString> encryptWithBase64(const QString& keyText, const QString& plaintext);
    [[nodiscard]] static CryptoResult<QString> decryptWithBase64(const QString& keyText, const QString& envelope);

    // The same envelope on bytes, for large payloads that need no trip through QString: the
    // envelope is its base64 text in ASCII bytes. Opening checks no text encoding; the caller's
    // parser must (the JSON readers refuse invalid UTF-8).
    [[nodiscard]] static CryptoResult<QByteArray> encryptBytes(const QByteArray& plaintext, const QByteArray& key);
    [[nodiscard]] static CryptoResult<QByteArray> decryptBytes(QByteArrayView envelope, const QByteArray& key);
    [[nodiscard]] static CryptoResult<QByteArray> encryptBytesWithBase64(const QString& keyText,
                                                                         const QByteArray& plaintext);
    [[nodiscard]] static CryptoResult<QByteArray> decryptBytesWithBase64(const QString& keyText,
                                                                         QByteArrayView envelope);

    // The 32 key bytes of a key text; fails on bad base64 or another length.
    [[nodiscard]] static CryptoResult<QByteArray> keyFromBase64(const QString& keyText);
    [[nodiscard]] static QString keyToBase64(const QByteArray& key);

    // PBKDF2-HMAC-SHA256 of the UTF-8 secret and salt, 32 bytes. The task runs the derivation on
    // a worker thread and resumes on the awaiting thread; the blocking form is for workers.
    [[nodiscard]] static QCoro::Task<CryptoResult<QByteArray>> deriveKeyFromSecret(QString secret, QString salt,
                                                                                   int iterations);
    [[nodiscard]] static CryptoResult<QByteArray> deriveKeyFromSecretBlocking(const QString& secret,
                                                                              const QString& salt, int iterations);

    // The text with every character that is not a decimal digit 0-9 removed.
    [[nodiscard]] static QString normalizeRecoveryInput(const QString& text);
    [[nodiscard]] static bool looksLikeRecoveryCodes(const QString& text);
    // The journal key of 64 recovery digits (anything typed between them is ignored); fails with
    // "恢复码需要 64 位数字" otherwise. The task runs on a worker thread like deriveKeyFromSecret.
    [[nodiscard]] static QCoro::Task<CryptoResult<QByteArray>> deriveKeyFromRecovery(QString codes);
    [[nodiscard]] static CryptoResult<QByteArray> deriveKeyFromRecoveryBlocking(const QString& codes);

    // A fresh X25519 pair; the private key is stored clamped.
    [[nodiscard]] static CryptoResult<KeyPairText> generateCoupleKeyPair();
    // A fresh Ed25519 pair; the private key is the 32-byte seed.
    [[nodiscard]] static CryptoResult<KeyPairText> generateIdentityKeyPair();
    [[nodiscard]] static CryptoResult<QString> identityPublicFromPrivate(const QString& privateKeyText);
    [[nodiscard]] static CryptoResult<QString> signWithIdentity(const QString& privateKeyText,
                                                                const QByteArray& message);
    // True only for a valid signature; every malformed input gives false.
    [[nodiscard]] static bool verifyIdentity(const QString& publicKeyText, const QByteArray& message,
                                             const QString& signatureText);

    // The couple key text both partners reach from their own private key and the other's public
    // key: HKDF-SHA256 of the X25519 secret, salted with the sorted account ids.
    [[nodiscard]] static CryptoResult<QString> deriveCoupleKeyX25519(const QString& ownPrivateKeyText,
                                                                     const QString& partnerPublicKeyText,
                                                                     const QStringList& accountIds);

    // "XXXX-XXXX-XXXX" from the two identity public key texts in either order; "" when one is empty.
    [[nodiscard]] static QString safetyNumber(const QString& a, const QString& b);

    // Bytes and uniform decimal digits from the secure random source.
    [[nodiscard]] static CryptoResult<QByteArray> randomBytes(int count);
    [[nodiscard]] static CryptoResult<QString> randomDigits(int count);
};

} // namespace veyra

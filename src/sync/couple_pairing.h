#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// The rules of pairing that both partners' devices must apply alike: the salt of the bind-code
// key, the codes two people compare, the couple key ring, and the day count of the couple page.
class CouplePairing {
public:
    CouplePairing() = delete;

    // Fixed forever: a change splits every couple that derived or compared with the old value.
    static constexpr char legacySaltPrefix[] = "marsh-quorel-t4:";
    static constexpr char fingerprintLabel[] = "veyra-fpr1:";
    static constexpr char deviceCodeLabel[] = "veyra-device-check1:";
    static constexpr char stampedKeyLabel[] = "veyra-couple-key-made1:";
    static constexpr int legacyIterations = 210'000;
    // Account ids shorter than this derive nothing.
    static constexpr int minAccountIdLength = 8;
    static constexpr int maxExtraKeys = 12;

    // The PBKDF2 salt of the bind-code key: the prefix, then the two ids sorted, joined by ":".
    [[nodiscard]] static QString legacySalt(const QString& accountA, const QString& accountB);
    // "XXXX-XXXX" from the two couple public keys in either order; empty when one is empty.
    [[nodiscard]] static QString fingerprint(const QString& publicKeyA, const QString& publicKeyB);
    // Six digits from the bind code and the two ids; empty when the code is empty or an id short.
    [[nodiscard]] static QString deviceCode(const QString& bindCode, const QString& accountA, const QString& accountB);

    // What the identity key signs besides the bare couple public key: the key with the time its
    // pair was made, so that a key replayed from before can be told from a newer one.
    [[nodiscard]] static QByteArray stampedKeyMessage(const QString& publicKey, qint64 madeAt);

    // Appends the key to the extra keys, then drops the oldest beyond the limit.
    static void addExtraKey(QStringList& extras, const QString& key);
    // Moves the key's first occurrence to the end (appends it when absent), then trims.
    static void moveExtraKeyToEnd(QStringList& extras, const QString& key);

    // The day number of `today` counted from the date key `since` (that day is day 1); a future
    // date counts as day 1, text that is not a date as 0.
    [[nodiscard]] static int togetherDays(const QString& since, QDate today);

    // What opened an envelope: its text and the key of the ring that opened it. AES-GCM opens
    // only under the key that sealed it, so the key is known for certain, unlike the key id
    // written beside the envelope, which anyone relaying the snapshot could have changed.
    struct Opened {
        QString plaintext;
        QString key;
    };
    [[nodiscard]] static std::optional<Opened> openWithRing(const QString& envelope, const QStringList& ring);
};

} // namespace veyra

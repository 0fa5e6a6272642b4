/*
 * Derives the texts and codes that two paired devices must compute identically, and maintains the
 * list of extra keys. The derivations sort their two inputs and put a fixed label in front, so the
 * order of the arguments does not matter and one purpose's hash input does not serve another.
 * Nothing is stored here: callers own the key lists and pass them in.
 */
#include "sync/couple_pairing.h"

#include "crypto/journal_crypto.h"

#include <QCryptographicHash>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

QByteArray sha256(const QString& text) { return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256); }

std::pair<QString, QString> sorted(const QString& a, const QString& b)
{
    // Compares by code unit, not by locale, so devices set to different languages agree on the
    // order.
    return a < b ? std::pair(a, b) : std::pair(b, a);
}

void trim(QStringList& extras)
{
    // The oldest keys stand in front: of 14, the first two go and the newest 12 stay.
    if (extras.size() > CouplePairing::maxExtraKeys)
        extras.remove(0, extras.size() - CouplePairing::maxExtraKeys);
}

} // namespace

QString CouplePairing::legacySalt(const QString& accountA, const QString& accountB)
{
    const auto [first, second] = sorted(accountA, accountB);
    return QString::fromLatin1(legacySaltPrefix) + first + u':' + second;
}

QString CouplePairing::fingerprint(const QString& publicKeyA, const QString& publicKeyB)
{
    if (publicKeyA.isEmpty() || publicKeyB.isEmpty())
        return {};
    const auto [first, second] = sorted(publicKeyA, publicKeyB);
    const QString hex = QString::fromLatin1(
        sha256(QString::fromLatin1(fingerprintLabel) + first + u'|' + second).first(4).toHex().toUpper());
    // Four hash bytes make eight hex digits: 0a 1b 2c 3d becomes "0A1B-2C3D".
    return hex.left(4) + u'-' + hex.mid(4);
}

QByteArray CouplePairing::stampedKeyMessage(const QString& publicKey, qint64 madeAt)
{
    return (QString::fromLatin1(stampedKeyLabel) + publicKey + u':' + QString::number(madeAt)).toUtf8();
}

QString CouplePairing::deviceCode(const QString& bindCode, const QString& accountA, const QString& accountB)
{
    if (bindCode.isEmpty() || accountA.size() < minAccountIdLength || accountB.size() < minAccountIdLength)
        return {};
    const auto [first, second] = sorted(accountA, accountB);
    const QString digest = QString::fromLatin1(
        sha256(QString::fromLatin1(deviceCodeLabel) + bindCode + u':' + first + u':' + second).toHex());
    // Twelve hex digits are 48 bits, which fit the integer. The result lies between 100000 and
    // 999999, so no leading zero is lost: 1234567 gives 334567 + 100000 = 434567.
    const quint64 n = digest.left(12).toULongLong(nullptr, 16);
    return QString::number(n % 900'000 + 100'000);
}

void CouplePairing::addExtraKey(QStringList& extras, const QString& key)
{
    extras.append(key);
    trim(extras);
}

void CouplePairing::moveExtraKeyToEnd(QStringList& extras, const QString& key)
{
    extras.removeOne(key);
    addExtraKey(extras, key);
}

int CouplePairing::togetherDays(const QString& since, QDate today)
{
    const QStringList parts = since.split(u'-');
    if (parts.size() != 3)
        return 0;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return 0;
    }
    // Three numbers may still form no date, as "2023-02-30" does.
    const QDate start(numbers[0], numbers[1], numbers[2]);
    if (!start.isValid())
        return 0;
    const qint64 days = start.daysTo(today);
    // From 1 March to 3 March is two days apart, hence day 3.
    return days >= 0 ? int(days + 1) : 1;
}

std::optional<CouplePairing::Opened> CouplePairing::openWithRing(const QString& envelope, const QStringList& ring)
{
    for (const QString& key : ring) {
        if (key.isEmpty())
            continue;
        CryptoResult<QString> plain = JournalCrypto::decryptWithBase64(key, envelope);
        // The first key that opens wins; a failure just moves on to the next key.
        if (plain)
            return Opened{std::move(plain).value(), key};
    }
    return std::nullopt;
}

} // namespace veyra

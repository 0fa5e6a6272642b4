#include "data/recovery_copy.h"
#include "data/store_logging.h"
#include "util/whole_file.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A folder of this user's own in the shared temporary folder, made when missing; nothing when
// what stands there is not a folder only this user can enter (another user could read or plant a
// document there).
std::optional<QString> privateTemporaryFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(u"veyra-%1"_s.arg(getuid()));
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    return path;
}

} // namespace

// Where changes the store cannot save at quit wait for the next start, in this order: beside the
// store; when its folder cannot be written, the cache folder; when that disk is full too, the
// runtime folder and the temporary folder, which often lie on other disks. The last two are
// shared by every data folder of the user, so the copy there is named after the store.
QList<RecoveryCopy> RecoveryCopy::placesFor(const QString& prefsPath)
{
    QList<RecoveryCopy> places{
        RecoveryCopy(prefsPath + u".unsaved"_s),
        RecoveryCopy(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/unsaved-document"_s)};
    const QByteArray storeDigest
        = QCryptographicHash::hash(QFileInfo(prefsPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    const QString name = u"unsaved-document-"_s + QString::fromLatin1(storeDigest.toHex().left(16));
    if (const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); !runtime.isEmpty())
        places.append(RecoveryCopy(QDir(runtime).filePath(u"veyra-"_s + name)));
    if (const std::optional<QString> temporary = privateTemporaryFolder())
        places.append(RecoveryCopy(QDir(*temporary).filePath(name)));
    return places;
}

bool RecoveryCopy::exists() const { return QFileInfo::exists(_path); }

bool RecoveryCopy::keep(const AppData& document, const TombstoneMap& tombstones) const
{
    // Compact JSON holds no raw line break: one line each.
    QByteArray text = document.encode();
    text += '\n';
    text += encodeTombstones(tombstones);
    text += '\n';
    QDir().mkpath(QFileInfo(_path).absolutePath());
    if (const QString error = replaceWholeFile(_path, text); !error.isEmpty()) {
        qCWarning(lcStore) << "cannot write the recovery copy" << _path << ":" << error;
        return false;
    }
    return true;
}

std::optional<RecoveryCopy::Content> RecoveryCopy::read() const
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::optional<AppData> document = lines.size() >= 2 ? AppData::decode(lines[0]) : std::nullopt;
    std::optional<TombstoneMap> tombstones = lines.size() >= 2 ? decodeTombstones(lines[1]) : std::nullopt;
    if (!document || !tombstones) {
        qCWarning(lcStore) << "cannot read the recovery copy" << _path << "; it stays where it is";
        return std::nullopt;
    }
    return Content{std::move(*document), std::move(*tombstones)};
}

void RecoveryCopy::discard() const
{
    if (exists() && !QFile::remove(_path))
        qCWarning(lcStore) << "cannot remove the recovery copy" << _path;
}

} // namespace veyra

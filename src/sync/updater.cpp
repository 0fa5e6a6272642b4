/*
 * Asks the server for a newer package, downloads it with resume, and gives out its path only after
 * its SHA-256 matches. The map from the check becomes an UpdatePackage, which the download and the
 * hand-off both take. Progress lives on disk in the "updates" folder: a ".part" file holds the
 * bytes so far, a ".part.version" note says which version they belong to, and the plain name
 * appears only after verification. The housekeeping methods rely on the same naming.
 */
#include "sync/updater.h"

#include "sync/package_transfer.h"
#include "sync/pinned_reply.h"
#include "sync/sync_api.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

SyncException updateFailure(const QString& message) { return SyncException(message, SyncErrorKind::other); }

// The file name the package is kept under: the last segment of the reported name, which must be
// a plain .apk or .zip name, so that no reported text can lead outside the update folder.
std::optional<QString> packageFileName(const QString& reported)
{
    // With no separator lastIndexOf gives -1, so mid(0) keeps the whole name. "a\b/c.zip" becomes
    // "b/c.zip", then "c.zip".
    QString name = reported.mid(reported.lastIndexOf(u'\\') + 1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    // The same character set lets the name go into the download URL unchanged. "$" would also
    // match before a final line break; the suffix test below turns such a name away.
    static const QRegularExpression plain(u"^[A-Za-z0-9._-]+$"_s);
    if (!plain.match(name).hasMatch() || name.contains(".."_L1)
        || !(name.endsWith(".apk"_L1) || name.endsWith(".zip"_L1)))
        return std::nullopt;
    return name;
}

QString partialPathOf(const QString& finalPath) { return finalPath + ".part"_L1; }

// Beside a partial file: the version whose package it holds the start of.
QString versionNotePathOf(const QString& partialPath) { return partialPath + ".version"_L1; }

// The file is hashed through the device, not loaded whole, so its size does not matter for memory.
// A file that cannot be opened or read gives no digest, which hasDigest() treats as a mismatch.
std::optional<QString> fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

bool hasDigest(const QString& path, const QString& expected)
{
    const std::optional<QString> digest = fileDigest(path);
    return digest && digest->compare(expected, Qt::CaseInsensitive) == 0;
}

QString versionNote(const QString& partialPath)
{
    QFile note(versionNotePathOf(partialPath));
    return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
}

void forgetPartial(const QString& partialPath)
{
    QFile::remove(partialPath);
    QFile::remove(versionNotePathOf(partialPath));
}

// Bytes of another version's package must not be continued with this one's.
void startPartialOf(const QString& partialPath, const QString& version)
{
    // With a note of "1.2" and a wanted version of "1.3", both files go and the download starts
    // from zero. A missing note reads as empty, so it does not match a named version either.
    if (QFileInfo::exists(partialPath) && versionNote(partialPath) != version)
        forgetPartial(partialPath);
    // Written before any bytes arrive, so that an interrupted download already leaves a labelled
    // partial file.
    QFile note(versionNotePathOf(partialPath));
    if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        note.write(version.toUtf8());
}

// The coroutine may be resumed from within the reply's own finished signal, so the reply must not
// be deleted on the spot.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace

// Missing keys become empty strings and a size of 0, and a negative size is raised to 0. An empty
// sha256 is accepted here, but download() and findVerifiedPackage() both refuse it.
UpdatePackage UpdatePackage::fromCheck(const QVariantMap& result)
{
    return UpdatePackage{
        .name = result.value(u"file"_s).toString(),
        .sha256 = result.value(u"sha256"_s).toString(),
        .size = std::max<qint64>(0, result.value(u"size"_s).toLongLong()),
        .version = result.value(u"latest"_s).toString(),
    };
}

Updater::Updater(QString supportDir, UpdaterLimits limits) : _supportDir(std::move(supportDir)), _limits(limits) {}

// An answer that is not a JSON object yields no value. Nothing is caught here, so an exception
// from the request reaches the awaiting caller.
QCoro::Task<std::optional<QVariantMap>> Updater::check(QString version)
{
    // The server keeps each platform's packages under its name.
#ifdef Q_OS_WIN
    const QString platform = u"windows"_s;
#else
    const QString platform = u"linux"_s;
#endif
    const SyncParams params{{u"version"_s, version}, {u"platform"_s, platform}};
    const QJsonValue result = co_await SyncApi::post(u"checkUpdate"_s, params);
    if (!result.isObject())
        co_return std::nullopt;
    co_return result.toObject().toVariantMap();
}

// Returns the path of the verified package or throws. This object must outlive the transfer,
// because the cancel callback reads its flag through this.
QCoro::Task<QString> Updater::download(UpdatePackage package, ProgressCallback onProgress)
{
    const std::optional<QString> name = packageFileName(package.name);
    if (!name)
        throw updateFailure(u"更新包名称异常"_s);
    const QString finalPath = QDir(updatesDir()).filePath(*name);
    const QString partialPath = partialPathOf(finalPath);
    const QUrl url = SyncApi::serverUrl(u"/apk/"_s + *name);

    // Must run before the size is read: it may delete the partial file, and the resume offset has
    // to reflect that. A missing file has size 0.
    startPartialOf(partialPath, package.version);
    const qint64 resumeFrom = QFileInfo(partialPath).size();
    QNetworkRequest request = pinnedRequest(url);
    // 1000 bytes on disk cover offsets 0 to 999, so "bytes=1000-" asks for the first one not yet
    // held.
    if (resumeFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(resumeFrom) + '-');

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(client().get(request));
    // Set up before the wait, so that it is in place when the event loop starts to deliver the
    // reply.
    auto* transfer
        = new PackageTransfer(reply.get(), {.open = _limits.open, .headers = _limits.headers, .stall = _limits.stall},
                              {.partialPath = partialPath,
                               .resumeFrom = resumeFrom,
                               .announcedSize = package.size,
                               .onProgress = std::move(onProgress),
                               .cancelRequested = [this] { return _cancelRequested; }});
    co_await qCoro(reply.get()).waitForFinished();
    // The two throwing outcomes leave the partial file and its note alone, which is what lets a
    // later call resume. A file that was already whole still passes through the digest check
    // below.
    switch (transfer->outcome()) {
    case PackageTransfer::Outcome::cancelled: throw updateFailure(u"下载已取消（进度已保存）"_s);
    case PackageTransfer::Outcome::incomplete: throw updateFailure(u"下载不完整（进度已保存，可继续续传）"_s);
    case PackageTransfer::Outcome::complete:
    case PackageTransfer::Outcome::alreadyWhole: break;
    }
    if (package.sha256.isEmpty())
        throw updateFailure(u"更新包缺少校验信息，已放弃安装"_s);
    // The digest covers the whole file, including bytes from earlier runs. On a mismatch the
    // partial file has to go, or the next call would continue from the same bad bytes.
    if (!hasDigest(partialPath, package.sha256)) {
        forgetPartial(partialPath);
        QFile::remove(finalPath);
        throw updateFailure(u"更新包校验失败，已放弃安装"_s);
    }
    // QFile::rename does not overwrite, so a file already under the final name has to be removed
    // first.
    QFile::remove(finalPath);
    QFile partial(partialPath);
    if (!partial.rename(finalPath))
        throw updateFailure(u"下载中断："_s + partial.errorString());
    // Only after the rename: if that fails, the partial file keeps its note and stays usable for
    // the next call.
    QFile::remove(versionNotePathOf(partialPath));
    co_return finalPath;
}

// Looks only under the final name, so a partial file never counts. The whole file is read and
// hashed on each call.
std::optional<QString> Updater::findVerifiedPackage(const QString& name, const QString& sha256) const
{
    if (sha256.isEmpty())
        return std::nullopt;
    const std::optional<QString> fileName = packageFileName(name);
    if (!fileName)
        return std::nullopt;
    const QString path = QDir(updatesDir()).filePath(*fileName);
    if (!hasDigest(path, sha256))
        return std::nullopt;
    return path;
}

bool Updater::handOff(const UpdatePackage& package, const std::function<void(const QString&)>& receiver) const
{
    // The file may have changed since it was downloaded; nothing unchecked leaves the folder.
    const std::optional<QString> path = findVerifiedPackage(package.name, package.sha256);
    if (!path)
        return false;
    // Runs before handOff() returns; a false result means the receiver was not called.
    receiver(*path);
    return true;
}

// Partial files of any package stay; forgetPartials() deals with those. If keepName is empty or
// not a plain package name, nothing matches it and every finished package is removed.
void Updater::cleanup(const QString& keepName) const
{
    const QString kept = packageFileName(keepName).value_or(QString());
    QDir folder(updatesDir());
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden)) {
        const bool partial = file.endsWith(".part"_L1) || file.endsWith(".part.version"_L1);
        if (file != kept && !partial)
            folder.remove(file);
    }
}

// True only if download() would resume: there are bytes on disk, and their note names this
// version.
bool Updater::hasPartial(const UpdatePackage& package) const
{
    const std::optional<QString> name = packageFileName(package.name);
    if (!name)
        return false;
    const QString partialPath = partialPathOf(QDir(updatesDir()).filePath(*name));
    return QFileInfo(partialPath).size() > 0 && versionNote(partialPath) == package.version;
}

void Updater::forgetPartials(const QString& keepName) const
{
    const std::optional<QString> kept = packageFileName(keepName);
    QDir folder(updatesDir());
    // The pattern does not match the ".part.version" notes; each goes together with its partial
    // file. For a keepName of "a.zip", "a.zip.part" is spared, and a refused name spares none.
    for (const QString& file : folder.entryList({u"*.part"_s}, QDir::Files | QDir::Hidden)) {
        if (!kept || file != partialPathOf(*kept))
            forgetPartial(folder.filePath(file));
    }
}

// Creates the folder on every call, so even the methods that only look something up may make it.
QString Updater::updatesDir() const
{
    const QString path = QDir(_supportDir).filePath(u"updates"_s);
    QDir().mkpath(path);
    return path;
}

// Shared by all Updater objects and created on first use, so it belongs to the thread that makes
// the first call.
QNetworkAccessManager& Updater::client()
{
    // Never destroyed: a download may still be in flight while the application shuts down.
    static auto* const shared = new QNetworkAccessManager;
    return *shared;
}

} // namespace veyra

#include "platform/driver_shader_cache.h"

#include "platform/platform_logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

constexpr char disableVariable[] = "MESA_SHADER_CACHE_DISABLE";
constexpr char folderVariable[] = "MESA_SHADER_CACHE_DIR";
// A number without a unit counts as gigabytes there.
constexpr char maxSizeVariable[] = "MESA_SHADER_CACHE_MAX_SIZE";

// The session's runtime folder when it is a file system in memory with at least `minimumFree`
// bytes free; empty otherwise.
QString roomyRuntimeFolder(qint64 minimumFree)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir(runtime).exists())
        return {};
    const QStorageInfo disk(runtime);
    if (!disk.isValid() || disk.fileSystemType() != "tmpfs" || disk.bytesAvailable() < minimumFree)
        return {};
    return QDir(runtime).filePath(u"veyra-shader-cache"_s);
}

// The driver's entries, by their path below its cache folder: a file named for the rest of its
// key's hex digits in a folder named for the first two. Its index and the files it is still writing
// are no entries, and stay with the run.
QStringList entriesIn(const QString& root)
{
    static const QRegularExpression entryPath(u"^[^/]+/[0-9a-f]{2}/[0-9a-f]{38}$"_s);
    QStringList entries;
    const QDir base(root);
    QDirIterator files(root, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString entry = base.relativeFilePath(files.next());
        if (entryPath.match(entry).hasMatch())
            entries.append(entry);
    }
    return entries;
}

qint64 sizeOf(const QString& root, const QStringList& entries)
{
    qint64 bytes = 0;
    for (const QString& entry : entries)
        bytes += QFileInfo(QDir(root).filePath(entry)).size();
    return bytes;
}

// Copies the entries that `to` lacks. QFile::copy writes a temporary file that it renames only once
// complete, so a disk that fills midway leaves no entry cut short.
void copyMissing(const QString& from, const QStringList& entries, const QString& to)
{
    for (const QString& entry : entries) {
        const QString target = QDir(to).filePath(entry);
        if (QFileInfo::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(QDir(from).filePath(entry), target)) {
            qCWarning(lcPlatform) << "the graphics driver's shader cache could not be copied to" << to;
            return;
        }
    }
}

} // namespace

QString DriverShaderCache::folder()
{
    if (qEnvironmentVariableIsSet(folderVariable))
        return qEnvironmentVariable(folderVariable);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(u"mesa_shader_cache"_s);
}

DriverShaderCache::Placement DriverShaderCache::placeForThisRun(qint64 minimumFree)
{
    if (qEnvironmentVariableIsSet(disableVariable) || qEnvironmentVariableIsSet(folderVariable))
        return Placement::asSetUp;
    const QString runtime = roomyRuntimeFolder(minimumFree);
    if (runtime.isEmpty()) {
        qCWarning(lcPlatform) << "no runtime folder in memory with room for the graphics cache: the driver's shader "
                                 "cache is off for this run";
        qputenv(disableVariable, "true");
        return Placement::off;
    }
    // Another run of this session may have the folder in use already.
    if (!QFileInfo::exists(runtime)) {
        const QString kept = keptFolder();
        copyMissing(kept, entriesIn(kept), runtime);
    }
    qputenv(folderVariable, QFile::encodeName(runtime));
    qputenv(maxSizeVariable, QByteArray::number(maxMegabytes) + 'M');
    return Placement::runtimeFolder;
}

void DriverShaderCache::keepForLaterRuns(qint64 maxBytes)
{
    const QString run = folder();
    const QString kept = keptFolder();
    const QStringList keptEntries = entriesIn(kept);
    const QSet<QString> alreadyKept(keptEntries.cbegin(), keptEntries.cend());
    QStringList added = entriesIn(run);
    added.removeIf([&alreadyKept](const QString& entry) { return alreadyKept.contains(entry); });
    // Entries of drivers and versions long gone would otherwise pile up, brought back and kept
    // again by every session: past the cap the kept copy is dropped, and the next session keeps
    // only what it compiles itself.
    if (sizeOf(kept, keptEntries) + sizeOf(run, added) > maxBytes) {
        QDir(kept).removeRecursively();
        return;
    }
    copyMissing(run, added, kept);
}

QString DriverShaderCache::keptFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"driver-shaders"_s);
}

} // namespace veyra

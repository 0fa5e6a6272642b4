#include "platform/driver_shader_cache.h"

#include "platform/platform_logging.h"

#include <QDir>
#include <QFile>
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
    qputenv(folderVariable, QFile::encodeName(runtime));
    qputenv(maxSizeVariable, QByteArray::number(maxMegabytes) + 'M');
    return Placement::runtimeFolder;
}

} // namespace veyra

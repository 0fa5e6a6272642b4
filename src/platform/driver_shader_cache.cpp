#include "platform/driver_shader_cache.h"

#include "platform/platform_logging.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

constexpr char disableVariable[] = "MESA_SHADER_CACHE_DISABLE";
constexpr char folderVariable[] = "MESA_SHADER_CACHE_DIR";

// The free bytes of the disk that holds `path`, judged at its nearest existing folder; -1 when
// nothing can be said.
qint64 freeBytesAt(QString path)
{
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    const QStorageInfo disk(path);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

} // namespace

QString DriverShaderCache::folder()
{
    if (qEnvironmentVariableIsSet(folderVariable))
        return qEnvironmentVariable(folderVariable);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(u"mesa_shader_cache"_s);
}

bool DriverShaderCache::turnOffWhereSpaceIsShort(qint64 minimumFree)
{
    if (qEnvironmentVariableIsSet(disableVariable) || qEnvironmentVariableIsSet(folderVariable))
        return false;
    const qint64 free = freeBytesAt(folder());
    if (free < 0 || free >= minimumFree)
        return false;
    qCWarning(lcPlatform) << "little room on the disk of the graphics cache (" << free
                          << "bytes free): the driver's shader cache is off for this run";
    qputenv(disableVariable, "true");
    return true;
}

} // namespace veyra

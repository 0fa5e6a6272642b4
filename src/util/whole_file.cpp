#include "util/whole_file.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[nodiscard]] bool readsBack(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes;
}

} // namespace

QString replaceWholeFile(const QString& path, const QByteArray& bytes,
                         std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that every write reports its own failure: commit() ignores a failed flush of
    // buffered bytes and renames an empty file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return u"无法设置文件权限"_s;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // commit() ignores a failed sync too; the blocks a file system allocates late fail there.
    if (::fsync(file.handle()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    if (!readsBack(path, bytes))
        return u"the written file does not read back: "_s + path;
    return {};
}

} // namespace veyra

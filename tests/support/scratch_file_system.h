#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace veyra::test {

// A small file system of its own (tmpfs) on a temporary folder, which a test can fill or make
// read-only, as a disk or a data folder of a person would be. Only inside the private mount
// namespace of run_with_private_mounts.sh; elsewhere `available()` is false.
class ScratchFileSystem {
public:
    explicit ScratchFileSystem(qint64 sizeBytes)
    {
        if (!qEnvironmentVariableIsSet("VEYRA_PRIVATE_MOUNTS") || !_mountPoint.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(sizeBytes);
        _mounted
            = ::mount("tmpfs", path().toUtf8().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
        if (!_mounted)
            _error = QString::fromUtf8(std::strerror(errno));
    }
    ~ScratchFileSystem()
    {
        if (_mounted)
            ::umount2(path().toUtf8().constData(), MNT_DETACH);
    }
    ScratchFileSystem(const ScratchFileSystem&) = delete;
    ScratchFileSystem& operator=(const ScratchFileSystem&) = delete;

    [[nodiscard]] bool available() const { return _mounted; }
    [[nodiscard]] QString whyNot() const
    {
        return _error.isEmpty() ? QStringLiteral("not run through run_with_private_mounts.sh") : _error;
    }
    [[nodiscard]] QString path() const { return _mountPoint.path(); }
    [[nodiscard]] QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

    // Takes up all the room that is left, as a full disk would, until `makeRoom`.
    void fill() const
    {
        QFile filler(filePath(fillerName()));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    void makeRoom() const { QFile::remove(filePath(fillerName())); }

    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, path().toUtf8().constData(), nullptr, flags, nullptr) == 0;
    }

private:
    static QString fillerName() { return QStringLiteral("filler"); }

    QTemporaryDir _mountPoint;
    bool _mounted = false;
    QString _error;
};

} // namespace veyra::test

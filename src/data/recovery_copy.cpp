#include "data/recovery_copy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace veyra {

bool RecoveryCopy::exists() const { return QFileInfo::exists(_path); }

bool RecoveryCopy::keep(const AppData& document, const TombstoneMap& tombstones) const
{
    // Compact JSON holds no raw line break: one line each.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "recovery copy: cannot write" << _path << ":" << file.errorString();
        return false;
    }
    file.write(document.encode());
    file.write("\n");
    file.write(encodeTombstones(tombstones));
    file.write("\n");
    if (!file.commit()) {
        qWarning() << "recovery copy: cannot write" << _path << ":" << file.errorString();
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
        qWarning() << "recovery copy: cannot read" << _path << "; it stays where it is";
        return std::nullopt;
    }
    return Content{std::move(*document), std::move(*tombstones)};
}

void RecoveryCopy::discard() const
{
    if (exists() && !QFile::remove(_path))
        qWarning() << "recovery copy: cannot remove" << _path;
}

} // namespace veyra

#include "util/attachments.h"

#include "util/entity_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QString itemAttachmentsFolder() { return u"item_attachments"_s; }
QString journalImagesFolder() { return u"journal_images"_s; }

namespace {

// The part of a path after its last backslash, and of that the part after its last slash, so that
// paths written on either kind of system give the bare file name.
QString baseNameOf(const QString& path)
{
    const QString afterBackslash = path.mid(path.lastIndexOf(u'\\') + 1);
    return afterBackslash.mid(afterBackslash.lastIndexOf(u'/') + 1);
}

// The canonical path of an existing file; a missing one's cleaned absolute path.
QString resolvedPath(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

} // namespace

ReferencedFiles::ReferencedFiles(const QSet<QString>& paths)
{
    _resolved.reserve(paths.size());
    for (const QString& path : paths) {
        if (!path.isEmpty())
            _resolved.insert(resolvedPath(path));
    }
}

bool ReferencedFiles::contains(const QString& path) const
{
    return !path.isEmpty() && _resolved.contains(resolvedPath(path));
}

AttachmentFiles::AttachmentFiles(QString documentsDir) : _documentsDir(std::move(documentsDir)) {}

QString AttachmentFiles::folderPath(const QString& folder) const { return QDir(_documentsDir).filePath(folder); }

std::optional<QString> AttachmentFiles::copyIntoAppDir(const QString& sourcePath, const QString& folder) const
{
    const QFileInfo source(sourcePath);
    const QString baseName = baseNameOf(sourcePath);
    if (!source.isFile() || baseName.isEmpty())
        return std::nullopt;
    const QString folderDir = folderPath(folder);
    if (!QDir().mkpath(folderDir))
        return std::nullopt;
    // The time id never repeats within the process, so two copies of one file get two names.
    const QString target = QDir(folderDir).filePath(newTimeId() + u'_' + baseName);
    if (!QFile::copy(sourcePath, target))
        return std::nullopt;
    return target;
}

void AttachmentFiles::deleteAttachQuietly(const QString& path, const QString& folder) const
{
    if (path.isEmpty())
        return;
    const QString folderDir = QFileInfo(folderPath(folder)).canonicalFilePath();
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath(); // empty when the file does not exist
    if (folderDir.isEmpty() || canonical.isEmpty() || file.isSymLink() || !QFileInfo(canonical).isFile())
        return;
    if (QFileInfo(canonical).absolutePath() != folderDir)
        return;
    QFile::remove(canonical);
}

QStringList AttachmentFiles::filesIn(const QString& folder) const
{
    QStringList paths;
    const QDir dir(folderPath(folder));
    if (!dir.exists())
        return paths;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries)
        paths.append(entry.filePath());
    return paths;
}

} // namespace veyra

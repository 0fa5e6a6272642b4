/*
 * Turns a downloaded package into a folder that can be shown to the user. The file's suffix
 * decides the path: a zip is unpacked into a fresh sibling folder, and anything else is answered
 * with the folder it lies in. Unpacking streams one entry at a time from a libarchive reader to a
 * libarchive disk writer, and names and link targets are checked before the writer sees them. No
 * state is kept between calls, and failures come back as text.
 */
#include "sync/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

QString errorOf(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : u"无法解压更新包"_s;
}

// An entry name as stored: it must stay inside the folder it is unpacked into. The disk writer
// cannot refuse absolute names itself once the folder is put in front of them.
bool staysInside(const QString& name)
{
    // A missing name arrives here as an empty string and is refused too. The colon rules out drive
    // prefixes such as "C:x", which have no leading slash.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return false;
    // Whole segments are compared after both separators are made one: "a\..\b" is refused, while
    // "a/..b/c" passes.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return !parts.contains(u".."_s);
}

} // namespace

QString UpdateInstaller::folderNameFor(const QString& latest)
{
    // Separators are dropped along with the rest, so the result is one path segment: "1.4/beta 2"
    // gives "veyra-1.4beta2".
    static const QRegularExpression outside(u"[^0-9A-Za-z._-]"_s);
    const QString name = QString(latest).remove(outside);
    return u"veyra-"_s + (name.isEmpty() ? u"update"_s : name);
}

std::optional<QString> UpdateInstaller::unpack(const QString& zipPath, const QString& folder)
{
    // Both handles are freed on every return. The writer, declared later, goes first, and freeing
    // it also closes it.
    std::unique_ptr<archive, ReadDeleter> reader(archive_read_new());
    archive_read_support_format_zip(reader.get());
    std::unique_ptr<archive, WriteDeleter> writer(archive_write_disk_new());
    // No "..", no writing through a link; absolute names are refused above, before the folder is
    // put in front of them.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT
                                                     | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    if (archive_read_open_filename(reader.get(), QFile::encodeName(zipPath).constData(), 64 * 1024) != ARCHIVE_OK)
        return errorOf(reader.get());
    const QString base = QDir(folder).absolutePath() + u'/';
    for (;;) {
        archive_entry* entry = nullptr;
        const int read = archive_read_next_header(reader.get(), &entry);
        if (read == ARCHIVE_EOF)
            return std::nullopt;
        // Warnings count as failures too, so the end of the archive is the one way to succeed.
        if (read != ARCHIVE_OK)
            return errorOf(reader.get());
        const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
        if (!staysInside(name))
            return u"更新包含有不安全的路径：%1"_s.arg(name);
        // Checked as text, not resolved: "../lib/x" is refused even where it would still land
        // inside the folder.
        if (const char* link = archive_entry_symlink_utf8(entry); link && !staysInside(QString::fromUtf8(link)))
            return u"更新包含有指向包外的链接：%1"_s.arg(name);
        // A hard link names its target from the archive root, like an entry name, so it needs the
        // same folder in front. A symbolic link is left as stored, since it is resolved from its
        // own place.
        if (const char* hard = archive_entry_hardlink_utf8(entry)) {
            const QString target = QString::fromUtf8(hard);
            if (!staysInside(target))
                return u"更新包含有指向包外的链接：%1"_s.arg(name);
            archive_entry_copy_hardlink(entry, QFile::encodeName(base + target).constData());
        }
        archive_entry_copy_pathname(entry, QFile::encodeName(base + name).constData());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return errorOf(writer.get());
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int status = ARCHIVE_OK;
        while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                return errorOf(writer.get());
        }
        // The loop also stops on a read error; only the end-of-data status means the entry was
        // read whole.
        if (status != ARCHIVE_EOF)
            return errorOf(reader.get());
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return errorOf(writer.get());
    }
}

UpdateInstall UpdateInstaller::install(const QString& packagePath, const QString& latest)
{
    const QFileInfo package(packagePath);
    if (packagePath.isEmpty() || !package.isFile())
        return {};
    if (!packagePath.endsWith(u".zip"_s, Qt::CaseInsensitive))
        return {.folderToOpen = package.absolutePath()};
    const QString folder = package.dir().filePath(folderNameFor(latest));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return {.error = u"无法创建文件夹 %1"_s.arg(folder)};
    // Both archive handles are closed once this returns, so no file is still held open when the
    // folder is removed.
    if (std::optional<QString> failure = unpack(package.absoluteFilePath(), folder)) {
        QDir(folder).removeRecursively();
        return {.error = std::move(failure)};
    }
    return {.folderToOpen = folder};
}

} // namespace veyra

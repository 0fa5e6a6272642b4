// Installing a downloaded package: a zip unpacks beside itself, one that would write outside its
// folder is refused as a whole, and any other package is never opened, only its folder.

#include "sync/update_installer.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// One entry to put in a test archive; content is ignored when symlink is set.
struct ZipEntry {
    QString name;
    QByteArray content;
    QString symlink; // a link to this target instead of a file
};

// Writes the names and link targets exactly as given, so a test can build archives with parent
// steps or absolute paths. It returns void because ASSERT_EQ can only be used in such a function,
// and a failure there ends just this helper and not the test that called it.
void writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    ASSERT_EQ(archive_write_open_filename(zip, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const ZipEntry& written : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, written.name.toUtf8().constData());
        if (written.symlink.isEmpty()) {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            // A zip header records the size, so it is set before the header is written and must
            // match the data that follows.
            archive_entry_set_size(entry, written.content.size());
        } else {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, written.symlink.toUtf8().constData());
        }
        archive_write_header(zip, entry);
        if (written.symlink.isEmpty())
            archive_write_data(zip, written.content.constData(), size_t(written.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
}

// A file that cannot be opened gives a marker text instead of an empty array, so a failed
// comparison tells a missing file from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// Dropping the slashes is what keeps the result a single folder name: "../../x" becomes "....x",
// which climbs nowhere. When no character is left, as with a version in Chinese only, a fixed name
// stands in.
TEST(UpdateInstaller, FolderNamesKeepOnlyPlainCharactersOfTheVersion)
{
    struct Case {
        QString latest;
        QString folder;
    } const cases[] = {
        {u"5.17.0"_s, u"veyra-5.17.0"_s}, {u"5.17.0 (beta)"_s, u"veyra-5.17.0beta"_s},
        {u""_s, u"veyra-update"_s},       {u"../../x"_s, u"veyra-....x"_s},
        {u"版本"_s, u"veyra-update"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateInstaller::folderNameFor(c.latest), c.folder) << c.latest.toStdString();
}

TEST(UpdateInstaller, AZipUnpacksBesideItselfReplacingAnEarlierFolder)
{
    QTemporaryDir updates;
    const QString zip = updates.filePath(u"veyra-5.17.0.zip"_s);
    writeZip(zip,
             {{u"veyra/veyra"_s, "program"}, {u"veyra/data/readme.txt"_s, "说明"}, {u"veyra/bin"_s, {}, u"veyra"_s}});
    // The leftover folder carries the name made from the version "5.17.0 (beta)", not the name of
    // the zip, because that is where install() will unpack.
    QDir().mkpath(updates.filePath(u"veyra-5.17.0beta/stale"_s));

    const UpdateInstall installed = UpdateInstaller::install(zip, u"5.17.0 (beta)"_s);
    ASSERT_FALSE(installed.error) << installed.error->toStdString();
    const QString folder = updates.filePath(u"veyra-5.17.0beta"_s);
    EXPECT_EQ(installed.folderToOpen, folder);
    EXPECT_EQ(contentOf(folder + u"/veyra/veyra"_s), "program");
    EXPECT_EQ(contentOf(folder + u"/veyra/data/readme.txt"_s), "说明");
    // The link's target "veyra" is relative, so it resolves beside the link, to the program inside
    // the unpacked folder.
    EXPECT_EQ(QFileInfo(folder + u"/veyra/bin"_s).symLinkTarget(), folder + u"/veyra/veyra"_s);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/stale"_s)) << "the earlier folder was replaced";
}

TEST(UpdateInstaller, AZipThatWouldWriteOutsideItsFolderIsRefusedAsAWhole)
{
    // In the link case "out" points two levels up from the unpacked folder, which is the root of
    // the temporary folder, so a file written through it would land there as escaped.txt. No
    // single name in that archive contains a parent step followed by a file.
    struct Case {
        const char* name;
        QList<ZipEntry> entries;
        QString outside; // relative to the updates folder's parent
    } const cases[] = {
        {"a parent step", {{u"veyra/ok.txt"_s, "ok"}, {u"../escaped.txt"_s, "bad"}}, u"escaped.txt"_s},
        {"a parent step deeper down", {{u"veyra/../../escaped.txt"_s, "bad"}}, u"escaped.txt"_s},
        {"an absolute name", {{u"/tmp/veyra-absolute-entry.txt"_s, "bad"}}, {}},
        {"a link out, then a file through it",
         {{u"out"_s, {}, u"../.."_s}, {u"out/escaped.txt"_s, "bad"}},
         u"escaped.txt"_s},
        {"a link to an absolute target", {{u"etc"_s, {}, u"/etc"_s}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The updates folder sits one level down, so a file that climbed out of it would still
        // land inside this temporary folder, where the test can look for it.
        QTemporaryDir root;
        QDir().mkpath(root.filePath(u"updates"_s));
        const QString zip = root.filePath(u"updates/veyra-5.17.0.zip"_s);
        writeZip(zip, c.entries);

        const UpdateInstall installed = UpdateInstaller::install(zip, u"5.17.0"_s);
        EXPECT_TRUE(installed.error);
        EXPECT_FALSE(installed.folderToOpen);
        EXPECT_FALSE(QFileInfo::exists(root.filePath(u"updates/veyra-5.17.0"_s))) << "the half-made folder is gone";
        if (!c.outside.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(root.filePath(c.outside)));
        }
        EXPECT_FALSE(QFileInfo::exists(u"/tmp/veyra-absolute-entry.txt"_s));
    }
}

TEST(UpdateInstaller, OtherPackagesOnlyShowTheirFolderAndMissingOnesDoNothing)
{
    QTemporaryDir updates;
    const QString apk = updates.filePath(u"veyra-5.17.0.apk"_s);
    QFile file(apk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip");
    file.close();

    const UpdateInstall other = UpdateInstaller::install(apk, u"5.17.0"_s);
    // The text in this file is no archive, and yet there is no error: the extension decides that
    // it is not unpacked.
    EXPECT_EQ(other.folderToOpen, updates.path());
    EXPECT_FALSE(other.error);

    // A package that is gone gives neither a folder nor an error, so a caller has to expect both
    // members to be empty.
    const UpdateInstall missing = UpdateInstaller::install(updates.filePath(u"gone.zip"_s), u"5.17.0"_s);
    EXPECT_FALSE(missing.folderToOpen);
    EXPECT_FALSE(missing.error);

    const QString broken = updates.filePath(u"broken.zip"_s);
    QFile corrupt(broken);
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // The file starts with the signature of a zip entry, so the name and the first bytes both look
    // right and the failure comes from reading the archive.
    corrupt.write("PK\x03\x04 this is no archive");
    corrupt.close();
    const UpdateInstall unreadable = UpdateInstaller::install(broken, u"5.17.0"_s);
    EXPECT_TRUE(unreadable.error);
    EXPECT_FALSE(QFileInfo::exists(updates.filePath(u"veyra-5.17.0"_s)));
}

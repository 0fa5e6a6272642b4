/*
 * Exercises copying picked files into the app's attachment folders and deleting them again, on
 * real files below a temporary directory. Copies must get unique names that end in the source's
 * base name. Deletion is tried with paths that climb out, share a name prefix, sit deeper or pass
 * through a link, and the files outside the folder must survive.
 */
#include "util/attachments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// Creates the parent directories first, since opening a file for writing does not. ASSERT_TRUE
// needs a void function and on failure leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class AttachmentFilesTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Initialised in declaration order: root must exist before docs, and docs before files.
    QString docs = root.filePath(u"docs"_s);
    AttachmentFiles files{docs};
};

} // namespace

TEST_F(AttachmentFilesTest, CopiesGetUniqueNamesAfterTheBaseName)
{
    const QString source = root.filePath(u"pick/photo.png"_s);
    writeFile(source, "png");
    const std::optional<QString> first = files.copyIntoAppDir(source, itemAttachmentsFolder());
    // The same source and folder again: the second copy must get a new name instead of replacing
    // the first.
    const std::optional<QString> second = files.copyIntoAppDir(source, itemAttachmentsFolder());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->startsWith(files.folderPath(itemAttachmentsFolder()) + u'/'));
    EXPECT_TRUE(first->endsWith(u"_photo.png"_s));
    QFile copy(*first);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "png");
}

TEST_F(AttachmentFilesTest, BaseNameIsTakenAfterBackslashAndSlash)
{
    // A name written on Windows that still holds a slash after the last backslash.
    const QString source = root.filePath(u"C:\\pics\\trip/beach.jpg"_s);
    writeFile(source);
    const std::optional<QString> copy = files.copyIntoAppDir(source, journalImagesFolder());
    ASSERT_TRUE(copy);
    // Cutting at the last backslash alone would leave "trip/beach.jpg", so the result would end in
    // "/beach.jpg" and not "_beach.jpg".
    EXPECT_TRUE(copy->endsWith(u"_beach.jpg"_s)) << copy->toStdString();
    EXPECT_FALSE(files.copyIntoAppDir(root.filePath(u"missing.png"_s), journalImagesFolder()));
}

TEST_F(AttachmentFilesTest, DeletesOnlyFilesDirectlyInItsFolder)
{
    const QString folder = files.folderPath(itemAttachmentsFolder());
    const QString inside = folder + u"/a.png"_s;
    const QString sibling = docs + u"/item_attachments_old/b.png"_s;
    const QString inDocs = docs + u"/c.png"_s;
    const QString nested = folder + u"/sub/d.png"_s;
    const QString outsideTarget = root.filePath(u"e.png"_s);
    for (const QString& path : {inside, sibling, inDocs, nested, outsideTarget})
        writeFile(path);
    const QString link = folder + u"/link.png"_s;
    ASSERT_TRUE(QFile::link(outsideTarget, link));

    const QString escapes[] = {
        folder + u"/../c.png"_s, // climbs into the documents folder
        folder + u"/../item_attachments_old/b.png"_s,
        sibling, // shares the folder's name as a text prefix
        inDocs,
        nested,
        link, // points outside
        QString(),
    };
    // The calls report nothing back, so the outcome is read from the disk below.
    for (const QString& path : escapes)
        files.deleteAttachQuietly(path, itemAttachmentsFolder());
    // outsideTarget is listed because deleting through the link must not reach the file it points
    // to.
    for (const QString& path : {sibling, inDocs, nested, outsideTarget})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // The path is a real attachment, but the folder argument sets the limit, so naming another
    // folder leaves the file alone.
    files.deleteAttachQuietly(inside, journalImagesFolder()); // wrong folder
    EXPECT_TRUE(QFile::exists(inside));
    files.deleteAttachQuietly(inside, itemAttachmentsFolder());
    EXPECT_FALSE(QFile::exists(inside));
}

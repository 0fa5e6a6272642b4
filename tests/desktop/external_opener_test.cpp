/*
 * Checks which paths ExternalOpener hands to its launcher. A temporary tree holds an allowed
 * folder, its neighbours and a link out of it, and a launcher that only records stands in for the
 * desktop. Each case compares the returned answer with the number of launches. A second test lets
 * the launcher fail and expects that failure as the answer.
 */
#include "desktop/external_opener.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ExternalOpener, OnlyTheApplicationsFilesAndChosenFilesAreOpened)
{
    QTemporaryDir root;
    // Makes the parent folders and leaves an empty file: the cases depend on where a file is, not
    // on its content.
    const auto make = [&](const QString& relative) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    };
    make(u"app/docs/note.txt"_s);
    make(u"app2/other.txt"_s);
    make(u"home/secret.txt"_s);
    make(u"home/picked.pdf"_s);
    // The link's own folder already exists, since note.txt was made in it.
    QFile::link(root.filePath(u"home/secret.txt"_s), root.filePath(u"app/docs/link.txt"_s));

    QList<QUrl> launched;
    ExternalOpener opener({root.filePath(u"app"_s)}, [&](const QUrl& url) {
        launched.append(url);
        return true;
    });
    opener.allowChosenFile(root.filePath(u"home/picked.pdf"_s));

    struct Case {
        QString path;
        bool opened;
    };
    const Case cases[] = {
        {u"app/docs/note.txt"_s, true},
        {u"app/docs"_s, true},
        {u"home/picked.pdf"_s, true},
        {u"home/secret.txt"_s, false},
        {u"app/docs/../../home/secret.txt"_s, false},
        {u"app/docs/link.txt"_s, false}, // a link inside that points outside
        {u"app2/other.txt"_s, false},    // a sibling that shares the folder's name as a prefix
        {u"app/docs/missing.txt"_s, false},
        {u"app"_s, true}, // the folder itself, where a package that is not unpacked waits
    };
    for (const Case& c : cases) {
        // Without this reset, a launch from an earlier row would count towards the next.
        launched.clear();
        EXPECT_EQ(opener.openExternally(root.filePath(c.path)), c.opened) << c.path.toStdString();
        EXPECT_EQ(launched.size(), c.opened ? 1 : 0) << c.path.toStdString();
    }
    EXPECT_FALSE(opener.openExternally(QString()));
    EXPECT_FALSE(opener.openExternally(u"/etc/passwd"_s));
}

TEST(ExternalOpener, AFailedLaunchIsReportedAsNotOpened)
{
    QTemporaryDir root;
    QFile file(root.filePath(u"a.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists inside the allowed folder, so only the launcher's false can decide the
    // answer.
    ExternalOpener opener({root.path()}, [](const QUrl&) { return false; });
    EXPECT_FALSE(opener.openExternally(file.fileName()));
}

} // namespace

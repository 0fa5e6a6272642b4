// Replacing a file whole on a disk that fills: runs through run_with_private_mounts.sh, which lets
// it make a small file system of its own.
#include "util/whole_file.h"

#include "support/qt_printers.h"
#include "support/scratch_file_system.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.available())
            GTEST_SKIP() << "no file system of its own: " << disk.whyNot().toStdString();
    }

    ScratchFileSystem disk{1024 * 1024};
    const QString path = disk.filePath(u"kept"_s);
};

// A text smaller than a write buffer fails only as the buffer is written out; a larger one at its
// first write. Either way the file keeps what it held, and room made lets the next try succeed.
TEST_F(WholeFile, AFullDiskKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = "what an earlier run kept\n";
    struct Case {
        const char* name;
        QByteArray text;
    } const cases[] = {
        {"a text smaller than a write buffer", QByteArray(100, 'a')},
        {"a text larger than a write buffer", QByteArray(20'000, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk.makeRoom();
        ASSERT_EQ(replaceWholeFile(path, old), QString());
        disk.fill();

        EXPECT_NE(replaceWholeFile(path, c.text), QString());
        EXPECT_EQ(contentOf(path), old);
        EXPECT_EQ(QDir(disk.path()).entryList({u"kept*"_s}, QDir::Files), QStringList{u"kept"_s})
            << "nothing left beside it";

        disk.makeRoom();
        EXPECT_EQ(replaceWholeFile(path, c.text), QString());
        EXPECT_EQ(contentOf(path), c.text);
    }
}

} // namespace

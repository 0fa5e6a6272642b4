/*
 * Checks how a text file becomes journal text: decode() finds the encoding from the bytes alone,
 * and read() adds trimming, the size limit and the error messages. The read() tests use real files
 * in a temporary folder.
 */
#include "journal/journal_text_file.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Chinese text, because plain ASCII has the same bytes in UTF-8 and GB18030 and could not tell
// them apart.
const QString sample = u"今天去了公园，看到了樱花。"_s;

TEST(JournalTextFile, EncodingsAreFoundFromTheBytes)
{
    QStringEncoder gb18030("GB18030");
    // Qt may lack this codec on some systems; stopping here keeps that apart from a decoding
    // failure.
    ASSERT_TRUE(gb18030.isValid());
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-8", sample.toUtf8()},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + sample.toUtf8()},
        {"UTF-16 little-endian",
         QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(sample)},
        {"UTF-16 big-endian", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(sample)},
        {"GB18030", gb18030.encode(sample)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JournalTextFile::decode(c.bytes), sample) << c.what;
}

TEST(JournalTextFile, FilesAreTrimmedAndLargeOrMissingOnesRefused)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before read() opens it.
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const JournalTextFile::Result text = JournalTextFile::read(write(u"a.txt"_s, "\n  " + sample.toUtf8() + " \n"));
    EXPECT_EQ(text.text, sample);
    EXPECT_FALSE(text.error);

    // Only whitespace is a successful read with empty text, not an error.
    const JournalTextFile::Result blank = JournalTextFile::read(write(u"b.txt"_s, " \n\t\n"));
    EXPECT_TRUE(blank.text.isEmpty());
    EXPECT_FALSE(blank.error);

    // The limit itself is still accepted; one byte more is refused.
    const JournalTextFile::Result atLimit
        = JournalTextFile::read(write(u"c.txt"_s, QByteArray(JournalTextFile::sizeLimit, 'a')));
    EXPECT_FALSE(atLimit.error);
    const JournalTextFile::Result tooLarge
        = JournalTextFile::read(write(u"d.txt"_s, QByteArray(JournalTextFile::sizeLimit + 1, 'a')));
    // The error is dereferenced next, so the test must stop if there is none.
    ASSERT_TRUE(tooLarge.error);
    EXPECT_EQ(*tooLarge.error, u"文件太大，请选择 1 MB 以内的文本文件"_s);
    EXPECT_TRUE(tooLarge.text.isEmpty());

    const JournalTextFile::Result missing = JournalTextFile::read(dir.filePath(u"none.txt"_s));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(*missing.error, u"导入失败，请换一个文本文件试试"_s);
}

} // namespace

#include "kill_document.h"
#include "platform/prefs_store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

// A writer killed at any moment leaves the last durable document or a newer one, never a torn one.
TEST(PrefsStoreKill, AWriterKilledMidSaveLeavesAWholeDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.sqlite"_s);
    qint64 durable = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QString::fromUtf8(PREFS_KILL_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(60'000)) << "the writer saved nothing";
        // Vary the moment of the kill across rounds; where it lands within a save is the point.
        QThread::msleep(static_cast<unsigned long>(round * 7 % 45));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                durable = std::max(durable, line.toLongLong());
        }

        PrefsStore prefs(path);
        ASSERT_TRUE(prefs.isReady()) << prefs.errorText().toStdString();
        const std::optional<qint64> found = test::killDocumentGeneration(prefs.text(u"doc"_s).value());
        ASSERT_TRUE(found.has_value()) << "the document is torn";
        EXPECT_GE(*found, durable) << "a durable save was lost";
    }
    EXPECT_GE(durable, 20) << "every round saved at least once";
}

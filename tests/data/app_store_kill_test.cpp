#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "store_kill_schedule.h"

#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rounds of the kill test. Every round waits for real durable writes, so CTest runs a few dozen;
// tools/store_kill_cycles runs hundreds.
int rounds()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("VEYRA_KILL_ROUNDS");
    return fromEnvironment > 0 ? fromEnvironment : 40;
}

// What the stored state says after a kill, checked against the schedule.
void expectConsistent(const AppStore& store, qint64 confirmed)
{
    ASSERT_EQ(store.documentState(), AppStore::DocumentState::readable);
    const std::optional<PlanTask> counter = store.taskById(u"counter"_s);
    ASSERT_TRUE(counter.has_value());
    const qint64 finished = counter->note.toLongLong();
    EXPECT_GE(finished, confirmed) << "a change confirmed saved is lost";
    QSet<QString> present;
    for (const PlanTask& task : store.data().tasks)
        present.insert(task.id);
    for (qint64 k = 1; k <= finished; ++k) {
        const QString id = test::killTaskId(k);
        if (test::killTaskDeletedBy(k, finished)) {
            ASSERT_FALSE(present.contains(id)) << id.toStdString() << " came back";
            ASSERT_TRUE(store.tombs().contains(id)) << id.toStdString() << " lost its tombstone";
        } else if (!test::killTaskDeletedBy(k, finished + 1)) {
            // (the next generation may have deleted it already when the kill came mid-way)
            ASSERT_TRUE(present.contains(id)) << id.toStdString() << " is missing";
        }
    }
}

} // namespace

// A process killed at any moment of its saves leaves a document that loads, holds every change
// confirmed durable before the kill, and never a deletion without its tombstone.
TEST(AppStoreKill, EveryConfirmedChangeSurvivesAKillAtAnyMoment)
{
    QTemporaryDir dir;
    const QString prefsPath = dir.filePath(u"prefs.sqlite"_s);
    const QString docsPath = dir.filePath(u"docs"_s);
    QRandomGenerator random(20240305);
    qint64 confirmed = 0;
    int killedBeforeAnyConfirmation = 0;
    for (int round = 0; round < rounds(); ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QString::fromUtf8(STORE_KILL_WRITER), {prefsPath, docsPath});
        ASSERT_TRUE(writer.waitForStarted());
        // Most rounds wait for a few confirmations; some kill during start-up and the first save.
        const int confirmationsBeforeKill = int(random.bounded(3));
        int seen = 0;
        QByteArray output;
        while (seen < confirmationsBeforeKill) {
            ASSERT_TRUE(writer.waitForReadyRead(60'000)) << "the writer confirmed nothing";
            output += writer.readAllStandardOutput();
            seen = int(output.count('\n'));
        }
        if (confirmationsBeforeKill == 0)
            ++killedBeforeAnyConfirmation;
        // Where the kill lands within the next save is the point: anywhere in its first 50 ms.
        QThread::usleep(random.bounded(50'000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        output += writer.readAllStandardOutput();
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty())
                confirmed = std::max(confirmed, line.toLongLong());
        }

        PrefsStore prefs(prefsPath);
        ASSERT_TRUE(prefs.isReady()) << prefs.errorText().toStdString();
        AppStore store(AttachmentFiles{docsPath});
        store.load(&prefs);
        expectConsistent(store, confirmed);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(confirmed, rounds()) << "the writer made progress";
    EXPECT_GT(killedBeforeAnyConfirmation, 0);
}

// SIGTERM (a `kill`, the end of the desktop session) ends the writer through its quit hook: it
// exits normally and every change it made, confirmed or not, is stored.
TEST(AppStoreKill, ATerminationSignalSavesEveryChangeMade)
{
    QTemporaryDir dir;
    const QString prefsPath = dir.filePath(u"prefs.sqlite"_s);
    const QString docsPath = dir.filePath(u"docs"_s);
    QRandomGenerator random(20240306);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QString::fromUtf8(STORE_KILL_WRITER), {prefsPath, docsPath});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(60'000)) << "the writer confirmed nothing";
        // Anywhere within the next save.
        QThread::usleep(random.bounded(50'000));
        writer.terminate();
        ASSERT_TRUE(writer.waitForFinished(60'000));
        ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit) << "the signal ended the process on the spot";
        EXPECT_EQ(writer.exitCode(), 0);
        const QList<QByteArray> lines = writer.readAllStandardOutput().trimmed().split('\n');
        ASSERT_TRUE(lines.last().startsWith("done ")) << lines.last().toStdString();
        const qint64 made = lines.last().mid(5).toLongLong();

        PrefsStore prefs(prefsPath);
        AppStore store(AttachmentFiles{docsPath});
        store.load(&prefs);
        expectConsistent(store, made);
        EXPECT_EQ(store.taskById(u"counter"_s)->note.toLongLong(), made) << "a change made before the signal is lost";
        if (::testing::Test::HasFailure())
            return;
    }
}

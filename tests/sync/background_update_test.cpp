// The background update against the test peer's update endpoint: the check, a download with its
// progress on the taskbar, a cancel, a download cut by a closed application and resumed, a wrong
// digest, and a package found ready from an earlier run.

#include "sync/background_update.h"

#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/update_packages.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray package = packageBytes(300'000, 7);
const QString fileName = u"veyra-5.17.0.zip"_s;

QJsonObject offer(const QString& sha256 = digestOf(package))
{
    return {{u"update"_s, true},         {u"latest"_s, u"5.17.0"_s}, {u"size"_s, package.size()},
            {u"notes"_s, u"修复问题"_s}, {u"file"_s, fileName},      {u"sha256"_s, sha256}};
}

class BackgroundUpdateTest : public ::testing::Test {
protected:
    BackgroundUpdateTest() { loopback.peer.offerUpdate(offer(), package); }

    // Runs one start to its end.
    void run(const QVariantMap& reply) { QCoro::waitFor(update.start(reply)); }
    [[nodiscard]] QStringList updatesFiles() const
    {
        return QDir(QDir(support.path()).filePath(u"updates"_s)).entryList(QDir::Files | QDir::Hidden);
    }
    [[nodiscard]] BackgroundPhase phase() const { return update.state().value().phase; }

    LoopbackPeer loopback{SyncLimits{.request = 5s}};
    QTemporaryDir support;
    QList<std::optional<double>> taskbar;
    // The clock of the progress gate stands still: only whole percent points pass.
    BackgroundUpdate update{support.path(), [this](std::optional<double> value) { taskbar.append(value); },
                            ProgressGate([] { return ProgressGate::Clock::time_point{}; })};
};

} // namespace

TEST_F(BackgroundUpdateTest, TheCheckAsksThePeerWithTheVersionAndGivesItsReply)
{
    const std::optional<QVariantMap> reply = QCoro::waitFor(Updater::check(u"5.16.28"_s));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->value(u"update"_s).toBool());
    EXPECT_EQ(reply->value(u"file"_s).toString(), fileName);
    EXPECT_EQ(loopback.peer.actions(), QStringList{u"checkUpdate"_s});
}

TEST_F(BackgroundUpdateTest, ADownloadEndsReadyWithItsProgressThrottledOnTheTaskbar)
{
    EXPECT_FALSE(update.state());
    run(offer().toVariantMap());

    ASSERT_EQ(phase(), BackgroundPhase::ready);
    EXPECT_EQ(update.state()->progress, 1.0);
    ASSERT_TRUE(update.state()->path);
    QFile downloaded(*update.state()->path);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloaded.readAll(), package);
    EXPECT_EQ(update.state()->latest, u"5.17.0"_s);

    // Far fewer updates than chunks, each a percent point past the one before, and at the end the
    // bar is cleared and shown full.
    ASSERT_GE(taskbar.size(), 3);
    EXPECT_LE(taskbar.size(), 103);
    EXPECT_EQ(taskbar.mid(taskbar.size() - 2), (QList<std::optional<double>>{std::nullopt, 1.0}));
    for (qsizetype i = 1; i + 2 < taskbar.size(); ++i)
        EXPECT_GE(*taskbar[i] - *taskbar[i - 1], ProgressGate::minimumStep - 1e-9) << i;
    EXPECT_EQ(updatesFiles(), QStringList{fileName}) << "the partial file became the package";
}

// Unpacking runs on a worker: the window goes on meanwhile, and a second install waits its turn.
TEST_F(BackgroundUpdateTest, TheReadyPackageIsUnpackedOffTheWindowsThreadOnceAtATime)
{
    EXPECT_FALSE(QCoro::waitFor(update.install()).error) << "nothing is ready yet";
    run(offer().toVariantMap());
    ASSERT_EQ(phase(), BackgroundPhase::ready);

    QSignalSpy changes(&update, &BackgroundUpdate::changed);
    QCoro::Task<UpdateInstall> first = update.install();
    EXPECT_TRUE(update.installing()) << "the caller is back before the package is unpacked";
    const UpdateInstall second = QCoro::waitFor(update.install());
    EXPECT_FALSE(second.error);
    EXPECT_FALSE(second.folderToOpen);
    const UpdateInstall installed = QCoro::waitFor(std::move(first));
    EXPECT_FALSE(update.installing());
    EXPECT_TRUE(installed.error) << "random bytes are no zip";
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(phase(), BackgroundPhase::ready) << "the package stays ready for another try";
}

TEST_F(BackgroundUpdateTest, StartingAgainFindsTheVerifiedPackageOrIgnoresARunningDownload)
{
    int starts = 0;
    BackgroundUpdate racing(support.path(), [&](std::optional<double>) {
        // A second acceptance while the first download runs starts nothing.
        if (starts++ == 0)
            (void)racing.start(offer().toVariantMap());
    });
    QCoro::waitFor(racing.start(offer().toVariantMap()));
    ASSERT_EQ(racing.state()->phase, BackgroundPhase::ready);
    EXPECT_EQ(loopback.peer.downloadRanges().size(), 1);

    // A later run finds the package verified and downloads nothing.
    BackgroundUpdate later(support.path());
    QCoro::waitFor(later.start(offer().toVariantMap()));
    EXPECT_EQ(later.state()->phase, BackgroundPhase::ready);
    EXPECT_EQ(later.state()->path, racing.state()->path);
    EXPECT_EQ(loopback.peer.downloadRanges().size(), 1);

    // Without a file name there is nothing to start.
    BackgroundUpdate nameless(support.path());
    QCoro::waitFor(nameless.start({{u"update"_s, true}, {u"file"_s, QString()}}));
    EXPECT_FALSE(nameless.state());
}

TEST_F(BackgroundUpdateTest, ACancelStopsAfterTheChunkAndKeepsTheProgressForLater)
{
    BackgroundUpdate cancelling(support.path(), [&](std::optional<double> value) {
        if (value)
            cancelling.requestCancel();
        taskbar.append(value);
    });
    // Each attempt to cancel is served only in part, so the cancel comes before the package is
    // whole however the bytes are batched on their way.
    loopback.peer.cutNextDownloadAfter(100'000, true);
    QCoro::waitFor(cancelling.start(offer().toVariantMap()));
    ASSERT_EQ(cancelling.state()->phase, BackgroundPhase::cancelled);
    EXPECT_EQ(cancelling.state()->error, u"下载已取消（进度已保存）"_s);
    EXPECT_FALSE(cancelling.state()->path);
    EXPECT_EQ(taskbar.last(), std::nullopt) << "the taskbar bar is cleared";
    EXPECT_TRUE(updatesFiles().contains(fileName + u".part"_s));
    EXPECT_TRUE(cancelling.state()->resumable);

    // Starting again clears the cancel and continues where the first attempt stopped.
    loopback.peer.cutNextDownloadAfter(100'000, true);
    QCoro::waitFor(cancelling.start(offer().toVariantMap()));
    EXPECT_EQ(cancelling.state()->phase, BackgroundPhase::cancelled) << "the sink cancels every chunk";
    BackgroundUpdate resumed(support.path());
    QCoro::waitFor(resumed.start(offer().toVariantMap()));
    EXPECT_EQ(resumed.state()->phase, BackgroundPhase::ready);
    ASSERT_EQ(loopback.peer.downloadRanges().size(), 3);
    EXPECT_TRUE(loopback.peer.downloadRanges()[2].startsWith("bytes="));
}

TEST_F(BackgroundUpdateTest, ADownloadCutByAClosedApplicationResumesAtTheNextStart)
{
    loopback.peer.cutNextDownloadAfter(120'000);
    run(offer().toVariantMap());
    ASSERT_EQ(phase(), BackgroundPhase::failed);
    EXPECT_TRUE(update.state()->error);
    EXPECT_TRUE(update.state()->resumable);
    EXPECT_EQ(taskbar.last(), std::nullopt);

    // The next start's check announces the same package: the download goes on by itself from
    // where it was cut; a partial file of another package goes.
    QFile other(QDir(support.path()).filePath(u"updates/veyra-5.16.9.zip.part"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("old");
    other.close();
    BackgroundUpdate nextRun(support.path());
    EXPECT_TRUE(nextRun.resumeInterrupted(offer().toVariantMap()));
    ASSERT_TRUE(waitUntil([&] { return nextRun.state() && nextRun.state()->phase != BackgroundPhase::downloading; }));
    EXPECT_EQ(nextRun.state()->phase, BackgroundPhase::ready)
        << nextRun.state()->error.value_or(QString()).toStdString();
    ASSERT_EQ(loopback.peer.downloadRanges().size(), 2);
    EXPECT_EQ(loopback.peer.downloadRanges()[1], "bytes=120000-");
    EXPECT_FALSE(other.exists());
    EXPECT_FALSE(nextRun.resumeInterrupted(offer().toVariantMap())) << "nothing is left to resume";
}

TEST_F(BackgroundUpdateTest, ACheckThatAnnouncesNothingNewRemovesInterruptedDownloads)
{
    loopback.peer.cutNextDownloadAfter(50'000);
    run(offer().toVariantMap());
    ASSERT_TRUE(updatesFiles().contains(fileName + u".part"_s));

    BackgroundUpdate::setCurrent(&update);
    loopback.peer.offerUpdate({{u"update"_s, false}, {u"latest"_s, u"5.16.28"_s}}, {});
    const std::optional<QVariantMap> reply = QCoro::waitFor(BackgroundUpdate::checkAtStart(u"5.16.28"_s));
    BackgroundUpdate::setCurrent(nullptr);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->value(u"update"_s).toBool());
    EXPECT_TRUE(updatesFiles().isEmpty()) << updatesFiles().join(u", "_s).toStdString();
}

TEST_F(BackgroundUpdateTest, APackageWhoseDigestDoesNotMatchIsDeletedAndReported)
{
    const QVariantMap wrong = offer(digestOf("another package")).toVariantMap();
    run(wrong);
    ASSERT_EQ(phase(), BackgroundPhase::failed);
    EXPECT_EQ(update.state()->error, u"更新包校验失败，已放弃安装"_s);
    EXPECT_FALSE(update.state()->resumable) << "a retry downloads the package anew";
    EXPECT_FALSE(update.state()->path);
    EXPECT_TRUE(updatesFiles().isEmpty()) << updatesFiles().join(u", "_s).toStdString();
    EXPECT_FALSE(update.updater().findVerifiedPackage(fileName, digestOf(package)));
}

TEST(ProgressGate, LetsThroughAPercentPointOrAQuarterSecond)
{
    ProgressGate::Clock::time_point now{};
    ProgressGate gate([&now] { return now; });
    struct Step {
        std::chrono::milliseconds after;
        double progress;
        bool admitted;
    } const steps[] = {
        {0ms, 0.0, true},      {0ms, 0.004, false}, {100ms, 0.009, false}, {0ms, 0.01, true},
        {249ms, 0.015, false}, {1ms, 0.016, true},  {0ms, 0.5, true},      {0ms, 0.5, false},
    };
    for (const Step& step : steps) {
        now += step.after;
        EXPECT_EQ(gate.admits(step.progress), step.admitted) << step.progress;
    }
}

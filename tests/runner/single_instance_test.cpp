#include "runner/single_instance.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGenerousMs = 30000;

// A start of the probe program on a data folder, with its output read line by line.
class Start {
public:
    Start(const QString& folder, const QStringList& arguments = {})
    {
        _process.setProgram(QString::fromUtf8(SINGLE_INSTANCE_PROBE));
        _process.setArguments(QStringList{folder} + arguments);
        _process.start();
    }
    ~Start()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(kGenerousMs);
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // The next line it prints; empty when it printed none within the limit.
    QString nextLine()
    {
        if (!QTest::qWaitFor([this] { return _process.canReadLine() || _process.state() == QProcess::NotRunning; },
                             kGenerousMs))
            return {};
        return QString::fromUtf8(_process.readLine()).trimmed();
    }
    int exitCode()
    {
        _process.waitForFinished(kGenerousMs);
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
    }

private:
    QProcess _process;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir first;
    QTemporaryDir second;
};

TEST_F(SingleInstanceTest, ASecondStartOnTheSameFolderHandsOverItsArgumentsAndEndsWithZero)
{
    Start running(first.path());
    ASSERT_EQ(running.nextLine(), u"listening"_s);

    Start later(first.path(), {u"计划"_s, u"--from-notification"_s});
    EXPECT_EQ(later.nextLine(), u"handed over"_s);
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(running.nextLine(), u"activate 计划|--from-notification"_s);
    EXPECT_EQ(running.exitCode(), 0);
}

TEST_F(SingleInstanceTest, TwoDataFoldersRunSideBySide)
{
    Start one(first.path());
    ASSERT_EQ(one.nextLine(), u"listening"_s);
    Start other(second.path());
    EXPECT_EQ(other.nextLine(), u"listening"_s);
    EXPECT_NE(SingleInstance::socketPathFor(first.path()), SingleInstance::socketPathFor(second.path()));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceIsReplaced)
{
    const QString path = SingleInstance::socketPathFor(first.path());
    {
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(first.path());
    EXPECT_FALSE(instance.handOver({}));
    ASSERT_TRUE(instance.listen());
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther)) << "only the user connects";
}

TEST_F(SingleInstanceTest, StartsBeforeTheHandlerWaitForIt)
{
    SingleInstance running(first.path());
    ASSERT_TRUE(running.listen());
    Start later(first.path(), {u"--open"_s});
    // The hand-over needs this process's loop to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.nextLine() == u"handed over"_s; }, kGenerousMs));
    QStringList received;
    running.onActivated([&received](const QStringList& arguments) { received = arguments; });
    EXPECT_EQ(received, QStringList{u"--open"_s});
}

} // namespace

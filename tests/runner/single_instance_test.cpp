/*
 * Exercises the rule of one running instance per data folder, mostly between real processes: each
 * Start runs the probe program and reads the lines it prints. One process gets the folder and
 * listens, and later ones pass their arguments to it and end. Other tests hold a SingleInstance in
 * the test process itself, to look at its socket and lock files or to set its handler late.
 * Waiting for lines goes through QTest::qWaitFor, which keeps this process's event loop running
 * while it is the listening side.
 */
#include "runner/single_instance.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// An upper limit for one wait, not a delay: a wait ends as soon as its condition holds, so the
// full time is spent only when something has gone wrong.
constexpr int kGenerousMs = 30000;

// A start of the probe program on a data folder, with its output read line by line.
class Start {
public:
    // laterStarts tells the probe after how many activations it ends by itself, so a test that
    // expects it to exit has to produce that many.
    Start(const QString& folder, const QStringList& arguments = {}, int laterStarts = 1, bool awaitGo = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PROBE_LATER_STARTS"_s, QString::number(laterStarts));
        // Inserted only when wanted, because the probe asks whether the variable is set and not
        // what it holds: even "0" would make it wait.
        if (awaitGo)
            environment.insert(u"PROBE_AWAIT_GO"_s, u"1"_s);
        _process.setProcessEnvironment(environment);
        _process.setProgram(QString::fromUtf8(SINGLE_INSTANCE_PROBE));
        _process.setArguments(QStringList{folder} + arguments);
        _process.start();
    }
    ~Start()
    {
        // A listening probe runs until enough starts have reached it, so it is often still alive
        // here. Waiting after the kill makes sure that its hold on the folder has ended before the
        // next start.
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
        // The end of the process also stops the wait, so a probe that died gives an empty line at
        // once and not after the whole limit. A line it printed before ending is still read.
        if (!QTest::qWaitFor([this] { return _process.canReadLine() || _process.state() == QProcess::NotRunning; },
                             kGenerousMs))
            return {};
        return QString::fromUtf8(_process.readLine()).trimmed();
    }
    // Lets a start that awaits the go ahead.
    void go()
    {
        _process.write("go\n");
        _process.waitForBytesWritten(kGenerousMs);
    }
    // -1 stands for a crash or a kill, apart from the probe's own codes 0, 2 and 4. The result of
    // the wait is not used, since it is also false for a process that had already ended.
    int exitCode()
    {
        _process.waitForFinished(kGenerousMs);
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
    }

private:
    QProcess _process;
};

// Both folders are new for each test, so the lock and socket paths derived from them do not meet
// those of another test.
class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir first;
    QTemporaryDir second;
};

TEST_F(SingleInstanceTest, ASecondStartOnTheSameFolderHandsOverItsArgumentsAndEndsWithZero)
{
    Start running(first.path());
    // Waiting for this line settles which process is the first; without it the two starts would
    // race for the folder.
    ASSERT_EQ(running.nextLine(), u"listening"_s);

    Start later(first.path(), {u"计划"_s, u"--from-notification"_s});
    EXPECT_EQ(later.nextLine(), u"handed over"_s);
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(running.nextLine(), u"activate 计划|--from-notification"_s);
    // One activation is the probe's default count, so the hand-over above also ends the running
    // instance.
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
        // A plain file is enough to play the leftover, since a local socket cannot be bound to a
        // path that already exists.
        QFile leftover(path);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    SingleInstance instance(first.path());
    ASSERT_EQ(instance.start({}), SingleInstance::Start::first);
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther)) << "only the user connects";
}

TEST_F(SingleInstanceTest, TheFolderIsFreeAgainWhenItsHolderIsKilled)
{
    {
        // The destructor at the end of this scope kills the probe outright, so it gets no chance
        // to clean up. Whatever marks the folder as held has to vanish with the process.
        Start killed(first.path());
        ASSERT_EQ(killed.nextLine(), u"listening"_s);
    } // killed, leaving its socket behind
    Start next(first.path());
    EXPECT_EQ(next.nextLine(), u"listening"_s);
}

TEST_F(SingleInstanceTest, AHolderThatTakesNoStartKeepsTheFolder)
{
    // Holds the lock without listening, as a hung instance does.
    const int held
        = ::open(QFile::encodeName(SingleInstance::lockPathFor(first.path())).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    // flock locks belong to the open file, not to the process, so a second open of the same path
    // conflicts even here. That lets this one process play both the holder and the later start.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    SingleInstance instance(first.path(), std::chrono::milliseconds(200));
    EXPECT_EQ(instance.start({}), SingleInstance::Start::busy);
    EXPECT_FALSE(QFile::exists(SingleInstance::socketPathFor(first.path()))) << "never listens beside the holder";
    ::close(held);
    // Closing the only descriptor released the lock. The same object can start again after it has
    // answered busy.
    EXPECT_EQ(instance.start({}), SingleInstance::Start::first);
}

TEST_F(SingleInstanceTest, OfManySimultaneousStartsOneRunsAndTheOthersHandOver)
{
    constexpr int kStarts = 8;
    std::vector<std::unique_ptr<Start>> starts;
    // Which process wins is not known beforehand, so each one is told to expect the 7 others, and
    // each carries its own number as argument to make the activations distinct.
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(std::make_unique<Start>(first.path(), QStringList{QString::number(i)}, kStarts - 1, true));
    // Every process is up before any of them starts, so the starts meet.
    for (const auto& start : starts)
        ASSERT_EQ(start->nextLine(), u"ready"_s);
    for (const auto& start : starts)
        start->go();
    Start* running = nullptr;
    int handedOver = 0;
    // The winner may stand anywhere in the list. Its "activate" lines can arrive while the others
    // are still being read; they stay buffered behind "listening" and are read afterwards.
    for (const auto& start : starts) {
        const QString line = start->nextLine();
        if (line == u"listening"_s) {
            EXPECT_EQ(running, nullptr) << "two instances on one data folder";
            running = start.get();
        } else {
            EXPECT_EQ(line, u"handed over"_s);
            EXPECT_EQ(start->exitCode(), 0);
            ++handedOver;
        }
    }
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(handedOver, kStarts - 1);
    // Hand-overs arrive in no fixed order, so the lines go into a set. One that came twice would
    // leave fewer than 7 entries.
    QSet<QString> activated;
    for (int i = 0; i < kStarts - 1; ++i)
        activated.insert(running->nextLine());
    EXPECT_EQ(activated.size(), kStarts - 1) << "every later start reached the running one";
    EXPECT_EQ(running->exitCode(), 0);
}

TEST_F(SingleInstanceTest, StartsBeforeTheHandlerWaitForIt)
{
    SingleInstance running(first.path());
    ASSERT_EQ(running.start({}), SingleInstance::Start::first);
    Start later(first.path(), {u"--open"_s});
    // The hand-over needs this process's loop to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.nextLine() == u"handed over"_s; }, kGenerousMs));
    QStringList received;
    // The waiting arguments have to be delivered inside onActivated itself, since no event loop
    // runs between this call and the check.
    running.onActivated([&received](const QStringList& arguments) { received = arguments; });
    EXPECT_EQ(received, QStringList{u"--open"_s});
}

} // namespace

/*
 * Checks the text, saving and setup flow of the recovery codes against a fake code source, and
 * judges the results by steps, toast text and files on disk. The first tests call the
 * recovery_codes functions directly; the flow tests share a fixture whose toast is the current
 * one, so what the flow tells the user can be read back. The flow goes through start(), then
 * answerIntro(), then answerReplace() where it asks, and its codes can be saved from Step::Codes
 * until closeCodes(). The fake answers without suspending unless it is held, so outcomes are read
 * right after the call.
 */
#include "fake_recovery_codes.h"
#include "support/manual_timers.h"
#include "support/qt_printers.h"
#include "support/scoped_environment.h"
#include "support/scratch_file_system.h"
#include "components/top_toast.h"
#include "recovery/recovery_setup_flow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace veyra;

namespace {

// Keeps the nine permission bits alone. A path that cannot be examined gives 0, so a missing file
// fails a comparison with 0600.
mode_t modeOf(const QString& path)
{
    // The keyword `struct` is needed: the function stat() has the same name and would otherwise
    // hide the type.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// An unreadable file and an empty one both give an empty string, so this tells them apart from a
// file with text but not from each other.
QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(RecoveryCodes, TheFileAndTheClipboardHoldTheCodesInOrder)
{
    const QStringList codes = test::FakeRecoveryCodes::sixteenCodes();
    // split() keeps empty parts, so the newline after the last code yields one more, empty
    // element: 1 + 1 + 16 + 1 = 19. Code n stands at index n + 1.
    const QStringList lines = recovery_codes::fileText(codes).split(u'\n');
    ASSERT_EQ(lines.size(), 19) << "heading, empty line, 16 codes, and the last line's end";
    EXPECT_EQ(lines[0], u"Veyra · 备份恢复码（共 16 组，请妥善保管）"_qs);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], u"1. 1000"_qs);
    EXPECT_EQ(lines[17], u"16. 1015"_qs);
    EXPECT_EQ(lines[18], QString());

    const QString clip = recovery_codes::clipboardText(codes);
    // Sixteen codes joined by single spaces have 15 separators; a trailing space would make it 16.
    EXPECT_EQ(clip.count(u' '), 15);
    EXPECT_TRUE(clip.startsWith(u"1000 1001"_qs));
    EXPECT_TRUE(clip.endsWith(u"1015"_qs));
}

TEST(RecoveryCodes, ASavedFileIsTheOwnersAloneAndReplacesTheOldOneWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"codes.txt"_qs);
    const QStringList codes = test::FakeRecoveryCodes::sixteenCodes();
    {
        // The inner scope closes the old file, and so flushes it, before save() replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old codes that were readable by everyone\n");
        // The old file becomes 0644, so the 0600 expected below cannot be a mode it already had.
        // The second round then starts from the 0600 file the first one left.
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
    }
    for (const char* round : {"over a world-readable file", "over its own file"}) {
        SCOPED_TRACE(round);
        EXPECT_EQ(recovery_codes::save(path, codes), QString());
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_EQ(contentOf(path), recovery_codes::fileText(codes));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"codes.txt"_qs}) << "no file left beside it";
}

TEST(RecoveryCodes, AFailedSaveSaysWhyAndWritesNothing)
{
    QTemporaryDir folder;
    // The folder "missing" is never created, so no file can be opened at this path. save() reports
    // that through a non-empty message; an empty one means success.
    const QString path = folder.filePath(u"missing/codes.txt"_qs);
    EXPECT_FALSE(recovery_codes::save(path, test::FakeRecoveryCodes::sixteenCodes()).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Member order matters: the toast refers to the timers, and the flow points to the source. Members
// are destroyed in reverse, so the flow goes while its source is still there.
class RecoveryFlowTest : public ::testing::Test {
protected:
    RecoveryFlowTest()
    {
        toast.setHosted(true);
        TopToast::setCurrent(&toast);
        flow->setSource(&source);
    }
    // The current toast is shared by the whole process. It is cleared in the destructor's body,
    // which runs before the toast member is destroyed, so no later test finds a dangling pointer.
    ~RecoveryFlowTest() override { TopToast::setCurrent(nullptr); }

    test::ManualTimers timers;
    TopToast toast{timers};
    test::FakeRecoveryCodes source;
    std::unique_ptr<RecoverySetupFlow> flow = std::make_unique<RecoverySetupFlow>();
};

TEST_F(RecoveryFlowTest, TheAnswersLeadThroughTheSteps)
{
    using Step = RecoverySetupFlow::Step;
    // Each row holds the answers to give and what must follow. `replace` counts only where the
    // flow reaches ConfirmReplace: "replacing" passes Intro, ConfirmReplace, Generating and Codes
    // with one call to the source, while "replacing declined" ends at Done with none.
    const struct Case {
        const char* name;
        bool hadCodes;
        bool go;
        bool replace;
        QString failure;
        QList<Step> steps;
        int calls;
        QString toast;
    } cases[] = {
        {"first codes", false, true, false, {}, {Step::Intro, Step::Generating, Step::Codes}, 1, {}},
        {"skipped", false, false, false, {}, {Step::Intro, Step::Done}, 0, {}},
        {"replacing", true, true, true, {}, {Step::Intro, Step::ConfirmReplace, Step::Generating, Step::Codes}, 1, {}},
        {"replacing declined", true, true, false, {}, {Step::Intro, Step::ConfirmReplace, Step::Done}, 0, {}},
        {"later", true, false, false, {}, {Step::Intro, Step::Done}, 0, {}},
        {"generation fails",
         false,
         true,
         false,
         u"这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次"_qs,
         {Step::Intro, Step::Generating, Step::Done},
         1,
         u"生成失败：这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toast.hide();
        // setUp() also sets the call count back to 0, so `calls` is counted per row. The toast is
        // hidden first for the same reason: a message from an earlier row must not be taken for
        // this one's.
        source.setUp(c.hadCodes, c.failure);
        flow = std::make_unique<RecoverySetupFlow>();
        flow->setSource(&source);
        QList<Step> steps;
        // Connected before start() so that Intro is recorded. `changed` may come more than once
        // within a step, so a repeat of the last step is dropped and the list holds the
        // transitions alone.
        QObject::connect(flow.get(), &RecoverySetupFlow::changed, [&] {
            if (steps.isEmpty() || steps.last() != flow->step())
                steps << flow->step();
        });
        flow->start();
        flow->answerIntro(c.go);
        if (flow->step() == Step::ConfirmReplace)
            flow->answerReplace(c.replace);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(source.calls, c.calls);
        // A hidden toast counts as no message, whatever text it may still hold.
        EXPECT_EQ(toast.shown() ? toast.text() : QString(), c.toast);
        // These describe the state the flow started from, even after it has run: in "first codes"
        // the labels keep the wording for an account without codes, although codes were just
        // generated.
        EXPECT_EQ(flow->hadCodes(), c.hadCodes);
        EXPECT_EQ(flow->goLabel(), c.hadCodes ? u"重新生成"_qs : u"生成恢复码"_qs);
        EXPECT_EQ(flow->laterLabel(), c.hadCodes ? u"稍后"_qs : u"跳过"_qs);
    }
}

TEST_F(RecoveryFlowTest, TheSheetNumbersTheCodesAndForgetsThemWhenClosed)
{
    flow->start();
    flow->answerIntro(true);
    const QVariantList numbered = flow->numberedCodes();
    ASSERT_EQ(numbered.size(), 16);
    // The sheet's numbers are strings padded to two digits, unlike the "1." of the saved file.
    EXPECT_EQ(numbered.first().toMap().value(u"number"_qs), u"01"_qs);
    EXPECT_EQ(numbered.last().toMap().value(u"number"_qs), u"16"_qs);
    EXPECT_EQ(numbered.last().toMap().value(u"code"_qs), u"1015"_qs);
    int finished = 0;
    QObject::connect(flow.get(), &RecoverySetupFlow::finished, [&finished] { ++finished; });
    flow->closeCodes();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(flow->codes().isEmpty());
    EXPECT_FALSE(flow->saveTo(QUrl::fromLocalFile(u"/tmp/unused.txt"_qs))) << "nothing to save once closed";
}

TEST_F(RecoveryFlowTest, SavingGoesToThePickedFileAndAFailureIsShown)
{
    QTemporaryDir folder;
    flow->start();
    flow->answerIntro(true);
    const QString path = folder.filePath(u"picked.txt"_qs);
    EXPECT_TRUE(flow->saveTo(QUrl::fromLocalFile(path)));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(toast.text(), u"已保存"_qs);
    EXPECT_FALSE(flow->saveTo(QUrl::fromLocalFile(folder.filePath(u"no/such/folder.txt"_qs))));
    EXPECT_TRUE(toast.text().startsWith(u"下载失败："_qs));
    // Without a scheme this URL is relative and not a local file, unlike those made by
    // fromLocalFile(), so the flow has no folder to resolve it against.
    EXPECT_FALSE(flow->saveTo(QUrl(u"picked.txt"_qs))) << "a bare name is no file here";
    EXPECT_EQ(toast.text(), u"下载失败：请选择本机上的一个文件"_qs);
    EXPECT_EQ(flow->step(), RecoverySetupFlow::Step::Codes) << "the sheet stays for another try";
}

// What a save dialog hands over for each way of naming the file: the name typed (a desktop's
// dialog may leave the suffix off), an existing file picked, or a place that takes no file.
TEST_F(RecoveryFlowTest, EveryWayOfNamingTheFileSavesThereOrSaysWhyNot)
{
    const struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the folder is
        // passed in since each row gets a new one.
        QUrl (*chosen)(const QString& folder);
        QString written; // the file in the folder that holds the codes afterwards; empty for none
        QString toast;   // "{folder}" stands for the folder
    } cases[] = {
        {"a name without a suffix", [](const QString& f) { return QUrl::fromLocalFile(f + u"/我的恢复码"_qs); },
         u"我的恢复码.txt"_qs, u"已保存"_qs},
        {"a name with .txt", [](const QString& f) { return QUrl::fromLocalFile(f + u"/codes.txt"_qs); },
         u"codes.txt"_qs, u"已保存"_qs},
        {"a name with a space, '#', '?' and '%'",
         [](const QString& f) { return QUrl::fromLocalFile(f + u"/codes #2?50%.txt"_qs); }, u"codes #2?50%.txt"_qs,
         u"已保存"_qs},
        {"a name with another suffix", [](const QString& f) { return QUrl::fromLocalFile(f + u"/codes.md"_qs); },
         u"codes.md"_qs, u"已保存"_qs},
        {"an existing file picked", [](const QString& f) { return QUrl::fromLocalFile(f + u"/old.txt"_qs); },
         u"old.txt"_qs, u"已保存"_qs},
        {"a name in a folder that does not exist",
         [](const QString& f) { return QUrl::fromLocalFile(f + u"/missing/codes"_qs); },
         {},
         u"下载失败：文件夹「{folder}/missing」不存在"_qs},
        {"the name of a folder",
         [](const QString& f) { return QUrl::fromLocalFile(f + u"/sub"_qs); },
         {},
         u"下载失败：「{folder}/sub」是一个文件夹，请输入文件名"_qs},
        {"a place on another machine",
         [](const QString&) { return QUrl(u"https://example.com/codes.txt"_qs); },
         {},
         u"下载失败：请选择本机上的一个文件"_qs},
        {"a bare name",
         [](const QString&) { return QUrl(u"codes.txt"_qs); },
         {},
         u"下载失败：请选择本机上的一个文件"_qs},
    };
    // One flow serves all the rows, so each row also relies on the previous save, successful or
    // not, having left the flow at Step::Codes with its codes.
    flow->start();
    flow->answerIntro(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(u"sub"_qs));
        // Every folder starts with this file. It is the target in one row and a bystander in the
        // others, where it must keep its three bytes.
        QFile old(folder.filePath(u"old.txt"_qs));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        toast.hide();

        EXPECT_EQ(flow->saveTo(c.chosen(folder.path())), !c.written.isEmpty());
        EXPECT_EQ(toast.text(), QString(c.toast).replace(u"{folder}"_qs, folder.path()));
        // old.txt is there in any case, and the written file adds a second entry unless it is
        // old.txt itself: two for codes.md, one for the existing file picked.
        QStringList expected{u"old.txt"_qs};
        if (!c.written.isEmpty() && c.written != expected.first())
            expected << c.written;
        QStringList files = QDir(folder.path()).entryList(QDir::Files);
        // Both lists are sorted the same way, so the comparison does not depend on the order in
        // which QDir lists names.
        std::sort(files.begin(), files.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected) << "no file elsewhere and none left beside it";
        if (!c.written.isEmpty()) {
            EXPECT_EQ(contentOf(folder.filePath(c.written)), recovery_codes::fileText(source.codes));
        }
        if (c.written != u"old.txt"_qs) {
            EXPECT_EQ(contentOf(folder.filePath(u"old.txt"_qs)), u"old"_qs);
        }
        EXPECT_EQ(flow->step(), RecoverySetupFlow::Step::Codes) << "the sheet stays for another try";
        EXPECT_EQ(flow->codes(), source.codes);
    }
}

// A folder that takes no new files (a read-only disk, or one of another user's) is named, whether
// the name was typed or an existing file picked, and the file there keeps what it held.
TEST_F(RecoveryFlowTest, AFolderThatTakesNoFilesIsNamedAndItsFileKept)
{
    test::ScratchFileSystem disk(1 << 20);
    if (!disk.available())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString old = disk.filePath(u"old.txt"_qs);
    {
        // The file has to be closed, with its text flushed, before the disk is made read-only.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    }
    ASSERT_TRUE(disk.setReadOnly(true));
    flow->start();
    flow->answerIntro(true);
    for (const QUrl& chosen : {QUrl::fromLocalFile(disk.filePath(u"new"_qs)), QUrl::fromLocalFile(old)}) {
        SCOPED_TRACE(chosen.toString().toStdString());
        EXPECT_FALSE(flow->saveTo(chosen));
        // Both choices give the same message, which names the folder and not the file: typing a
        // new name and picking old.txt fail for one reason.
        EXPECT_EQ(toast.text(), u"下载失败：没有权限写入文件夹「%1」"_qs.arg(disk.path()));
        EXPECT_EQ(contentOf(old), u"old"_qs);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{u"old.txt"_qs});
    }
    ASSERT_TRUE(disk.setReadOnly(false));
}

// A new account's home may have no documents folder yet: the file the save dialog offers first
// is then in the home folder, where it can be written, and in the documents folder once there is one.
TEST_F(RecoveryFlowTest, TheFileOfferedFirstCanBeWrittenWithOrWithoutADocumentsFolder)
{
    const QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Both variables point into the temporary home, so neither the real home folder nor a
    // documents folder set in its configuration decides what is offered.
    const test::ScopedEnvironment homeVariable("HOME", home.path().toUtf8());
    const test::ScopedEnvironment config("XDG_CONFIG_HOME", (home.path() + u"/.config"_qs).toUtf8());
    flow->start();
    flow->answerIntro(true);
    // Asked anew on each call: the second round creates the documents folder while the same flow
    // is open, and the offer has to follow.
    const auto offered = [] {
        return QUrl(RecoverySetupFlow::saveFolder().toString() + u'/' + RecoverySetupFlow::suggestedFileName());
    };
    const QString documents = home.path() + u"/Documents"_qs;
    for (const bool withDocuments : {false, true}) {
        SCOPED_TRACE(withDocuments ? "with a documents folder" : "without one");
        if (withDocuments) {
            ASSERT_TRUE(QDir().mkpath(documents));
        }
        const QString expected = (withDocuments ? documents : home.path()) + u"/veyra_recovery_codes.txt"_qs;
        EXPECT_EQ(offered().toLocalFile(), expected);
        EXPECT_TRUE(flow->saveTo(offered())) << toast.text().toStdString();
        EXPECT_EQ(contentOf(expected), recovery_codes::fileText(source.codes));
    }
}

TEST_F(RecoveryFlowTest, AFlowWhoseViewWentAwayDuringGenerationEndsSilently)
{
    // With the source held, the generation stays suspended, which leaves the flow in Generating so
    // that it can be destroyed there.
    source.held = true;
    flow->start();
    flow->answerIntro(true);
    ASSERT_EQ(flow->step(), RecoverySetupFlow::Step::Generating);
    flow.reset();
    // The fake reads `failure` only after it resumes, so setting it now makes the pending
    // generation throw. With the flow already gone, that failure must reach no toast.
    source.failure = u"离线"_qs;
    emit source.released();
    // The awaited signal resumes the generation from the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(source.calls, 1);
    EXPECT_FALSE(toast.shown());
}

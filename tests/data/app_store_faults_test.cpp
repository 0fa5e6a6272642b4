// Saves under the faults a person's disk has: another process holding the lock, a full disk, a
// read-only data folder. Runs through run_with_private_mounts.sh, which lets it make small and
// read-only file systems of its own.
#include "data/app_store.h"
#include "data/unsaved_changes.h"
#include "platform/prefs_store.h"
#include "support/scoped_clock.h"
#include "support/scoped_environment.h"
#include "support/scratch_file_system.h"
#include "support/sqlite_write_lock.h"
#include "support/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A fault that a test brings on and takes away again.
struct Fault {
    const char* name;
    std::function<void()> begin;
    std::function<void()> end;
};

class AppStoreFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.available())
            GTEST_SKIP() << "no file system of its own: " << disk.whyNot().toStdString();
    }

    [[nodiscard]] QString prefsPath() const { return disk.filePath(u"prefs.sqlite"_s); }

    // The store of a session, on the small disk; the retry after a failure waits long, as after
    // several failures in a long session.
    void open(SaveRetryDelays delays = {.ms = {20}})
    {
        close();
        prefs = std::make_unique<PrefsStore>(prefsPath(), PrefsOptions{.busyTimeoutMs = 100});
        store = std::make_unique<AppStore>(AttachmentFiles(disk.filePath(u"docs"_s)));
        store->setSaveRetryDelays(std::move(delays));
        store->load(prefs.get());
        unsaved = std::make_unique<UnsavedChanges>(*store,
                                                   QList<RecoveryCopy>{RecoveryCopy(prefsPath() + u".unsaved"_s),
                                                                       RecoveryCopy(elsewhere.filePath(u"unsaved"_s))});
    }

    // As the process ends: the store and then the preferences file close.
    void close()
    {
        unsaved.reset();
        store.reset();
        prefs.reset();
    }

    // A disk as a new installation finds it.
    void startEmpty()
    {
        close();
        for (const QFileInfo& entry : QDir(disk.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            QFile::remove(entry.filePath());
    }

    [[nodiscard]] QStringList taskTitles() const
    {
        QStringList titles;
        for (const PlanTask& task : store->data().tasks)
            titles.append(task.title);
        return titles;
    }

    // The faults of a store that is open and writable; each ends with the disk as it was.
    QList<Fault> faults()
    {
        return {
            {"another process holds the lock", [this] { lock = std::make_unique<SqliteWriteLock>(prefsPath()); },
             [this] { lock.reset(); }},
            {"the disk is full", [this] { disk.fill(); }, [this] { disk.makeRoom(); }},
        };
    }

    // A change larger than what the log file already holds, so that it needs new disk space.
    void addLargeTask(const QString& title) { store->addTask(u""_s, title + QString(200'000, u'长')); }

    ScopedClock clock{shanghaiTime(2024, 3, 5, 12)};
    ScratchFileSystem disk{4 * 1024 * 1024};
    QTemporaryDir elsewhere;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<UnsavedChanges> unsaved;
    std::unique_ptr<SqliteWriteLock> lock;
};

} // namespace

TEST_F(AppStoreFaults, AFailingSaveIsShownUntilItIsDurableAgain)
{
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        startEmpty();
        open();
        fault.begin();
        addLargeTask(u"kept"_s);
        ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::failing; }));
        EXPECT_EQ(store->saveErrorText(), u"无法保存数据，正在重试"_s);

        fault.end();
        ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::durable; }));
        EXPECT_TRUE(store->saveErrorText().isEmpty());
        open();
        EXPECT_TRUE(taskTitles().first().startsWith(u"kept"_s));
    }
}

TEST_F(AppStoreFaults, QuitUnderAFaultEndsWithinTheBoundAndTheNextStartRestores)
{
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        startEmpty();
        // A back-off far longer than the final bound, as after a few failures.
        open({.ms = {50, 600'000}, .finalFlushMs = 1000});
        store->addTask(u""_s, u"saved before"_s);
        ASSERT_TRUE(store->waitForSaves());
        fault.begin();
        addLargeTask(u"unsaved"_s);
        ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::failing; }));

        QElapsedTimer quitting;
        quitting.start();
        EXPECT_EQ(unsaved->finish(), UnsavedChanges::Outcome::kept);
        // Generous for a loaded machine; without the bound this takes the whole back-off.
        EXPECT_LT(quitting.elapsed(), 15'000);
        const QString keptAt = unsaved->keptAt();
        close();

        fault.end();
        open();
        EXPECT_EQ(taskTitles().size(), 1) << "the store itself holds only what was saved";
        EXPECT_TRUE(unsaved->restore());
        ASSERT_EQ(taskTitles().size(), 2);
        EXPECT_TRUE(taskTitles().first().startsWith(u"unsaved"_s));
        ASSERT_TRUE(waitUntil([&] { return !QFile::exists(keptAt); })) << "the copy goes once the store holds it";
        open();
        EXPECT_EQ(taskTitles().size(), 2);
        EXPECT_FALSE(unsaved->restore());
        ASSERT_TRUE(store->waitForSaves());
    }
}

// A back-off may have grown to a minute when the person makes room: the banner goes with the
// next look at the disk instead.
TEST_F(AppStoreFaults, RoomMadeOnAFullDiskIsTakenWithoutWaitingOutTheBackOff)
{
    startEmpty();
    open({.ms = {600'000}});
    disk.fill();
    addLargeTask(u"kept"_s);
    ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::failing; }));

    disk.makeRoom();
    ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::durable; }));
    open();
    EXPECT_TRUE(taskTitles().first().startsWith(u"kept"_s));
}

// The data and cache folders on one full disk: the changes go to the first place that takes
// them, the runtime folder or else the temporary folder, and the next start brings them back.
TEST_F(AppStoreFaults, ChangesThatNoFolderOfTheFullDiskTakesWaitInTheRuntimeOrTemporaryFolder)
{
    QTemporaryDir runtime;
    QTemporaryDir temporary;
    struct Case {
        const char* name;
        QString runtimeFolder;
        QString expectedFolder;
    };
    const Case cases[] = {
        {"the runtime folder", runtime.path(), runtime.path()},
        {"the temporary folder, the runtime folder being on the full disk", disk.filePath(u"run"_s), temporary.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", disk.filePath(u"cache"_s).toUtf8());
        ScopedEnvironment runtimeHome("XDG_RUNTIME_DIR", c.runtimeFolder.toUtf8());
        ScopedEnvironment temporaryHome("TMPDIR", temporary.path().toUtf8());
        QDir().mkdir(c.runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        startEmpty();
        open({.ms = {20}, .finalFlushMs = 200});
        store->addTask(u""_s, u"saved before"_s);
        ASSERT_TRUE(store->waitForSaves());
        disk.fill();
        addLargeTask(u"unsaved"_s);

        UnsavedChanges quitting(*store, RecoveryCopy::placesFor(prefsPath()));
        ASSERT_EQ(quitting.finish(), UnsavedChanges::Outcome::kept);
        EXPECT_TRUE(quitting.keptAt().startsWith(c.expectedFolder)) << quitting.keptAt().toStdString();
        close();

        disk.makeRoom();
        open();
        UnsavedChanges starting(*store, RecoveryCopy::placesFor(prefsPath()));
        EXPECT_TRUE(starting.restore());
        ASSERT_EQ(taskTitles().size(), 2);
        EXPECT_TRUE(taskTitles().first().startsWith(u"unsaved"_s));
        ASSERT_TRUE(store->waitForSaves());
    }
}

// A document of one task is far smaller than a write buffer: a full disk fails its copy only once
// the buffer is written out, which must still count as a failure. An older copy that the earlier
// session kept beside the store is not replaced by an empty one, and the copy goes on to the
// temporary folder, off the full disk.
TEST_F(AppStoreFaults, AOneTaskDocumentThatTheFullDiskCannotCopyGoesToTheNextPlaceAndLeavesAnOlderCopyGood)
{
    QTemporaryDir temporary;
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", disk.filePath(u"cache"_s).toUtf8());
    ScopedEnvironment runtimeHome("XDG_RUNTIME_DIR", disk.filePath(u"run"_s).toUtf8());
    ScopedEnvironment temporaryHome("TMPDIR", temporary.path().toUtf8());
    QDir().mkdir(disk.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    startEmpty();
    open({.ms = {20}, .finalFlushMs = 200});
    const RecoveryCopy beside = RecoveryCopy::placesFor(prefsPath()).constFirst();
    AppData earlier;
    earlier.tasks.append(PlanTask{.id = u"earlier"_s, .title = u"kept by an earlier session"_s});
    ASSERT_TRUE(beside.keep(earlier, {}));
    const QByteArray earlierCopy = [&] {
        QFile file(beside.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    disk.fill();
    store->addTask(u""_s, u"one task"_s);

    UnsavedChanges quitting(*store, RecoveryCopy::placesFor(prefsPath()));
    ASSERT_EQ(quitting.finish(), UnsavedChanges::Outcome::kept);
    EXPECT_TRUE(quitting.keptAt().startsWith(temporary.path())) << quitting.keptAt().toStdString();
    QFile besideFile(beside.path());
    ASSERT_TRUE(besideFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(besideFile.readAll(), earlierCopy) << "the older copy is as it was";
    close();

    disk.makeRoom();
    open();
    UnsavedChanges starting(*store, RecoveryCopy::placesFor(prefsPath()));
    EXPECT_TRUE(starting.restore());
    QStringList titles = taskTitles();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{u"kept by an earlier session"_s, u"one task"_s}));
    ASSERT_TRUE(store->waitForSaves());
}

TEST_F(AppStoreFaults, AReadOnlyDataFolderShowsWhatItHoldsAndSaysChangesAreNotSaved)
{
    open();
    store->addTask(u""_s, u"from before"_s);
    ASSERT_TRUE(store->waitForSaves());
    close();
    ASSERT_TRUE(disk.setReadOnly(true));

    open();
    EXPECT_EQ(prefs->status(), PrefsStore::Status::ReadOnly);
    EXPECT_EQ(taskTitles(), QStringList{u"from before"_s});
    EXPECT_EQ(store->saveState(), AppStore::SaveState::readOnly);
    EXPECT_EQ(store->saveErrorText(), u"数据文件无法写入，更改将在退出时另存一份，下次启动时恢复"_s);
    store->addTask(u""_s, u"made here"_s);
    EXPECT_EQ(store->saveState(), AppStore::SaveState::readOnly) << "a change never looks saved";

    // The folder beside the store cannot take the copy either; the next place does.
    EXPECT_EQ(unsaved->finish(), UnsavedChanges::Outcome::kept);
    EXPECT_EQ(unsaved->keptAt(), elsewhere.filePath(u"unsaved"_s));
    close();

    ASSERT_TRUE(disk.setReadOnly(false));
    open();
    EXPECT_EQ(prefs->status(), PrefsStore::Status::Ready);
    EXPECT_TRUE(unsaved->restore());
    EXPECT_EQ(taskTitles(), (QStringList{u"made here"_s, u"from before"_s}));
    ASSERT_TRUE(store->waitForSaves());
}

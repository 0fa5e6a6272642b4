// Quitting while the store's disk is full: the guard lets a quit go when the changes are saved or
// copied, and holds it back, asking, when neither the store nor a recovery copy takes them. Runs
// through run_with_private_mounts.sh, which lets it make small file systems of its own.
#include "app/quit_guard.h"
#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "support/scoped_clock.h"
#include "support/scratch_file_system.h"
#include "support/wait_until.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class QuitGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!disk.available())
            GTEST_SKIP() << "no file system of its own: " << disk.whyNot().toStdString();
    }

    [[nodiscard]] QString prefsPath() const { return disk.filePath(u"prefs.sqlite"_s); }

    // A session whose data and cache folders share the small disk, unless the copy is to go to
    // another disk; its window is `window`.
    void open(bool copyElsewhere = false)
    {
        close();
        prefs = std::make_unique<PrefsStore>(prefsPath());
        store = std::make_unique<AppStore>(AttachmentFiles(disk.filePath(u"docs"_s)));
        store->setSaveRetryDelays({.ms = {20}, .finalFlushMs = 200});
        store->load(prefs.get());
        const QString cache = copyElsewhere ? elsewhere.path() : disk.filePath(u"cache"_s);
        unsaved
            = std::make_unique<UnsavedChanges>(*store, QList<RecoveryCopy>{RecoveryCopy(prefsPath() + u".unsaved"_s),
                                                                           RecoveryCopy(cache + u"/unsaved"_s)});
        guard = std::make_unique<QuitGuard>(*store, *unsaved, [this] { ++quits; });
        guard->watch(window);
    }

    void close()
    {
        guard.reset();
        unsaved.reset();
        store.reset();
        prefs.reset();
    }

    // The window's close, as the close button and a quit send it; true when it may close.
    bool closeWindow()
    {
        QEvent close(QEvent::Close);
        QCoreApplication::sendEvent(&window, &close);
        return close.isAccepted();
    }

    // One change saved, then the disk is full and a change that needs new room is not.
    void fillWithAChangeUnsaved()
    {
        store->addTask(u""_s, u"saved before"_s);
        ASSERT_TRUE(store->waitForSaves());
        disk.fill();
        store->addTask(u""_s, u"unsaved"_s + QString(200'000, u'长'));
    }

    [[nodiscard]] qsizetype taskCount() const { return store->data().tasks.size(); }

    ScopedClock clock{shanghaiTime(2024, 3, 5, 12)};
    ScratchFileSystem disk{4 * 1024 * 1024};
    QTemporaryDir elsewhere;
    QObject window;
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<UnsavedChanges> unsaved;
    std::unique_ptr<QuitGuard> guard;
    int quits = 0;
};

} // namespace

TEST_F(QuitGuardTest, AQuitWithTheChangesSavedOrCopiedGoesOnWithoutAsking)
{
    struct Case {
        const char* name;
        bool fillDisk;
        UnsavedChanges::Outcome outcome;
    };
    const Case cases[] = {
        {"everything saved", false, UnsavedChanges::Outcome::saved},
        {"the store's disk full, the copy on another disk", true, UnsavedChanges::Outcome::kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        disk.makeRoom();
        open(/*copyElsewhere=*/true);
        if (c.fillDisk)
            fillWithAChangeUnsaved();
        else
            store->addTask(u""_s, u"saved"_s);
        QSignalSpy asked(guard.get(), &QuitGuard::askingChanged);

        EXPECT_TRUE(closeWindow());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(guard->finish(), c.outcome) << "the shutdown after it";
        EXPECT_EQ(quits, 0) << "the close itself quits";
    }
}

TEST_F(QuitGuardTest, AQuitThatWouldLoseTheChangesAsksAndQuitsOnceARetryAfterMakingRoomSavesThem)
{
    open();
    fillWithAChangeUnsaved();

    EXPECT_FALSE(closeWindow()) << "neither beside the store nor in the cache folder";
    EXPECT_TRUE(guard->asking());
    EXPECT_FALSE(closeWindow()) << "a second close while asking";
    EXPECT_TRUE(guard->asking());

    QSignalSpy asked(guard.get(), &QuitGuard::askingChanged);
    guard->retry();
    EXPECT_TRUE(guard->asking()) << "the disk is still full";
    EXPECT_EQ(asked.size(), 2) << "asked anew, so the question shows again";
    EXPECT_EQ(quits, 0);

    disk.makeRoom();
    guard->retry();
    EXPECT_FALSE(guard->asking());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(closeWindow()) << "the quit it started";
    EXPECT_EQ(guard->finish(), UnsavedChanges::Outcome::saved);
    open();
    EXPECT_EQ(taskCount(), 2);
}

// The copy of so small a document fits a write buffer, whose failure shows only as it is written
// out; it must not count as kept.
TEST_F(QuitGuardTest, AOneTaskDocumentThatNoPlaceOfTheFullDiskTakesAsks)
{
    open();
    disk.fill();
    store->addTask(u""_s, u"one task"_s);

    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(guard->asking());
    EXPECT_EQ(quits, 0);

    disk.makeRoom();
    guard->retry();
    EXPECT_FALSE(guard->asking());
    EXPECT_EQ(quits, 1);
    open();
    EXPECT_EQ(taskCount(), 1);
}

TEST_F(QuitGuardTest, QuittingAnywayLetsTheWindowCloseAndTheShutdownTakesASaveMadeSince)
{
    open();
    fillWithAChangeUnsaved();
    ASSERT_FALSE(closeWindow());

    guard->quitAnyway();
    EXPECT_FALSE(guard->asking());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(guard->finish(), UnsavedChanges::Outcome::lost) << "nothing changed, nor was room made";

    // Room made while the program winds down: the store's own retry saves the changes.
    disk.makeRoom();
    ASSERT_TRUE(waitUntil([&] { return store->saveState() == AppStore::SaveState::durable; }));
    EXPECT_EQ(guard->finish(), UnsavedChanges::Outcome::saved);
}

TEST_F(QuitGuardTest, DismissingTheQuestionKeepsTheProgramAndAsksAgainAtTheNextQuit)
{
    open();
    fillWithAChangeUnsaved();
    ASSERT_FALSE(closeWindow());

    guard->keepRunning();
    EXPECT_FALSE(guard->asking());
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(guard->asking());
    EXPECT_EQ(taskCount(), 2) << "the changes are still there";
}

/*
 * Drives the save banner through real stores on a temporary file, with a second writer's lock or a
 * missing folder making saves fail. The banner draws on two sources: the store's save state, which
 * it follows as it changes, and the findings of the start, which are handed over once and shown
 * one after another as they are dismissed. A save problem goes before those notices and cannot be
 * dismissed.
 */
#include "app/save_banner_controller.h"

#include "platform/prefs_store.h"
#include "support/scoped_clock.h"
#include "support/sqlite_write_lock.h"
#include "support/wait_until.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Says that the data cannot be saved and that saving is being retried.
const QString failingText = u"无法保存数据，正在重试"_s;
const QString setAsideText = u"数据文件已损坏，无法读取，现从空白开始；原文件保留在 /data/prefs.sqlite3.corrupt-1"_s;
const QString unreadableText = u"已存的数据无法读取，现从空白开始；原数据已另行保留"_s;
const QString restoredText = u"上次退出前未能保存的更改已恢复"_s;

class SaveBanner : public ::testing::Test {
protected:
    // Starts a session on the same path; an empty `storedDocument` writes none, so load() finds
    // what the file already holds.
    void open(const QString& storedDocument = {})
    {
        // The old store was loaded from the old `prefs`, so it has to go before that is replaced.
        store.reset();
        // A short busy timeout makes a save against a held lock fail quickly instead of waiting
        // for it.
        prefs = std::make_unique<PrefsStore>(path, PrefsOptions{.busyTimeoutMs = 20});
        if (!storedDocument.isEmpty())
            prefs->setText(u"lumaren-m3:app-v2"_s, storedDocument);
        store = std::make_unique<AppStore>(AttachmentFiles(dir.filePath(u"docs"_s)));
        store->setSaveRetryDelays({.ms = {10}, .finalFlushMs = 100});
        store->load(prefs.get());
    }

    // The order matters: `path` is made from `dir`, and on destruction the store goes first, then
    // `prefs`, then the folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.sqlite"_s);
    ScopedClock clock{shanghaiTime(2024, 3, 5, 12)};
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<AppStore> store;
};

} // namespace

TEST_F(SaveBanner, AFailingSaveShowsUntilTheStoreIsDurableAgain)
{
    open();
    SaveBannerController banner(*store, {});
    EXPECT_FALSE(banner.shown());
    QSignalSpy changes(&banner, &SaveBannerController::changed);

    auto otherWriter = std::make_unique<SqliteWriteLock>(path);
    // Without the lock the save would succeed and the wait for the banner would run out.
    ASSERT_TRUE(otherWriter->held());
    store->addTask(u""_s, u"a"_s);
    EXPECT_FALSE(banner.shown()) << "a save on its way is no news";
    ASSERT_TRUE(waitUntil([&] { return banner.shown(); }));
    EXPECT_EQ(banner.text(), failingText);
    EXPECT_FALSE(banner.dismissable());
    banner.dismiss();
    EXPECT_TRUE(banner.shown()) << "it stays while saving fails";

    otherWriter.reset();
    ASSERT_TRUE(waitUntil([&] { return !banner.shown(); }));
    EXPECT_TRUE(banner.text().isEmpty());
    // One change for showing and one for hiding; further ones are allowed.
    EXPECT_GE(changes.size(), 2);
}

TEST_F(SaveBanner, AStoreThatCannotSaveSaysSoForTheWholeSession)
{
    // The preferences file could not be read nor written, or the document neither read nor
    // backed up: either way nothing the person does is kept.
    prefs = std::make_unique<PrefsStore>(dir.filePath(u"missing/folder/prefs.sqlite"_s));
    // The parent folders do not exist, so the file cannot be opened.
    ASSERT_FALSE(prefs->isReady());
    AppStore unsavable(AttachmentFiles(dir.filePath(u"docs"_s)));
    unsavable.load(prefs.get());
    SaveBannerController banner(unsavable, {});
    // Unlike the failing text this promises no retry: the changes are set aside at exit and
    // restored at the next start.
    EXPECT_EQ(banner.text(), u"数据文件无法写入，更改将在退出时另存一份，下次启动时恢复"_s);
    unsavable.addTask(u""_s, u"a"_s);
    banner.dismiss();
    EXPECT_EQ(banner.text(), u"数据文件无法写入，更改将在退出时另存一份，下次启动时恢复"_s);
    EXPECT_FALSE(banner.dismissable());
}

TEST_F(SaveBanner, WhatTheStartFoundIsSaidOnceEach)
{
    struct Case {
        const char* name;
        QString storedDocument;
        SaveBannerController::StartFindings findings;
        QStringList texts;    // in the order shown
        QList<bool> warnings; // of each text: lost data is a warning, restored changes are not
    };
    // `{"tasks":7}` is valid JSON, but its tasks are a number instead of a list, which makes the
    // document unreadable. The last case fixes the order: file, document, restored changes.
    const Case cases[] = {
        {"nothing to tell", {}, {}, {}, {}},
        {"a damaged file moved aside",
         {},
         {.storeSetAsidePath = u"/data/prefs.sqlite3.corrupt-1"_s},
         {setAsideText},
         {true}},
        {"an unreadable document", u"{\"tasks\":7}"_s, {}, {unreadableText}, {true}},
        {"changes restored", {}, {.changesRestored = true}, {restoredText}, {false}},
        {"all of it",
         u"{\"tasks\":7}"_s,
         {.storeSetAsidePath = u"/data/prefs.sqlite3.corrupt-1"_s, .changesRestored = true},
         {setAsideText, unreadableText, restoredText},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh file: "changes restored" stores no document and would otherwise
        // find the unreadable one of the case before it.
        QFile::remove(path);
        open(c.storedDocument);
        SaveBannerController banner(*store, c.findings);
        QStringList shown;
        QList<bool> warnings;
        // The size limit ends the loop one text past the expected number, so a banner that never
        // goes away fails the comparison instead of hanging the test.
        while (banner.shown() && shown.size() <= c.texts.size()) {
            EXPECT_TRUE(banner.dismissable());
            shown.append(banner.text());
            warnings.append(banner.warning());
            banner.dismiss();
        }
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_FALSE(banner.shown());
    }
}

TEST_F(SaveBanner, ASaveProblemComesBeforeANoticeWhichWaitsForIt)
{
    open();
    SaveBannerController banner(*store, {.changesRestored = true});
    SqliteWriteLock otherWriter(path);
    store->addTask(u""_s, u"a"_s);
    // Waits for the text, not for shown(), since the restored notice can already be showing.
    ASSERT_TRUE(waitUntil([&] { return banner.text() == failingText; }));
    EXPECT_TRUE(banner.warning());
    // This dismissal falls on the save problem and must not use up the waiting notice, which still
    // has to appear after the release.
    banner.dismiss();
    otherWriter.release();
    ASSERT_TRUE(waitUntil([&] { return banner.text() == restoredText; }));
    EXPECT_TRUE(banner.dismissable());
}

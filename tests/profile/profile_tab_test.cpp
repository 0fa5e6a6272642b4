// The rules of the "我的" tab's cards: the texts of the couple and settings cards, the build
// information, pictures made into avatars, the account card's avatar and nickname against the
// test peer, and the reset of the local data while another installation's copy keeps coming in,
// with both ways the person may go on from it.

#include "profile/account_card_controller.h"
#include "profile/couple_card_controller.h"
#include "profile/picture_copy.h"
#include "profile/profile_page_controller.h"
#include "profile/settings_card_controller.h"

#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"
#include "support/couple_fixture.h"
#include "support/qt_printers.h"
#include "sync/snapshot_codec.h"
#include "sync/sync_api.h"
#include "platform/prefs_keys.h"
#include "theme/app_services.h"

#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Exercises the profile tab's cards and page from their static text functions up to a full reset
// of local data. The text tests need no account and pass in the time or system data they depend
// on. The later tests build on a fixture that signs Alice up at a loopback peer and quiets her
// sync service, so that the cycles that run are those a test asks for. The reset tests add a
// second installation's snapshot, wipe the local data and then follow the upload hold through
// syncing, backup and restore. This helper returns a marker for an absent label, which no real
// value matches.
QString lineValue(const QVariantList& lines, const QString& label)
{
    for (const QVariant& line : lines) {
        if (line.toMap().value(u"label"_s) == label)
            return line.toMap().value(u"value"_s).toString();
    }
    return u"<none>"_s;
}

// Gives the labels in display order, so a comparison shows both which lines are present and how
// they are sorted.
QStringList labels(const QVariantList& lines)
{
    QStringList found;
    for (const QVariant& line : lines)
        found.append(line.toMap().value(u"label"_s).toString());
    return found;
}

// Reduces the store's tasks to their titles in stored order; ids differ from run to run and are
// left out.
QStringList taskTitles(const AppStore& store)
{
    QStringList titles;
    for (const PlanTask& task : store.data().tasks)
        titles.append(task.title);
    return titles;
}

} // namespace

TEST(CoupleCardTexts, TheLastSyncInWholeUnits)
{
    const qint64 now = 1'700'000'000'000;
    struct Case {
        qint64 ms;
        QString text;
    } const cases[] = {
        {0, u"尚未同步"_s},
        {now - 59'999, u"刚刚"_s},
        {now - 90 * 60'000, u"1 小时前"_s},
        {now - 59 * 60'000, u"59 分钟前"_s},
        {now - 25 * 3'600'000LL, u"1 天前"_s},
    };
    // Units are cut down, not rounded: 90 minutes reads 1 小时前 and 25 hours 1 天前. A time of 0 means
    // that no sync has happened yet, so it must not be read as a moment in 1970.
    for (const Case& c : cases)
        EXPECT_EQ(CoupleCardController::lastSyncText(c.ms, now), c.text) << c.ms;
}

// Signed out, the cards invite a sign-in only where a sync server is there to sign in to.
TEST(SignedOutCards, SayWhenNoSyncServerIsConfigured)
{
    // The installation is shared by the whole process, so it is kept here and put back at the end.
    // The loop uses only EXPECT checks, so a failed one still reaches that last line.
    const SyncInstallation built = SyncApi::installation();
    SyncDevice device;
    AccountCardController account;
    account.setSync(device.sync.get());
    CoupleCardController couple;
    couple.setSync(device.sync.get());
    const struct Case {
        QString host;
        QString accountText;
        QString coupleText;
    } cases[] = {
        {u"sync.example.com"_s, u"登录后可云备份与情侣同步"_s, u"登录后可用"_s},
        {QString(), u"尚未配置同步服务器，数据只存本机"_s, u"尚未配置同步服务器"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        // The cards were made before the loop and get no notice of the change; their texts have to
        // come from the installation as it is when they are asked.
        SyncApi::setInstallation({.host = c.host});
        EXPECT_FALSE(account.signedIn());
        EXPECT_EQ(account.signedOutText(), c.accountText);
        EXPECT_EQ(couple.subtitle(), c.coupleText);
    }
    // Without this the tests that run later in the same process would see an empty host.
    SyncApi::setInstallation(built);
}

TEST(SettingsCardTexts, BackgroundAndAiLines)
{
    struct Background {
        bool enabled;
        QString path;
        double opacity;
        QString text;
    } const backgrounds[] = {
        {true, u"/docs/bg_1.jpg"_s, 0.35, u"已启用 · 图片透明度 65%"_s},
        {true, u"/docs/bg_1.jpg"_s, 0.0, u"已启用 · 图片透明度 100%"_s},
        {true, u"/docs/bg_1.jpg"_s, 0.125, u"已启用 · 图片透明度 88%"_s},
        {true, QString(), 0.35, u"选择图片作为背景"_s},
        {false, u"/docs/bg_1.jpg"_s, 0.35, u"选择图片作为背景"_s},
    };
    // The line tells one minus the given opacity as a percentage: 0.35 reads 65%, and 0.125 gives
    // 87.5, which rounds to 88%. The switch alone is not enough; with an empty path the line still
    // asks for a picture.
    for (const Background& c : backgrounds)
        EXPECT_EQ(SettingsCardController::backgroundText(c.enabled, c.path, c.opacity), c.text) << c.opacity;

    // The model's name appears only when both flags are set. With the first one off, the second
    // does not change the kind of answer a person needs, which is how to turn it on.
    EXPECT_EQ(SettingsCardController::aiText(true, true, u"qwen-flash"_s), u"已启用 · qwen-flash"_s);
    EXPECT_EQ(SettingsCardController::aiText(true, false, u"qwen-flash"_s), u"已开启，配置未完成"_s);
    EXPECT_EQ(SettingsCardController::aiText(false, false, u"qwen-flash"_s), u"未启用 · 配置后可用 ✨ 识别"_s);
}

TEST(BuildInformation, LinesFollowWhatIsKnown)
{
    const ProfilePageController::AppInfo app{u"com.orvik.veyra"_s, u"5.16.2"_s, u"136"_s};
    const ProfilePageController::SystemInfo linux{u"Debian GNU/Linux 12 (bookworm)"_s, u"linux 6.1.0"_s, u"x86_64"_s,
                                                  u"x86_64"_s, u"studio"_s};

    const QVariantList full
        = ProfilePageController::buildLines(app, u"/home/a/.local/share/Veyra"_s, linux, true, u"alice@example.com"_s);
    EXPECT_EQ(labels(full), (QStringList{u"package"_s, u"build"_s, u"storage"_s, u"os"_s, u"abi"_s, u"brand"_s,
                                         u"theme"_s, u"sync"_s}));
    EXPECT_EQ(lineValue(full, u"build"_s), u"5.16.2 (136)"_s);
    EXPECT_EQ(lineValue(full, u"os"_s), u"Debian GNU/Linux 12 (bookworm) (内核 linux 6.1.0)"_s);
    EXPECT_EQ(lineValue(full, u"abi"_s), u"x86_64"_s);
    EXPECT_EQ(lineValue(full, u"brand"_s), u"studio"_s);
    EXPECT_EQ(lineValue(full, u"theme"_s), u"固定品牌色 · 深色"_s);
    EXPECT_EQ(lineValue(full, u"sync"_s), u"已登录 alice@example.com"_s);

    // Before the version is known, without a storage folder or system information, signed out.
    const QVariantList bare = ProfilePageController::buildLines({}, {}, {}, false, std::nullopt);
    // A line with nothing to tell is left out instead of being shown empty. Theme and sync have an
    // answer even here, so they are the two that remain.
    EXPECT_EQ(labels(bare), (QStringList{u"theme"_s, u"sync"_s}));
    EXPECT_EQ(lineValue(bare, u"theme"_s), u"固定品牌色 · 跟随系统"_s);
    EXPECT_EQ(lineValue(bare, u"sync"_s), u"未登录"_s);

    // A program built for another processor says so.
    ProfilePageController::SystemInfo emulated = linux;
    // Only the processor changes, so the difference from the architecture of the build is what
    // makes the line name both.
    emulated.cpuArchitecture = u"arm64"_s;
    EXPECT_EQ(lineValue(ProfilePageController::buildLines(app, {}, emulated, false, std::nullopt), u"abi"_s),
              u"x86_64（经仿真运行于 arm64）"_s);

    // The running machine: whatever the system reports, never a fixed text.
    const ProfilePageController::SystemInfo here = ProfilePageController::systemInfo();
    // Compared with what Qt reports at run time, so the check holds on whichever machine runs it.
    EXPECT_EQ(here.cpuArchitecture, QSysInfo::currentCpuArchitecture());
    EXPECT_TRUE(here.kernel.startsWith(QSysInfo::kernelType()));
}

// The avatar's square bounds shrink either side; the background's case table has the rest.
TEST(PictureCopy, AvatarsFitTheirSquare)
{
    QTemporaryDir dir;
    const auto picture = [&](const QString& name, QSize size, const char* format) {
        QImage image(size, QImage::Format_ARGB32);
        // The fill is half transparent on purpose: JPEG has no alpha channel, so the copy has to
        // cope with pixels it cannot store as they are.
        image.fill(QColor(20, 120, 200, 128));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    };
    struct Case {
        const char* name;
        QString source;
        QSize written;
    } const cases[] = {
        {"wide picture with transparency", picture(u"wide.png"_s, {1024, 512}, "PNG"), {256, 128}},
        {"tall picture", picture(u"tall.png"_s, {300, 1200}, "PNG"), {64, 256}},
        {"small picture is not enlarged", picture(u"small.bmp"_s, {100, 80}, "BMP"), {100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QString::fromLatin1(c.name) + u".jpg"_s);
        // The longer side sets the scale and the proportions stay. 1024 by 512 is divided by 4 to
        // give 256 by 128, and 300 by 1200 by 4.6875 to give 64 by 256. 100 by 80 already fits and
        // keeps its size.
        ASSERT_TRUE(writeJpegCopy(c.source, target, {256, 256}));
        QImageReader written(target);
        EXPECT_EQ(written.format(), "jpeg");
        EXPECT_EQ(written.size(), c.written);
    }
}

namespace {

// One account on two installations against the test peer, with the services the profile page
// reads on the first one.
class ProfileTabTest : public CoupleFixture {
protected:
    // Stops the loop before waiting, so that the idle state reached here is not ended by another
    // round of it. A test that starts from here finds Alice signed in and nothing under way.
    void SetUp() override
    {
        signUp(alice, aliceEmail, u"小艾"_s);
        alice.sync->_stopLoop();
        ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));
    }

    // Reads the hold from the preferences, not from the service's own pushHeld. The two are
    // checked apart because the stored flag is what a restarted service has to go by; a flag that
    // was never written counts as no hold.
    [[nodiscard]] bool storedPushHeld() const { return alice.prefs->flag(QString(prefsKeys::pushHeld)).valueOr(false); }

    ThemeStore themeStore{*alice.prefs};
    UiPrefs uiPrefs{*alice.prefs};
    // Built from the two members above, so it has to stay declared after them: members are
    // initialised in the order of declaration.
    AppServices services{*alice.store, *alice.sync, themeStore, uiPrefs};
};

} // namespace

TEST_F(ProfileTabTest, TheAvatarShowsThePictureTheLetterOrNothing)
{
    AccountCardController card;
    card.setSync(alice.sync.get());
    EXPECT_TRUE(card.signedIn());
    EXPECT_EQ(card.name(), u"小艾"_s);
    EXPECT_EQ(card.username(), aliceEmail);
    EXPECT_EQ(card.avatarLetter(), u"小"_s);
    EXPECT_EQ(card.avatarPicture(), QString());

    // The name is written straight into the service without a notification, so the card must read
    // it afresh on each call.
    alice.sync->name = u"  "_s;
    EXPECT_EQ(card.avatarLetter(), u"我"_s) << "an empty name";
    // This character takes two UTF-16 units, so cutting the name after its first QChar would leave
    // half a surrogate pair.
    alice.sync->name = u"😀 笑"_s;
    EXPECT_EQ(card.avatarLetter(), u"😀"_s) << "a character outside the basic plane stays whole";

    alice.sync->avatarPath = alice.dir.filePath(u"gone.jpg"_s);
    EXPECT_EQ(card.avatarPicture(), QString()) << "a stored avatar whose file is gone";
    EXPECT_EQ(card.avatarLetter(), QString()) << "neither a picture nor a letter";
}

TEST_F(ProfileTabTest, NicknamesAreTrimmedCutAndSentToThePeer)
{
    AccountCardController card;
    card.setSync(alice.sync.get());
    const QString account = *alice.sync->accountId;
    struct Case {
        QString typed;
        QString saved;
    } const cases[] = {
        {u"  阿艾  "_s, u"阿艾"_s},
        {u"   "_s, u"阿艾"_s}, // only spaces: nothing is saved
        {u"一二三四五六七八九十一二三四五六七八九十多出来"_s, u"一二三四五六七八九十一二三四五六七八九十"_s},
    };
    // The cases form one sequence on one account: the second expects the name that the first one
    // saved. The third types 23 characters, of which the first 20 are kept.
    for (const Case& c : cases) {
        card.saveNickname(c.typed);
        // Saving goes to the peer in the background, hence the wait.
        EXPECT_TRUE(waitUntil([&] { return loopback.peer.nameOf(account) == c.saved; }))
            << c.typed.toStdString() << " -> " << loopback.peer.nameOf(account).toStdString();
        EXPECT_EQ(card.name(), c.saved);
    }
}

TEST_F(ProfileTabTest, AnAvatarIsASmallJpegSentToThePeerAndEarlierCopiesGoOnlyWhenUnused)
{
    AccountCardController card;
    card.setSync(alice.sync.get());
    QTemporaryDir pictures;
    QImage photo(1200, 900, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString picked = pictures.filePath(u"photo.png"_s);
    ASSERT_TRUE(photo.save(picked));

    ASSERT_TRUE(QCoro::waitFor(card.takeAvatar(picked)));
    const QString first = alice.sync->avatarPath;
    // The card shows a copy in the app's own documents folder, so the picked picture may later be
    // moved or deleted.
    EXPECT_TRUE(first.startsWith(alice.store->files().documentsDir() + u"/avatar_"_s)) << first.toStdString();
    EXPECT_TRUE(first.endsWith(u".jpg"_s));
    EXPECT_EQ(card.avatarPicture(), first);
    EXPECT_EQ(card.avatarLetter(), QString());
    QImageReader written(first);
    EXPECT_EQ(written.format(), "jpeg");
    // 1200 by 900 scaled to a width of 256 gives a height of 192.
    EXPECT_EQ(written.size(), QSize(256, 192));
    // The peer receives the picture itself as a data URL; a local path would mean nothing on
    // another installation.
    const QString sent = loopback.peer.avatarOf(*alice.sync->accountId);
    EXPECT_TRUE(sent.startsWith(u"data:image/jpeg;base64,"_s)) << sent.left(40).toStdString();

    // The first copy is still the service's avatar while the second is made: it stays.
    clock.clock().advanceMs(5);
    ASSERT_TRUE(QCoro::waitFor(card.takeAvatar(picked)));
    const QString secondCopy = alice.sync->avatarPath;
    EXPECT_NE(secondCopy, first);
    EXPECT_TRUE(QFile::exists(first));
    // Now that the service names the second, a third replaces it.
    clock.clock().advanceMs(5);
    ASSERT_TRUE(QCoro::waitFor(card.takeAvatar(picked)));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(alice.sync->avatarPath));

    // A file that is no picture keeps the avatar as it was.
    const QString avatar = alice.sync->avatarPath;
    EXPECT_FALSE(QCoro::waitFor(card.takeAvatar(pictures.filePath(u"nothing.png"_s))));
    // A failed pick must leave both the service's path and the card's picture alone, or the
    // account would lose a working avatar.
    EXPECT_EQ(alice.sync->avatarPath, avatar);
    EXPECT_EQ(card.avatarPicture(), avatar);
}

TEST_F(ProfileTabTest, ClearingTheCacheEmptiesTheBoardCopyWithoutAsking)
{
    // The counters start above 0, so that reaching 0 shows the page's call took effect.
    alice.sync->unseen = 3;
    alice.sync->unreadMessages = 2;
    ProfilePageController page;
    page.setServices(&services);
    page.clearCaches();
    // The page stays in scope during the wait, as the clearing need not be finished when
    // clearCaches returns.
    EXPECT_TRUE(waitUntil([&] { return alice.sync->unseen == 0 && alice.sync->unreadMessages == 0; }));
}

namespace {

// Alice's data reached the cloud from this installation and from another one of hers; then she
// resets this one.
class ResetDataTest : public ProfileTabTest {
protected:
    // Brings every reset test to the same point: the cloud holds the task from two installations,
    // while this one is empty and holds its uploads. The order matters. The cloud copy is recorded
    // after both snapshots are in and before the reset, so any later difference comes from
    // something the reset or the test did.
    void SetUp() override
    {
        ProfileTabTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // steps below would run for an account that may not be signed in.
        if (HasFatalFailure())
            return;
        alice.store->addTask(u"2024-03-05"_s, u"买牛奶"_s);
        // Kept now because the reset empties the store, and the id is needed later to find the
        // task's tombstone.
        taskId = alice.store->data().tasks.first().id;
        // A result of true stands for a completed push; the tests below compare with it to tell
        // whether anything was uploaded.
        ASSERT_EQ(alice.runCycle(true), std::optional(true));
        // The copy taken below is the one no cycle of this installation changes any more.
        if (alice.sync->_pushTimer)
            alice.sync->_pushTimer->stop();
        ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));
        // The other installation's snapshot holds the task too; every full reply brings it.
        const SnapshotCodec::Sealed other
            = SnapshotCodec::seal(alice.store->data(), {}, alice.sync->_snapshotKeys(), false);
        // The snapshot is dereferenced just below, so a failed sealing has to stop here.
        ASSERT_TRUE(other.snapshot);
        loopback.peer.storeSnapshot(token(), u"other-installation"_s,
                                    QJsonDocument::fromJson(*other.snapshot).object());
        cloudBefore = loopback.peer.cloudCopy(token());
        ASSERT_TRUE(cloudBefore);

        // Puts the reset a second later than the sealed copy of the task, so the deletion and the
        // copy do not share one time.
        clock.clock().advanceMs(1'000);
        ProfilePageController page;
        page.setServices(&services);
        page.restoreInitialData();
        // This and the hold below are what the tests start from; if either fails, their results
        // would say nothing.
        ASSERT_TRUE(alice.store->data().tasks.isEmpty());
        ASSERT_TRUE(alice.sync->pushHeld);
        // Only the cycles the tests run: none is left over from adding the task.
        if (alice.sync->_pushTimer)
            alice.sync->_pushTimer->stop();
        ASSERT_TRUE(waitUntil([&] { return !alice.sync->isBusy(); }));
    }

    // Needs a signed-in Alice, since it dereferences the token without asking.
    [[nodiscard]] QString token() const { return *alice.sync->token; }

    // The cloud copy as every installation of the account opens it.
    [[nodiscard]] std::optional<SnapshotCodec::Opened> cloud() const
    {
        const std::optional<QJsonObject> copy = loopback.peer.cloudCopy(token());
        // Empty in two cases, when the peer has no copy and when the copy does not open with
        // Alice's keys.
        return copy ? SnapshotCodec::openDeviceDocument(*copy, alice.sync->_snapshotKeys()) : std::nullopt;
    }
    // Starts from a marker title, so a copy that is absent or cannot be opened is not mistaken for
    // one without tasks. The backup test expects an empty list and would otherwise pass on a
    // broken copy.
    [[nodiscard]] QStringList cloudTasks() const
    {
        const std::optional<SnapshotCodec::Opened> opened = cloud();
        QStringList titles{u"<unreadable>"_s};
        if (opened) {
            titles.clear();
            for (const PlanTask& task : opened->data.tasks)
                titles.append(task.title);
        }
        return titles;
    }

    QString taskId;
    // The whole document as the peer held it before the reset, for an exact comparison afterwards.
    std::optional<QJsonObject> cloudBefore;
};

} // namespace

TEST_F(ResetDataTest, TheCloudCopyStaysAsItWasAndNothingMergesBack)
{
    // Syncing goes on: the other installation's copy of the task comes in and stays deleted.
    EXPECT_NE(alice.runCycle(true), std::optional(true)) << "no push while held";
    // The incoming copy still lists the task; it stays away because the reset recorded it as
    // deleted.
    EXPECT_TRUE(alice.store->data().tasks.isEmpty());
    alice.store->addTask(u"2024-03-06"_s, u"新的开始"_s);
    EXPECT_NE(alice.runCycleWhenIdle(true), std::optional(true)) << "later changes are held too";
    EXPECT_EQ(taskTitles(*alice.store), QStringList{u"新的开始"_s});
    // Compares the complete document, so even an upload that left the task list the same but
    // changed anything else would show.
    EXPECT_EQ(loopback.peer.cloudCopy(token()), cloudBefore);
    EXPECT_EQ(cloudTasks(), QStringList{u"买牛奶"_s});

    // The hold outlives a restart.
    EXPECT_TRUE(waitUntil([&] { return storedPushHeld(); }));
    // A second service over the same store, preferences and secrets plays the restarted program.
    // The wait above comes first, because this service can only learn of the hold once it has been
    // stored.
    SyncService restarted(*alice.store, *alice.prefs, alice.secrets, alice.dir.filePath(u"support"_s));
    QCoro::waitFor(restarted.init());
    EXPECT_TRUE(restarted.pushHeld);
    restarted.dispose();
}

// The first way on from a reset: an explicit backup ends the hold, in memory and in the
// preferences, and the emptied state replaces what the cloud had.
TEST_F(ResetDataTest, BackingUpMakesTheCloudCopyFollowThisInstallation)
{
    ASSERT_TRUE(QCoro::waitFor(alice.sync->backupNow()));
    EXPECT_FALSE(alice.sync->pushHeld);
    EXPECT_TRUE(waitUntil([&] { return !storedPushHeld(); }));
    EXPECT_EQ(cloudTasks(), QStringList());
    // The tombstones travel, so the other installations remove the task as well.
    const std::optional<SnapshotCodec::Opened> opened = cloud();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->tombs.contains(taskId));
}

// The second way on: the restore outranks the deletions that the reset recorded, so the task
// returns here although an ordinary cycle would keep it deleted.
TEST_F(ResetDataTest, RestoringBringsTheCloudDataBackAndEndsTheHold)
{
    const RestoreOutcome outcome = QCoro::waitFor(alice.sync->restoreFromCloud());
    ASSERT_EQ(outcome.kind, RestoreOutcome::Kind::restored);
    EXPECT_EQ(taskTitles(*alice.store), QStringList{u"买牛奶"_s});
    EXPECT_FALSE(alice.sync->pushHeld);
    // Lets the work that follows the restore finish, so the push checked below belongs to the task
    // added next.
    ASSERT_TRUE(waitUntilIdle({alice.sync.get()}));
    alice.store->addTask(u"2024-03-06"_s, u"之后的改动"_s);
    EXPECT_EQ(alice.runCycleWhenIdle(true), std::optional(true)) << "pushing resumed";
    // Both tasks are there, so the push after the restore added to the cloud data and did not
    // replace it.
    EXPECT_EQ(cloudTasks(), (QStringList{u"之后的改动"_s, u"买牛奶"_s}));
}

TEST_F(ProfileTabTest, AResetWhileSignedOutHoldsNoUploadsForALaterFirstSignIn)
{
    // The fixture's services belong to Alice. Bob has not signed up yet, so he needs a set over
    // his own store and service.
    ThemeStore bobTheme{*bob.prefs};
    UiPrefs bobUi{*bob.prefs};
    AppServices bobServices{*bob.store, *bob.sync, bobTheme, bobUi};
    bob.store->addTask(u"2024-03-05"_s, u"旧任务"_s);
    {
        // The page lives only for the reset, so what follows rests on the state left in Bob's
        // store and service.
        ProfilePageController page;
        page.setServices(&bobServices);
        page.restoreInitialData();
    }
    EXPECT_TRUE(bob.store->data().tasks.isEmpty());
    EXPECT_FALSE(bob.sync->pushHeld) << "signed out there is no cloud copy to keep";

    signUp(bob, bobEmail, u"阿博"_s);
    ASSERT_TRUE(waitUntilIdle({bob.sync.get()}));
    // Asked again after signing up, since a hold that appeared only then would keep the account's
    // first backup from going out.
    EXPECT_FALSE(bob.sync->pushHeld);
    bob.store->addTask(u"2024-03-06"_s, u"新的开始"_s);
    EXPECT_EQ(bob.runCycleWhenIdle(true), std::optional(true)) << "the first account's backups go out";
    // SetUp does this for Alice only; Bob signed up inside the test, so his loop is stopped here.
    bob.sync->_stopLoop();
}

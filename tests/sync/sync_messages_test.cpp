// The board's operations against the test peer (send, recall, comments), the local archive, and
// partner events notified once across processes.

#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "platform/prefs_store.h"
#include "support/qt_printers.h"
#include "support/sqlite_write_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the board operations of side a, and where needed b, against the loopback peer. The two
// helpers read the requests that peer recorded, so a test can tell an operation refused on the
// device from one the server turned down.
class BoardTest : public ::testing::Test, public BoundCoupleFixture {
protected:
    // A running total that includes what the fixture itself sent, so tests compare it with a value
    // taken just before the step under test.
    [[nodiscard]] qsizetype requestCount() const { return loopback.server.requests().size(); }
    // Needs at least one recorded request, since last() may not be called on an empty list.
    [[nodiscard]] QJsonObject lastRequest() const { return loopback.server.requests().last().json(); }
};

// Each case is refused on the device: no request goes out and no message appears on the board.
// Only the missing couple key leaves an error text; blank text and an unbound account fail
// silently.
TEST_F(BoardTest, SendingNeedsTextABindingAndTheCoupleKey)
{
    struct Case {
        const char* name;
        QString text;
        std::function<void(SyncService&)> arrange;
        std::optional<QString> lastError;
    };
    const Case cases[] = {
        {"blanks only", u"  \n "_s, [](SyncService&) {}, std::nullopt},
        {"unbound", u"你好"_s, [](SyncService& s) { s.status = CoupleStatus::unbound; }, std::nullopt},
        {"no couple key", u"你好"_s, [](SyncService& s) { s.coupleKey.clear(); },
         u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份，或重新登录后再发"_s},
    };
    SyncService& sync = a.sync();
    for (const Case& c : cases) {
        // All cases share one engine, so each pass first restores a state in which sending would
        // work. Without this the unbound status of the second case would carry into the third,
        // which is meant to lack only the key.
        sync.status = CoupleStatus::bound;
        sync.coupleKey = coupleKey;
        sync.lastError.reset();
        c.arrange(sync);
        const qsizetype before = requestCount();
        EXPECT_FALSE(QCoro::waitFor(sync.sendMessage(c.text))) << c.name;
        EXPECT_EQ(requestCount(), before) << c.name;
        EXPECT_EQ(sync.lastError, c.lastError) << c.name;
        EXPECT_TRUE(sync.messages.isEmpty()) << c.name;
    }
}

// An absent reply id and an empty one are treated alike: the request has no replyTo member at all,
// and the message kept locally holds no value rather than an empty string.
TEST_F(BoardTest, AReplyIdIsSentOnlyWhenGiven)
{
    for (const std::optional<QString>& replyTo :
         {std::optional<QString>(), std::optional(u""_s), std::optional(u"7"_s)}) {
        ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"嗯"_s, replyTo)));
        const QJsonObject sent = lastRequest();
        EXPECT_EQ(sent.value("enc"_L1), QJsonValue(true));
        // An empty optional compares unequal to a plain value, so this expects the member only in
        // the third pass: none gives false, "" gives false, "7" gives true.
        EXPECT_EQ(sent.contains("replyTo"_L1), replyTo == u"7"_s);
        EXPECT_EQ(a.sync().messages.last().replyTo, replyTo == u"7"_s ? replyTo : std::nullopt);
    }
}

TEST_F(BoardTest, OnlyAnOwnLiveMessageCanBeRecalled)
{
    settle();
    ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"发错了"_s)));
    ASSERT_TRUE(QCoro::waitFor(b.sync().sendMessage(u"TA 的消息"_s)));
    // Side a learns of b's message only through a cycle. The indexes 0 and 1 used below rely on
    // a's message having been sent first.
    ASSERT_TRUE(cycleUntil({&a}, [&] { return a.sync().messages.size() == 2; }));
    const QString own = a.sync().messages.at(0).id;
    const QString partners = a.sync().messages.at(1).id;
    // Put only into a's list, so that the loop below meets a system entry without the peer knowing
    // of one.
    a.sync().messages.append({.id = u"s1"_s, .byAccountId = u"system"_s, .kind = u"system"_s, .text = u"通知"_s});

    // A recall keeps the entry in its place: index 0 stays, its kind turns to deleted and its text
    // is replaced. The peer's copy changes its kind as well.
    ASSERT_TRUE(QCoro::waitFor(a.sync().recallMessage(own)));
    EXPECT_EQ(a.sync().messages.at(0).kind, u"deleted"_s);
    EXPECT_EQ(a.sync().messages.at(0).text, u"撤回了一条消息"_s);
    EXPECT_EQ(loopback.peer.messagesOf(roomId).at(0).value("kind"_L1).toString(), u"deleted"_s);

    // The own message belongs in this list only because it was recalled above; run earlier, its
    // recall would succeed. The unchanged request count shows that the device decides all four
    // refusals by itself.
    for (const QString& id : {partners, u"s1"_s, own, u"missing"_s}) {
        const qsizetype before = requestCount();
        EXPECT_FALSE(QCoro::waitFor(a.sync().recallMessage(id))) << id.toStdString();
        EXPECT_EQ(requestCount(), before) << id.toStdString();
    }
}

TEST_F(BoardTest, ARecallTheServerRefusesPutsTheMessageBack)
{
    // This message exists on the device but was never sent, so the peer has nothing to recall
    // under its id and answers with an error.
    const CoupleMessage local{
        .id = u"404"_s, .byAccountId = a.account, .kind = u"text"_s, .text = u"还在"_s, .createdAt = 5};
    a.sync().messages.append(local);
    // Archived beforehand so that the last check can show that a refused recall leaves the archive
    // entry alone too.
    QCoro::waitFor(a.sync().archiveMessage(local, b.name));
    EXPECT_FALSE(QCoro::waitFor(a.sync().recallMessage(local.id)));
    // Comparing the whole list shows that the message is back exactly once and with its text and
    // kind from before the recall.
    EXPECT_EQ(a.sync().messages, QList<CoupleMessage>{local});
    EXPECT_EQ(a.sync().lastError, u"消息不存在"_s);
    EXPECT_TRUE(a.sync().isMessageArchived(local.id));
}

TEST_F(BoardTest, TheArchiveKeepsOneEntryPerMessageAndTheNewest200)
{
    SyncService& sync = a.sync();
    const CoupleMessage partnerMessage{.id = u"m0"_s, .byAccountId = b.account, .text = u"晚安"_s, .createdAt = 9};
    QCoro::waitFor(sync.archiveMessage(partnerMessage, b.name));
    // The same id a second time adds nothing. The entry carries the partner name passed in, while
    // the own messages archived below are labelled 我 whatever name is passed.
    QCoro::waitFor(sync.archiveMessage(partnerMessage, b.name));
    ASSERT_EQ(sync.messageArchive().size(), 1);
    EXPECT_EQ(sync.messageArchive().first().value("sender"_L1).toString(), b.name);

    // Adds m1 to m200 to the m0 already there, 201 entries for 200 places, so exactly one must go,
    // and it is m0, the first one archived.
    for (int i = 1; i <= SyncService::maxArchivedMessages; ++i)
        QCoro::waitFor(sync.archiveMessage({.id = u"m%1"_s.arg(i), .byAccountId = a.account, .text = u"x"_s}, b.name));
    EXPECT_EQ(sync.messageArchive().size(), SyncService::maxArchivedMessages);
    EXPECT_FALSE(sync.isMessageArchived(u"m0"_s));
    EXPECT_EQ(sync.messageArchive().first().value("sender"_L1).toString(), u"我"_s);

    // Rebuilds the list from the preferences, so the checks after it cover what was really saved
    // and not just what memory held.
    sync._loadMsgArchive(); // as the next start reads it
    EXPECT_EQ(sync.messageArchive().size(), SyncService::maxArchivedMessages);
    EXPECT_TRUE(sync.isMessageArchived(u"m200"_s));
    EXPECT_TRUE(QCoro::waitFor(sync.unarchiveMessage(u"m200"_s)));
    EXPECT_FALSE(sync.isMessageArchived(u"m200"_s));
}

// Taking an entry out counts only once it is saved. If the write fails, the call returns false and
// the entry stays, so memory and storage still agree and the same call can be repeated.
TEST(MessageArchiveTest, ATakeOutThatCannotBeSavedKeepsTheEntry)
{
    QTemporaryDir dir;
    // The short busy timeout lets a write blocked by the other writer fail after about 50 ms
    // instead of stalling the test. Locals are destroyed in reverse order, so the engine goes
    // before the store, preferences and secrets it was built on.
    PrefsStore prefs(dir.filePath(u"prefs.sqlite"_s), PrefsOptions{.busyTimeoutMs = 50});
    AppStore store(AttachmentFiles(dir.filePath(u"docs"_s)));
    store.load(&prefs);
    MemorySecretStore secrets;
    SyncService sync(store, prefs, secrets, dir.filePath(u"support"_s));
    QCoro::waitFor(sync.archiveMessage({.id = u"m1"_s, .byAccountId = u"partner"_s, .text = u"晚安"_s}, u"小博"_s));
    // Drains pending writes before the lock is taken, so that the entry is on disk and the write
    // that fails is the one under test.
    prefs.waitForWrites();
    int notices = 0;
    // Connected after the archiving, so its notices are not counted. The failed attempt is
    // expected to give exactly one, although the entry is still there afterwards.
    QObject::connect(&sync, &SyncService::changed, [&notices] { ++notices; });

    SqliteWriteLock otherWriter(prefs.path());
    ASSERT_TRUE(otherWriter.held());
    EXPECT_FALSE(QCoro::waitFor(sync.unarchiveMessage(u"m1"_s)));
    EXPECT_TRUE(sync.isMessageArchived(u"m1"_s));
    EXPECT_EQ(notices, 1);

    otherWriter.release();
    EXPECT_TRUE(QCoro::waitFor(sync.unarchiveMessage(u"m1"_s)));
    EXPECT_FALSE(sync.isMessageArchived(u"m1"_s));
}

// The counterpart for adding: a failed save leaves no entry in memory, and the same message can be
// archived once the lock is gone.
TEST(MessageArchiveTest, AnArchivingThatCannotBeSavedLeavesTheMessageOut)
{
    QTemporaryDir dir;
    PrefsStore prefs(dir.filePath(u"prefs.sqlite"_s), PrefsOptions{.busyTimeoutMs = 50});
    AppStore store(AttachmentFiles(dir.filePath(u"docs"_s)));
    store.load(&prefs);
    MemorySecretStore secrets;
    SyncService sync(store, prefs, secrets, dir.filePath(u"support"_s));
    const CoupleMessage message{.id = u"m1"_s, .byAccountId = u"partner"_s, .text = u"晚安"_s};

    SqliteWriteLock otherWriter(prefs.path());
    ASSERT_TRUE(otherWriter.held());
    EXPECT_FALSE(QCoro::waitFor(sync.archiveMessage(message, u"小博"_s)));
    EXPECT_FALSE(sync.isMessageArchived(u"m1"_s));

    otherWriter.release();
    EXPECT_TRUE(QCoro::waitFor(sync.archiveMessage(message, u"小博"_s)));
    EXPECT_TRUE(sync.isMessageArchived(u"m1"_s));
}

// An older or edited archive may hold an entry whose id is a number or missing: it is known by
// the id the archive page shows for it, and taken out by it.
TEST(MessageArchiveTest, AnEntryWhoseIdIsNotTextIsTakenOutByTheIdShown)
{
    SyncDevice device;
    (void)device.prefs->setText(QString(prefsKeys::msgArchive), uR"([{"id":42,"text":"a"},{"text":"b"},{"id":"m1"}])"_s)
        .waitForFinished();
    device.sync->_loadMsgArchive();
    const QList<QJsonObject>& archive = device.sync->messageArchive();
    ASSERT_EQ(archive.size(), 3);
    // The number 42 is read as the text "42", and an entry without an id as the empty string.
    EXPECT_EQ(SyncService::archiveEntryId(archive[0]), u"42"_s);
    EXPECT_EQ(SyncService::archiveEntryId(archive[1]), QString());
    EXPECT_TRUE(device.sync->isMessageArchived(u"42"_s));

    EXPECT_TRUE(QCoro::waitFor(device.sync->unarchiveMessage(u"42"_s)));
    EXPECT_FALSE(device.sync->isMessageArchived(u"42"_s));
    // The empty id is a usable id here: it takes out the entry that has none, leaving only m1.
    EXPECT_TRUE(QCoro::waitFor(device.sync->unarchiveMessage(QString())));
    ASSERT_EQ(device.sync->messageArchive().size(), 1);
    EXPECT_EQ(SyncService::archiveEntryId(device.sync->messageArchive().first()), u"m1"_s);
}

TEST(MessageArchiveTest, AnUnreadableArchiveLoadsEmptyAndIsKeptAside)
{
    struct Case {
        const char* name;
        QString stored;
        // How many entries survive the load. In the last case the object m1 is kept and the number
        // 3 dropped, so the count is 1.
        qsizetype kept;
    };
    const Case cases[] = {
        {"an object instead of a list", uR"({"id":"m1"})"_s, 0},
        {"not JSON", u"[{"_s, 0},
        {"a list with a stray entry", uR"([{"id":"m1"},3])"_s, 1},
    };
    for (const Case& c : cases) {
        // A new device per case gives each its own folder, which is why exactly one copy is
        // expected in it.
        SyncDevice device;
        (void)device.prefs->setText(QString(prefsKeys::msgArchive), c.stored).waitForFinished();
        device.sync->_loadMsgArchive();
        EXPECT_EQ(device.sync->messageArchive().size(), c.kept) << c.name;
        const QDir corrupt(device.dir.filePath(u"support/sync_corrupt"_s));
        const QStringList copies = corrupt.entryList(QDir::Files);
        ASSERT_EQ(copies.size(), 1) << c.name;
        QFile copy(corrupt.filePath(copies.first()));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // The copy holds the stored text in full, even where part of the list could be used, so a
        // dropped entry can still be found there.
        EXPECT_EQ(QString::fromUtf8(copy.readAll()), c.stored) << c.name;
    }
}

// Without the key a written comment is refused, while a bare emoji still goes out. It travels
// unsealed with text and title left empty, so the task's title does not reach the server in the
// clear.
TEST_F(BoardTest, CommentsWithoutTheCoupleKey)
{
    a.sync().coupleKey.clear();
    QCoro::waitFor(a.sync().addComment(u"跑步"_s, u"t1"_s, u"task"_s, std::nullopt, u"加油"_s));
    EXPECT_EQ(a.sync().lastError, u"共享密钥还没就绪，先在「我的 → 云端备份」里解锁备份后再评价"_s);
    EXPECT_TRUE(loopback.peer.commentsOf(roomId).isEmpty());

    QCoro::waitFor(a.sync().addComment(u"跑步"_s, u"t1"_s, u"task"_s, u"👍"_s));
    const QJsonObject sent = lastRequest();
    EXPECT_EQ(sent.value("enc"_L1), QJsonValue(false));
    EXPECT_EQ(sent.value("text"_L1), QJsonValue(u""_s));
    EXPECT_EQ(sent.value("displayTitle"_L1), QJsonValue(u""_s));
    EXPECT_EQ(sent.value("targetOwnerAccountId"_L1).toString(), b.account);
    ASSERT_EQ(a.sync().comments.size(), 1);
    EXPECT_EQ(a.sync().comments.first().emoji, u"👍"_s);
}

// Both the text and the title are sealed with the couple key, as opening them with it shows, while
// the sender's own list keeps the readable text.
TEST_F(BoardTest, CommentTextsAndTitlesTravelSealed)
{
    QCoro::waitFor(a.sync().addComment(u"跑步"_s, u"t1"_s, u"task"_s, std::nullopt, u"加油"_s));
    const QJsonObject sent = lastRequest();
    EXPECT_EQ(sent.value("enc"_L1), QJsonValue(true));
    EXPECT_EQ(JournalCrypto::decryptWithBase64(coupleKey, sent.value("text"_L1).toString()).value(), u"加油"_s);
    EXPECT_EQ(JournalCrypto::decryptWithBase64(coupleKey, sent.value("displayTitle"_L1).toString()).value(), u"跑步"_s);
    ASSERT_EQ(a.sync().comments.size(), 1);
    EXPECT_EQ(a.sync().comments.first().text, u"加油"_s);
}

// The server stores what is sent before it answers, so a cycle may bring the own message or
// comment in before the answer to its sending arrives: the board holds it once all the same.
TEST_F(BoardTest, AnOwnRecordACycleBroughtBeforeItsSendingWasAnsweredIsHeldOnce)
{
    struct Case {
        const char* action;
        std::function<QCoro::Task<void>(SyncService&)> send;
        // Counts the records in the list this action fills. Messages and comments are separate
        // lists, so the message left from the first pass does not disturb the second.
        std::function<qsizetype(const SyncService&)> held;
    };
    const Case cases[] = {
        {"sendMessage", [](SyncService& sync) -> QCoro::Task<void> { co_await sync.sendMessage(u"今晚看电影吗？"_s); },
         [](const SyncService& sync) { return sync.messages.size(); }},
        {"addComment",
         [](SyncService& sync) -> QCoro::Task<void> {
             co_await sync.addComment(u"跑步"_s, u"t1"_s, u"task"_s, std::nullopt, u"加油"_s);
         },
         [](const SyncService& sync) { return sync.comments.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        loopback.peer.holdNext(QString::fromLatin1(c.action));
        // A QCoro task starts running at once, so the request goes out here without being awaited.
        // The task is kept to be finished after the release.
        QCoro::Task<void> sending = c.send(a.sync());
        ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
        a.device->runCycle(false);
        // Makes sure the race was really set up. If the cycle had brought nothing, the final count
        // of 1 would prove nothing about duplicates.
        ASSERT_EQ(c.held(a.sync()), 1) << "the cycle brought it in";
        loopback.peer.releaseHeld();
        QCoro::waitFor(std::move(sending));
        EXPECT_EQ(c.held(a.sync()), 1);
        // The streamed text is evaluated only when the check fails, that is, when lastError holds
        // a value, so the dereference is valid.
        EXPECT_FALSE(a.sync().lastError) << a.sync().lastError->toStdString();
    }
}

TEST_F(BoardTest, SeenMarksClearTheCountersAndTellTheServer)
{
    a.sync().unseen = 3;
    a.sync().unreadMessages = 2;
    const qsizetype before = requestCount();
    a.sync().markSeen();
    EXPECT_EQ(a.sync().unseen, 0);
    EXPECT_EQ(a.sync().unreadMessages, 0);
    // The counters drop at once, but the request runs on its own, so the count is read only after
    // the engine is idle.
    ASSERT_TRUE(waitUntil([&] { return !a.sync()._busy; }));
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_FALSE(lastRequest().contains("wait"_L1)); // a short cycle

    a.sync().markSeen(); // nothing left to clear
    EXPECT_EQ(requestCount(), before + 1);

    a.sync().unseen = 4;
    a.sync().unreadMessages = 1;
    // Clears the event counter alone: unseen goes from 4 to 0 while the one unread message stays
    // unread.
    a.sync().markEventsSeen();
    EXPECT_EQ(a.sync().unseen, 0);
    EXPECT_EQ(a.sync().unreadMessages, 1);
}

TEST_F(BoardTest, TheScreensReadWhetherACycleIsUnderWayAndTheBoardShowsOnlyItsNewestPage)
{
    settle();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(QCoro::waitFor(a.sync().sendMessage(u"第 %1 条"_s.arg(i))));
    loopback.peer.setMessagePage(2);
    // With the usual short gap a follow-up cycle could fetch the third message and spoil the count
    // of 2.
    b.sync().intervals.olderPageGap = std::chrono::hours(1); // the older page stays on the server
    QList<bool> busyTurns;
    // Reads the property inside the signal, as a bound screen would. One cycle must give exactly
    // one true and then one false.
    QObject::connect(&b.sync(), &SyncService::busyChanged,
                     [&] { busyTurns.append(b.sync().property("busy").toBool()); });
    EXPECT_FALSE(b.sync().property("messagesTruncated").toBool());

    cycle(b);
    EXPECT_EQ(busyTurns, (QList<bool>{true, false}));
    EXPECT_TRUE(b.sync().property("messagesTruncated").toBool());
    EXPECT_EQ(b.sync().messages.size(), 2);
}

// Partner events shown as system notifications, by two engines of one installation (the main
// one and a background entry) sharing the support folder.
class NotifyOnceTest : public ::testing::Test {
protected:
    NotifyOnceTest()
    {
        // The cast gives both pointers one type, which the braced list needs. Both engines report
        // into the same list, so a key shown twice would appear there twice.
        for (SyncService* engine : {static_cast<SyncService*>(device.sync.get()), &*background}) {
            engine->showCoupleNotification
                = [this](const CoupleEvent& event, const QString& key) { shown.append(key + u"|"_s + event.title); };
        }
    }

    // Mirrors the engine's naming: the file is called by the SHA-1 of the key in hex, 40
    // characters, whatever text the key contains.
    [[nodiscard]] QString markerOf(const QString& key) const
    {
        const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
        return device.dir.filePath(u"support/notified/"_s + QString::fromLatin1(name));
    }

    SyncDevice device;
    // Built from the device's store, preferences, secrets and support folder, so it must be
    // declared after the device.
    std::optional<SyncService> background{std::in_place, *device.store, *device.prefs, device.secrets,
                                          device.dir.filePath(u"support"_s)};
    QStringList shown;
};

TEST_F(NotifyOnceTest, EachKeyIsShownOnceByWhicheverEngineSeesItFirst)
{
    const CoupleEvent message{.title = u"小安"_s, .body = u"在吗"_s, .isMessage = true, .key = u"msg:1"_s};
    // Has no key of its own, so one is made from its title and body, as the evt: entry expected
    // below shows.
    const CoupleEvent bound{.title = u"绑定成功"_s, .body = u"你和 小安 的内容开始同步了"_s};
    EXPECT_TRUE(device.sync->notifyCoupleEventOnce(message));
    EXPECT_FALSE(background->notifyCoupleEventOnce(message));
    EXPECT_FALSE(device.sync->notifyCoupleEventOnce(message));
    EXPECT_TRUE(background->notifyCoupleEventOnce(bound));
    EXPECT_FALSE(device.sync->notifyCoupleEventOnce(bound));
    EXPECT_TRUE(device.sync->notifyCoupleEventOnce(bound, u"cmt:5"_s)); // the given key, not the text
    EXPECT_EQ(shown, (QStringList{u"msg:1|小安"_s, u"evt:绑定成功:你和 小安 的内容开始同步了|绑定成功"_s,
                                  u"cmt:5|绑定成功"_s}));
    EXPECT_TRUE(QFile::exists(markerOf(u"msg:1"_s)));
    // The marker is empty: its existence is what records that the key was shown.
    EXPECT_EQ(QFileInfo(markerOf(u"msg:1"_s)).size(), 0);
}

TEST_F(NotifyOnceTest, AKeyWarningIsShownOncePerPinnedKeyWhicheverEngineRaisesIt)
{
    const QString pinned = BoundCoupleFixture::freshKey();
    const QString identity = BoundCoupleFixture::freshKey();
    // The first engine raises both warnings. The second holds the same two keys and adds nothing,
    // since the warning's key is made from the pinned key and not from the engine.
    for (SyncService* engine : {static_cast<SyncService*>(device.sync.get()), &*background}) {
        engine->peerPubPinned = pinned;
        engine->peerIdentityPub = identity;
        engine->_raisePeerKeyChangedOnce();
        engine->_raiseIdentityIssueOnce();
    }
    // Another pinned key is another warning.
    const QString repinned = BoundCoupleFixture::freshKey();
    background->peerPubPinned = repinned;
    background->_raisePeerKeyChangedOnce();
    device.sync->peerPubPinned = repinned;
    device.sync->_raisePeerKeyChangedOnce();
    EXPECT_EQ(shown, (QStringList{u"pairkey:"_s + pinned + u"|TA 的密钥变了"_s,
                                  u"idkey:"_s + identity + u"|配对安全码对不上"_s,
                                  u"pairkey:"_s + repinned + u"|TA 的密钥变了"_s}));
}

TEST_F(NotifyOnceTest, AMarkerOlderThanTwoHoursIsPrunedAndTheKeyMayShowAgain)
{
    const CoupleEvent old{.title = u"小安"_s, .body = u"早"_s, .isMessage = true, .key = u"msg:old"_s};
    const CoupleEvent recent{.title = u"小安"_s, .body = u"午"_s, .isMessage = true, .key = u"msg:recent"_s};
    ASSERT_TRUE(device.sync->notifyCoupleEventOnce(old));
    ASSERT_TRUE(device.sync->notifyCoupleEventOnce(recent));
    QFile marker(markerOf(u"msg:old"_s));
    ASSERT_TRUE(marker.open(QIODevice::ReadWrite));
    const QDateTime threeHoursAgo = QDateTime::currentDateTime().addSecs(-3 * 3600);
    // Qt sets a file time only on an open file, and ReadWrite opens it without truncating. Three
    // hours puts the marker past the two-hour limit.
    ASSERT_TRUE(marker.setFileTime(threeHoursAgo, QFileDevice::FileModificationTime));
    marker.close();

    // Any new marker prunes the folder.
    EXPECT_TRUE(device.sync->notifyCoupleEventOnce({.title = u"t"_s, .body = u"b"_s, .key = u"sys:1"_s}));
    EXPECT_FALSE(QFile::exists(markerOf(u"msg:old"_s)));
    EXPECT_TRUE(device.sync->notifyCoupleEventOnce(old));
    // The recent marker survived the pruning, so its key is still held back while the old one was
    // shown again.
    EXPECT_FALSE(device.sync->notifyCoupleEventOnce(recent));
}

} // namespace

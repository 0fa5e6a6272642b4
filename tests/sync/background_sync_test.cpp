/*
 * Checks what a background process shows and counts when the main engine is away. Some tests run
 * one alarm pass directly on a prepared SyncService; others start the named entries over
 * preference files of their own, as a host would. In both, RecordedSteps replaces the sync cycle
 * and the notifications: its reply changes the service as a server answer would, and its lists
 * keep what was shown. The heartbeat in the preferences decides whether a pass runs at all, so
 * each setup stores one. The background engine flag is static and outlives a service, so both
 * fixtures clear it when they end.
 */
#include "sync/background_sync.h"
#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "support/memory_secret_store.h"
#include "support/store_fixture.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace veyra::test {
namespace {

using namespace Qt::Literals::StringLiterals;
namespace keys = prefsKeys;

QCoro::Task<void> finished() { co_return; }

// The creation time matters to the tests: a message older than the newest one already held does
// not count as news.
CoupleMessage message(const QString& id, const QString& by, qint64 createdAt, const QString& kind = u"text"_s)
{
    return {.id = id, .byAccountId = by, .kind = kind, .text = u"消息 "_s + id, .createdAt = createdAt};
}

// No time is set here, so the tests tell comments apart by id, author and place in the list.
CoupleComment comment(const QString& id, const QString& by, const QString& targetKind = u"task"_s)
{
    return {.id = id, .byAccountId = by, .targetKind = targetKind, .kind = u"text"_s, .text = u"评论 "_s + id};
}

// What a pass showed, through steps that stand in for the engine's sync cycle and notifications.
struct RecordedSteps {
    // Left empty, the cycle still counts but brings nothing.
    std::function<void(SyncService&)> reply; // what the sync cycle brings
    QSet<QString> notifiedBefore;            // keys some process showed already
    QStringList messageKeys;
    QStringList eventKeys;
    QList<CoupleEvent> events;
    int cycles = 0;
    // Read during the cycle itself, because the flag is static and may have changed by the time a
    // test looks.
    bool cycleRanAsBackgroundEngine = false;

    // The steps hold this object and the service by reference, so both must outlive the pass that
    // uses them. Assigning a new value to the recorder keeps its address and leaves bound steps
    // valid.
    AlarmPassSteps bind(SyncService& sync)
    {
        return {
            .syncNow =
                [this, &sync](bool) {
                    ++cycles;
                    cycleRanAsBackgroundEngine = SyncService::backgroundEngine();
                    if (reply)
                        reply(sync);
                    return finished();
                },
            .alreadyNotified
            = [this](const QString& key) { return notifiedBefore.contains(key) || messageKeys.contains(key); },
            .showMessage = [this](const QString&, const QString&, const QString& key) { messageKeys.append(key); },
            .notifyEventOnce =
                [this](const CoupleEvent& event, const QString& key) {
                    // Keys from notifiedBefore alone are refused; a key recorded in this run is
                    // accepted again. That lets the keep-alive test count one and the same key
                    // once per round.
                    if (notifiedBefore.contains(key))
                        return false;
                    events.append(event);
                    eventKeys.append(key);
                    return true;
                },
        };
    }
};

class BackgroundPassTest : public StoreFixture {
protected:
    // The service refers to the secret store, which is declared before it and therefore destroyed
    // after it.
    BackgroundPassTest() { sync = std::make_unique<SyncService>(*store, *prefs, secrets, root.filePath(u"support"_s)); }
    ~BackgroundPassTest() override { SyncService::setBackgroundEngine(false); }

    // A bound account whose main engine last beat a minute ago.
    void signInBound()
    {
        // Sets the account, messages and comments anew, so a loop can call it before each case.
        // The counters, the callback and the stored unseen count are left as they were, and tests
        // that depend on them set them themselves.
        sync->token = u"tok"_s;
        sync->accountId = u"me"_s;
        sync->roomId = u"room"_s;
        sync->partnerAccountId = u"p1"_s;
        sync->partnerName = u"小红"_s;
        sync->status = CoupleStatus::bound;
        // This message marks the boundary for news: at 100 it is newer than the message "early" at
        // 90, which therefore is not shown although its id is new.
        sync->messages = {message(u"old"_s, u"p1"_s, 100)};
        sync->comments = {comment(u"c-old"_s, u"p1"_s)};
        // 60 seconds is past the 45 second limit, so the main engine counts as gone and the pass
        // goes ahead.
        prefs->setInteger(keys::mainBeat, now() - 60'000);
    }

    // Binds the steps at each call and runs the event loop until the pass has ended, so a test can
    // check results on the next line.
    void pass() { QCoro::waitFor(runAlarmPass(*sync, steps.bind(*sync))); }

    MemorySecretStore secrets;
    std::unique_ptr<SyncService> sync;
    RecordedSteps steps;
};

TEST_F(BackgroundPassTest, MainEngineIsAliveForUnder45Seconds)
{
    struct Case {
        const char* label;
        // An age is subtracted from the present, so a negative one puts the heartbeat in the
        // future; beatValue is stored as it stands.
        std::optional<qint64> beatAge; // nothing: no heartbeat stored
        std::optional<qint64> beatValue;
        bool alive;
    } const cases[] = {
        {"no heartbeat", std::nullopt, std::nullopt, false},
        {"heartbeat 0", std::nullopt, 0, false},
        {"negative heartbeat", std::nullopt, -5, false},
        {"just now", 0, std::nullopt, true},
        {"44 seconds", 44'000, std::nullopt, true},
        {"44.999 seconds", 44'999, std::nullopt, true},
        {"45 seconds", 45'000, std::nullopt, false},
        {"an hour", 3'600'000, std::nullopt, false},
        {"a second ahead: the clock was set back", -1'000, std::nullopt, false},
        {"an hour ahead", -3'600'000, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the heartbeat of the case before would remain, and a case that stores none
        // would not test a missing one.
        prefs->remove(keys::mainBeat);
        if (c.beatAge)
            prefs->setInteger(keys::mainBeat, now() - *c.beatAge);
        if (c.beatValue)
            prefs->setInteger(keys::mainBeat, *c.beatValue);
        EXPECT_EQ(SyncService::mainEngineAlive(*prefs), c.alive);
    }
}

// The two counters go down separately: unread by the messages shown, unseen by the comments shown.
// In the first case two messages take unread from 5 to 3, and one comment takes unseen from 5 to
// 4. At most three of each kind are shown, so four messages leave unread at 4 - 3 = 1.
TEST_F(BackgroundPassTest, NewPartnerMessagesAndCommentsAreShownAndCounted)
{
    struct Case {
        const char* label;
        QList<CoupleMessage> arriving;
        QList<CoupleComment> arrivingComments;
        QSet<QString> notifiedBefore;
        int unreadBefore, unseenBefore;
        QStringList messageKeys, commentKeys;
        int unreadAfter, unseenAfter;
    } const cases[] = {
        {"two messages and a comment",
         {message(u"m1"_s, u"p1"_s, 200), message(u"m2"_s, u"p1"_s, 300)},
         {comment(u"c1"_s, u"p1"_s)},
         {},
         5,
         5,
         {u"msg:m1"_s, u"msg:m2"_s},
         {u"cmt:c1"_s},
         3,
         4},
        {"counters never go below zero",
         {message(u"m1"_s, u"p1"_s, 200), message(u"m2"_s, u"p1"_s, 300)},
         {comment(u"c1"_s, u"p1"_s), comment(u"c2"_s, u"p1"_s)},
         {},
         1,
         1,
         {u"msg:m1"_s, u"msg:m2"_s},
         {u"cmt:c1"_s, u"cmt:c2"_s},
         0,
         0},
        {"four messages show the first three",
         {message(u"m1"_s, u"p1"_s, 200), message(u"m2"_s, u"p1"_s, 300), message(u"m3"_s, u"p1"_s, 400),
          message(u"m4"_s, u"p1"_s, 500)},
         {},
         {},
         4,
         4,
         {u"msg:m1"_s, u"msg:m2"_s, u"msg:m3"_s},
         {},
         1,
         4},
        {"own, system, foreign and older messages are not the partner's news",
         {message(u"mine"_s, u"me"_s, 200), message(u"sys"_s, u"system"_s, 210, u"system"_s),
          message(u"stranger"_s, u"x9"_s, 220), message(u"early"_s, u"p1"_s, 90), message(u"m1"_s, u"p1"_s, 230)},
         {comment(u"c-mine"_s, u"me"_s), comment(u"c1"_s, u"p1"_s)},
         {},
         3,
         3,
         {u"msg:m1"_s},
         {u"cmt:c1"_s},
         2,
         2},
        {"what another process showed is neither shown nor counted",
         {message(u"m1"_s, u"p1"_s, 200), message(u"m2"_s, u"p1"_s, 300)},
         {comment(u"c1"_s, u"p1"_s), comment(u"c2"_s, u"p1"_s)},
         {u"msg:m1"_s, u"cmt:c2"_s},
         3,
         3,
         {u"msg:m2"_s},
         {u"cmt:c1"_s},
         2,
         2},
        {"four comments show the first three",
         {},
         {comment(u"c1"_s, u"p1"_s), comment(u"c2"_s, u"p1"_s), comment(u"c3"_s, u"p1"_s), comment(u"c4"_s, u"p1"_s)},
         {},
         0,
         9,
         {},
         {u"cmt:c1"_s, u"cmt:c2"_s, u"cmt:c3"_s},
         0,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        signInBound();
        sync->unreadMessages = c.unreadBefore;
        sync->unseen = c.unseenBefore;
        // Must come before the next two assignments, since it wipes the reply and the known keys
        // along with the results of the case before.
        steps = {};
        steps.notifiedBefore = c.notifiedBefore;
        // Stands for the server's answer: messages go to the end of the list, comments to the
        // front.
        steps.reply = [&c](SyncService& s) {
            s.messages.append(c.arriving);
            s.comments = c.arrivingComments + s.comments; // newest first
        };
        pass();
        EXPECT_EQ(steps.messageKeys, c.messageKeys);
        EXPECT_EQ(steps.eventKeys, c.commentKeys);
        EXPECT_EQ(sync->unreadMessages, c.unreadAfter);
        EXPECT_EQ(sync->unseen, c.unseenAfter);
        // The fallback of -1 tells a missing entry from a saved 0, which the second case expects.
        EXPECT_EQ(prefs->integer(keys::unseen).valueOr(-1), c.unseenAfter); // saved
        for (const CoupleEvent& event : steps.events)
            EXPECT_FALSE(event.isMessage);
    }
}

TEST_F(BackgroundPassTest, PassThatShowsNothingDoesNotSave)
{
    signInBound();
    sync->unseen = 4;
    // This name exists in memory alone and serves as a marker: if the pass saved the service, the
    // name would turn up in the preferences.
    sync->name = u"未保存的名字"_s;
    pass();
    EXPECT_EQ(steps.cycles, 1);
    EXPECT_FALSE(prefs->contains(keys::name));
    EXPECT_FALSE(prefs->contains(keys::unseen));
}

TEST_F(BackgroundPassTest, PassStaysQuietWhenItHasNothingToDo)
{
    struct Case {
        const char* label;
        // Runs after the sign-in and the reset of the steps, because it undoes part of the first
        // or sets a reply that the second would wipe.
        std::function<void()> arrange;
        int cycles;
    } const cases[] = {
        {"signed out", [this] { sync->token.reset(); }, 0},
        {"main engine alive", [this] { prefs->setInteger(keys::mainBeat, now() - 44'000); }, 0},
        {"unbound after the cycle",
         [this] {
             // The message arrives in the same cycle that ends the binding, so the status has to
             // be looked at again after the cycle, before anything is shown.
             steps.reply = [](SyncService& s) {
                 s.messages.append(message(u"m1"_s, u"p1"_s, 200));
                 s.status = CoupleStatus::unbound;
             };
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        signInBound();
        steps = {};
        c.arrange();
        pass();
        EXPECT_EQ(steps.cycles, c.cycles);
        EXPECT_TRUE(steps.messageKeys.isEmpty());
    }
}

// With a callback set, the counters drop to zero whatever their size, instead of by the number
// shown. Unread 2 with one new message ends at 0, not 1. The state is saved if either counter was
// above zero, and not when both were zero already.
TEST_F(BackgroundPassTest, KeepAliveEngineClearsTheCountersItsCallbackShowed)
{
    struct Case {
        int unread, unseen;
        bool saved;
    } const cases[] = {{2, 0, true}, {0, 3, true}, {0, 0, false}};
    for (const Case& c : cases) {
        signInBound();
        // Removed for each case, so that finding the entry afterwards proves a save by this pass.
        prefs->remove(keys::unseen);
        // Doing nothing is enough here: the presence of a callback is what changes the way the
        // pass behaves.
        sync->onCoupleEvent = [](const CoupleEvent&) {};
        sync->unreadMessages = c.unread;
        sync->unseen = c.unseen;
        steps = {};
        steps.reply = [](SyncService& s) { s.messages.append(message(u"m1"_s, u"p1"_s, 200)); };
        pass();
        EXPECT_TRUE(steps.messageKeys.isEmpty()); // the callback shows, not the pass
        EXPECT_EQ(sync->unreadMessages, 0);
        EXPECT_EQ(sync->unseen, 0);
        EXPECT_EQ(prefs->contains(keys::unseen), c.saved) << c.unread << c.unseen;
    }
}

// The title depends on the target, and a list is named like a task. The body depends on the kind:
// a symbol and its stored word give the same phrase, as 🎉 and "cheer" do, while a text comment
// shows its own words, or a prompt to open it when empty.
TEST(CommentNotice, NamesTheTargetAndTheReaction)
{
    struct Case {
        QString targetKind, kind;
        std::optional<QString> emoji;
        QString text;
        QString title, body;
    } const cases[] = {
        {u"habit"_s, u"emoji"_s, u"🎉"_s, {}, u"小红 评价了你的习惯"_s, u"祝贺 了你的习惯"_s},
        {u"habit"_s, u"emoji"_s, u"cheer"_s, {}, u"小红 评价了你的习惯"_s, u"祝贺 了你的习惯"_s},
        {u"journal"_s, u"emoji"_s, u"like"_s, {}, u"小红 评价了你的日记"_s, u"赞 了你的日记"_s},
        {u"task"_s, u"emoji"_s, u"👍"_s, {}, u"小红 评价了你的任务"_s, u"赞 了你的任务"_s},
        {u"task"_s, u"emoji"_s, u"❤️"_s, {}, u"小红 评价了你的任务"_s, u"喜欢 了你的任务"_s},
        {u"list"_s, u"text"_s, std::nullopt, u"好棒"_s, u"小红 评价了你的任务"_s, u"好棒"_s},
        {u"journal"_s, u"text"_s, std::nullopt, {}, u"小红 评价了你的日记"_s, u"点击查看"_s},
    };
    for (const Case& c : cases) {
        const CoupleComment comment{.targetKind = c.targetKind, .kind = c.kind, .emoji = c.emoji, .text = c.text};
        const auto [title, body] = commentNotice(u"小红"_s, comment);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(body, c.body);
    }
}

// The entries over files of their own, as a host process would start them.
class BackgroundEntryTest : public ::testing::Test {
protected:
    BackgroundEntryTest() : clock(shanghaiTime(2024, 3, 5, 12))
    {
        // The paths lie in the temporary directory of this fixture, so tests share no stored
        // state.
        host.prefsPath = root.filePath(u"prefs.sqlite"_s);
        host.documentsDir = root.filePath(u"docs"_s);
        host.supportDir = root.filePath(u"support"_s);
        secrets.values = {{QString(keys::token), u"tok"_s}};
        // Each call hands the host a store of its own, filled from the values at that moment. What
        // an engine changes in its copy does not come back to the fixture.
        host.makeSecrets = [this] {
            auto copy = std::make_unique<MemorySecretStore>();
            copy->values = secrets.values;
            return copy;
        };
        host.passSteps = [this](SyncService& sync) { return steps.bind(sync); };
        // No waiting between the heartbeat checks or between rounds, so the polling tests end at
        // once.
        host.aliveRecheck = host.passPause = std::chrono::milliseconds(0);
        // The default answer is one partner message with both counters at 1; a test that needs
        // another replaces it before starting an entry.
        steps.reply = [](SyncService& s) {
            s.messages.append(message(u"m1"_s, u"p1"_s, 200));
            s.unreadMessages = 1;
            s.unseen = 1;
        };
    }
    ~BackgroundEntryTest() override { SyncService::setBackgroundEngine(false); }

    // What the main process saved: a bound account and its heartbeat.
    void mainProcessSaved(qint64 beatAge)
    {
        // A local store, gone when this function returns, so the entry reads the account from the
        // file and not from a shared object.
        PrefsStore prefs(host.prefsPath);
        prefs.setText(keys::accountId, u"me"_s);
        prefs.setText(keys::roomId, u"room"_s);
        prefs.setText(keys::partnerAccount, u"p1"_s);
        prefs.setInteger(keys::mainBeat, clock.clock().nowMs() - beatAge);
    }

    [[nodiscard]] qint64 storedUnread() const
    {
        // Opens the file afresh, so it sees what an engine saved rather than what it held in
        // memory; -1 means that no count was ever stored.
        return PrefsStore(host.prefsPath).integer(keys::unreadMessages).valueOr(-1);
    }

    QTemporaryDir root;
    ScopedClock clock;
    MemorySecretStore secrets;
    RecordedSteps steps;
    BackgroundHost host;
};

TEST_F(BackgroundEntryTest, EntriesAreReachableByName)
{
    EXPECT_EQ(backgroundEntryNamed(u"backgroundSyncAlarmEntry"_s), &backgroundSyncAlarmEntry);
    EXPECT_EQ(backgroundEntryNamed(u"keepAliveEntry"_s), &keepAliveEntry);
    // An unknown name gives a null pointer, so a caller has to check the result before calling it.
    EXPECT_EQ(backgroundEntryNamed(u"main"_s), nullptr);
}

TEST_F(BackgroundEntryTest, AlarmPassRunsAsABackgroundEngineWhileTheMainEngineIsAway)
{
    mainProcessSaved(60'000);
    QCoro::waitFor(backgroundEntryNamed(u"backgroundSyncAlarmEntry"_s)(host));
    EXPECT_EQ(steps.cycles, 1);
    // Its own engine starts no loop and writes no heartbeat that could stop the pass.
    EXPECT_TRUE(steps.cycleRanAsBackgroundEngine);
    EXPECT_EQ(steps.messageKeys, QStringList{u"msg:m1"_s});
    // The one message shown takes unread from 1 to 0, and the 0 is found in the file, so the pass
    // saved it.
    EXPECT_EQ(storedUnread(), 0);
}

TEST_F(BackgroundEntryTest, AlarmPassLeavesALiveMainEngineAlone)
{
    mainProcessSaved(10'000);
    QCoro::waitFor(backgroundSyncAlarmEntry(host));
    EXPECT_EQ(steps.cycles, 0);
    // Still -1: a pass that gives way to the main engine writes no count either.
    EXPECT_EQ(storedUnread(), -1);
}

TEST_F(BackgroundEntryTest, KeepAliveEngineHandsEventsToItsCallbackAndPollsUntilStopped)
{
    mainProcessSaved(60'000);
    int rounds = 0;
    // The old value is compared, so 0, 1 and 2 let a round run and 3 ends the loop: three rounds
    // in all.
    host.keepRunning = [&rounds] { return rounds++ < 3; };
    steps.reply = [](SyncService& s) {
        s.unreadMessages = 1;
        // Calls the callback directly, which requires the entry to have set it before the first
        // cycle.
        s.onCoupleEvent(CoupleEvent{.title = u"小红"_s, .body = u"在吗"_s, .isMessage = true, .key = u"msg:m9"_s});
    };
    QCoro::waitFor(keepAliveEntry(host));
    EXPECT_EQ(steps.cycles, 3);
    EXPECT_EQ(steps.eventKeys, (QStringList{u"msg:m9"_s, u"msg:m9"_s, u"msg:m9"_s}));
    EXPECT_TRUE(steps.messageKeys.isEmpty());
    // Each round sets unread to 1 again, so a stored 0 shows that the count was cleared after the
    // last event too.
    EXPECT_EQ(storedUnread(), 0);
}

TEST_F(BackgroundEntryTest, KeepAliveEngineShowsEachEventWithoutAKeyUnderAKeyOfItsOwn)
{
    mainProcessSaved(60'000);
    int rounds = 0;
    host.keepRunning = [&rounds] { return rounds++ < 1; };
    steps.reply = [](SyncService& s) {
        // Neither this event nor the next carries a key. Under one shared key, the second would
        // pass for a repeat of the first and could be held back.
        s.onCoupleEvent(CoupleEvent{.title = u"绑定已解除"_s, .body = u"小红 解除了情侣绑定"_s});
        s.onCoupleEvent(CoupleEvent{.title = u"绑定码已失效"_s, .body = u"请重新生成绑定码"_s});
        s.onCoupleEvent(CoupleEvent{.title = u"小红"_s, .body = u"在吗"_s, .isMessage = true, .key = u"msg:m9"_s});
    };
    QCoro::waitFor(keepAliveEntry(host));
    // Stops the test here if events are missing, as the lines below index into the list.
    ASSERT_EQ(steps.eventKeys.size(), 3);
    EXPECT_EQ(steps.eventKeys.last(), u"msg:m9"_s);
    EXPECT_NE(steps.eventKeys[0], steps.eventKeys[1]);
    for (const QString& key : std::as_const(steps.eventKeys))
        EXPECT_FALSE(key.isEmpty());
}

TEST_F(BackgroundEntryTest, KeepAliveEngineWaitsWhileTheMainEngineBeats)
{
    // A heartbeat one second old is within the 45 seconds, so all three rounds pass without a
    // cycle.
    mainProcessSaved(1'000);
    int rounds = 0;
    host.keepRunning = [&rounds] { return rounds++ < 3; };
    QCoro::waitFor(keepAliveEntry(host));
    EXPECT_EQ(steps.cycles, 0);
}

TEST_F(BackgroundEntryTest, ThisHostNeedsNoNoticeHint)
{
    EXPECT_FALSE(KeepAliveBridge::needNoticeHint());
    PrefsStore prefs(host.prefsPath);
    // The mark is written even where no hint is needed, and it goes to the store passed in.
    KeepAliveBridge::markNoticeHintDone(prefs);
    EXPECT_TRUE(prefs.flag(keys::noticeHintDone).value());
}

} // namespace
} // namespace veyra::test

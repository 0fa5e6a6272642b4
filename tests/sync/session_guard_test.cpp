// Every engine action that waits for the server, against a session that changes while it waits:
// whatever arrives afterwards, an answer or a failure, belongs to a session that is gone and
// changes nothing of the one that follows.

#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "support/sync_device.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace keys = prefsKeys;

// One password serves the accounts of both devices and the third account that changeSession()
// registers.
const QString password = u"pw-123456"_s;

// How far the pair has come when the held action starts: both only signed up, Bob showing a code
// that Alice has not used yet, or the two bound.
enum class Start { unbound, partnerWaiting, bound };

// Two accounts signed up through the test peer, Alice's device under test and Bob's.
struct World {
    // The settings are made before start() signs anyone up, so no request of a scenario runs
    // without them.
    World()
    {
        loopback.peer.setPollHold(50ms);
        for (SyncDevice* device : {&alice, &bob}) {
            device->sync->legacyKeyIterations = 1'000;
            // A long poll waits for the test, not for the request limit.
            device->sync->intervals.longPollTimeout = 60s;
        }
        // The handler captures this, so a World has to stay where it was built. What it collects
        // becomes the events line of sessionOf(), where an event raised by a late answer shows as
        // a difference.
        alice.sync->onCoupleEvent = [this](const CoupleEvent& event) { events.append(event.title); };
    }

    void signUp(SyncDevice& device, const QString& email)
    {
        ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(email)));
        QCoro::waitFor(device.sync->registerAccount(email, password, loopback.peer.mailedCode(email), email.left(3)));
        ASSERT_TRUE(device.sync->isLoggedIn()) << device.sync->lastError.value_or(QString()).toStdString();
    }

    // Bob shows a bind code; Alice types it in when asked to.
    void bobWaits()
    {
        quiet(); // a pull from before the new code would end its room
        QCoro::waitFor(bob.sync->ensureMyCode());
        ASSERT_TRUE(bob.sync->myCode);
        clock.clock().advanceMs(21'000); // past the quiet period of the new code
    }

    // Both sign up, under addresses of the world's `run`, and are left as `from` says.
    void start(Start from, int run)
    {
        signUp(alice, u"alice%1@example.com"_s.arg(run));
        signUp(bob, u"bob%1@example.com"_s.arg(run));
        if (from == Start::bound)
            bind();
        else if (from == Start::partnerWaiting)
            bobWaits();
    }

    // Bob has to show his code first, since the join reads it from his service. Only Alice's
    // status is checked, because hers is the session under test; when it is not bound, the message
    // carries her last error and the events so far.
    void bind()
    {
        bobWaits();
        quiet(); // the same for the join
        QCoro::waitFor(alice.sync->join(*bob.sync->myCode));
        ASSERT_EQ(alice.sync->status, CoupleStatus::bound)
            << alice.sync->lastError.value_or(QString()).toStdString() << events.join(u',').toStdString();
    }

    // A picture file to upload.
    [[nodiscard]] QString avatarFile() const
    {
        const QString path = files.filePath(u"avatar.jpg"_s);
        QFile file(path);
        // Only the first two bytes are those of a JPEG, the rest is plain text. The space after
        // \xd8 also ends the escape, which would otherwise take in the "a" that follows as another
        // hexadecimal digit.
        if (file.open(QIODevice::WriteOnly))
            file.write("\xff\xd8 a small picture");
        return path;
    }

    // Ends the loops and the cycles under way, so that only what a test starts talks to the peer.
    void quiet()
    {
        // The loops are stopped inside the condition, so on each check anew: a loop that a cycle
        // started while it was ending is stopped as well. The wait ends once neither device is
        // busy.
        ASSERT_TRUE(waitUntil([this] {
            alice.sync->_stopLoop();
            bob.sync->_stopLoop();
            return !alice.sync->isBusy() && !bob.sync->isBusy();
        }));
    }

    // Members are built in this order and destroyed in reverse, so the peer, the clock and the
    // folder are there for as long as the devices are. The request limit equals the long poll
    // timeout set in the constructor, which leaves a held answer time to be released by the test.
    LoopbackPeer loopback{SyncLimits{.request = 60s}};
    ScopedClock clock{QDateTime::currentDateTime()};
    QTemporaryDir files;
    QStringList events; // Alice's, declared before the devices that raise them
    SyncDevice alice;
    SyncDevice bob;
};

// Alice's session as the screens, the preferences and the secret store hold it.
QStringList sessionOf(const World& world)
{
    const ExposedSyncService& sync = *world.alice.sync;
    QStringList state;
    // The properties are read through the meta-object, beginning after the inherited ones. A
    // property added to the class later is therefore compared without a change here.
    const QMetaObject* meta = sync.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        // The held round itself ends, whatever it brought.
        if (qstrcmp(meta->property(i).name(), "busy") == 0)
            continue;
        state.append(
            u"%1=%2"_s.arg(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&sync).toString()));
    }
    const PrefsStore& prefs = *world.alice.prefs;
    // This list is kept by hand: a new preference that belongs to a session has to be added here,
    // or a late answer that writes it goes unnoticed.
    for (QLatin1StringView key :
         {keys::accountId,   keys::username,       keys::avatarData,     keys::keptKeysAccount, keys::roomId,
          keys::myCode,      keys::lastBindCode,   keys::partnerAccount, keys::partnerName,     keys::boundAt,
          keys::anniversary, keys::coupleBookName, keys::unbindPending,  keys::lastSync,        keys::serverUpdated,
          keys::dirty,       keys::pendingUnlock,  keys::restoreBlocked, keys::lockedJournal,   keys::messages,
          keys::comments,    keys::unseen,         keys::unreadMessages}) {
        const QString name(key);
        // The value is taken as text, failing that as a number, and failing that too as -1. The
        // flag is read separately, and gives "set" or nothing at the end of the line.
        const QString value = prefs.text(name).valueOr(QString::number(prefs.integer(name).valueOr(-1)));
        state.append(u"pref %1=%2 %3"_s.arg(name, value, prefs.flag(name).valueOr(false) ? u"set"_s : u""_s));
    }
    // The secrets are taken as they are stored, whatever their names, so one that a late answer
    // adds, removes or replaces shows up too.
    for (auto secret = world.alice.secrets.values.cbegin(); secret != world.alice.secrets.values.cend(); ++secret)
        state.append(u"secret %1=%2"_s.arg(secret.key(), secret.value()));
    // These fields steer the next rounds without being a property: a failure counted for the old
    // session, or a push pause it set, would slow down the new one.
    state.append(u"failures=%1"_s.arg(sync._failures));
    state.append(u"push paused=%1"_s.arg(sync._pushPausedUntil.value_or(0)));
    // Only whether a timer exists is recorded, not how long it still has to run, which would
    // differ between two readings.
    state.append(u"poll timer=%1 push timer=%2"_s.arg(bool(sync._pollTimer)).arg(bool(sync._pushTimer)));
    state.append(u"events="_s + world.events.join(u','));
    state.append(u"document="_s + QString::fromUtf8(world.alice.store->data().encode()));
    std::sort(state.begin(), state.end());
    return state;
}

// What one state has that the other has not, marked "-" and "+".
QStringList differences(const QStringList& before, const QStringList& after)
{
    // Lines are looked up by content, so their order plays no part. A value that changed gives two
    // lines: failures=0 before and failures=1 after become "- failures=0" and "+ failures=1". Two
    // equal states give an empty list.
    QStringList changed;
    for (const QString& line : before) {
        if (!after.contains(line))
            changed.append(u"- "_s + line);
    }
    for (const QString& line : after) {
        if (!before.contains(line))
            changed.append(u"+ "_s + line);
    }
    return changed;
}

// The ways a session ends here: the account goes, the couple goes while the account stays, or the
// account goes and a new one takes its place.
enum class Change { signOut, unbind, otherAccount };

// The request itself succeeds with status 200 and the refusal stands in the body. That sets it
// apart from the 413 reply and the cut connection in the table of cases, which fail in other ways.
ScriptedReply refusal(const QString& message)
{
    return ScriptedReply::json(200, QJsonObject{{u"ok"_s, false}, {u"error"_s, message}});
}

QCoro::Task<> changeSession(World& world, Change change)
{
    SyncService& sync = *world.alice.sync;
    switch (change) {
    case Change::signOut: co_await sync.logout(); break;
    case Change::unbind: co_await sync.unbind(); break;
    case Change::otherAccount: {
        // The old session ends completely before the new account is requested, so the held answer
        // finds a signed-in service that belongs to someone else.
        co_await sync.logout();
        const QString other = u"carol@example.com"_s;
        (void)co_await sync.requestCode(other);
        co_await sync.registerAccount(other, password, world.loopback.peer.mailedCode(other), u"卡萝"_s);
        break;
    }
    }
}

using Action = std::function<QCoro::Task<>(World&)>;

// Each case holds back the answer to one action, changes the session, records the state, and only
// then lets the answer or a scripted failure through. Because the state is recorded after the
// change and before the release, what differs afterwards can only come from the late answer.
TEST(SessionGuardTest, AnAnswerOrFailureFromBeforeTheSessionChangedChangesNothing)
{
    // Both records are filled in completely, with ids of their own, so that a late success has
    // something to add to the session that follows.
    const QJsonObject sentMessage{{u"id"_s, u"m-held"_s},
                                  {u"byAccountId"_s, u"someone"_s},
                                  {u"kind"_s, u"text"_s},
                                  {u"text"_s, u"在吗"_s},
                                  {u"createdAt"_s, qint64(1'700'000'000'000)}};
    const QJsonObject sentComment{{u"id"_s, u"c-held"_s},
                                  {u"byAccountId"_s, u"someone"_s},
                                  {u"targetId"_s, u"t1"_s},
                                  {u"targetKind"_s, u"task"_s},
                                  {u"kind"_s, u"emoji"_s},
                                  {u"emoji"_s, u"like"_s},
                                  {u"createdAt"_s, qint64(1'700'000'000'000)}};
    // These lambdas are coroutines and capture nothing: the coroutine lives on after the call that
    // started it, and captures would stay behind in the lambda object. The world comes in by
    // reference and has to outlive the task.
    const Action pull = [](World& w) -> QCoro::Task<> { co_await w.alice.sync->syncNow(false, {.forceShort = true}); };
    const Action push = [](World& w) -> QCoro::Task<> { co_await w.alice.sync->syncNow(true, {.forceShort = true}); };
    // The row "joining a room" reads: start with Bob waiting, hold the answer to joinRoom, sign
    // Alice out, then release the peer's own answer, since none is given in its place.
    const struct Case {
        const char* name;
        Start from;
        QString held; // the action whose answer waits for the session change
        Action start;
        Change change;
        std::optional<ScriptedReply> answer; // in place of the held answer
    } cases[] = {
        {"a pull's full reply", Start::bound, u"sync"_s, pull, Change::signOut, std::nullopt},
        {"a pull's full reply after unbinding", Start::bound, u"sync"_s, pull, Change::unbind, std::nullopt},
        {"an expired login, then a new sign-in", Start::unbound, u"sync"_s, pull, Change::otherAccount,
         refusal(u"登录已失效，请重新登录"_s)},
        {"an expired login, then a deliberate sign-out", Start::unbound, u"sync"_s, pull, Change::signOut,
         refusal(u"登录已失效，请重新登录"_s)},
        {"a transient failure", Start::bound, u"sync"_s, pull, Change::signOut,
         ScriptedReply{.step = ScriptedReply::Step::cutBeforeReply}},
        {"another failure", Start::bound, u"sync"_s, pull, Change::unbind, refusal(u"参数错误"_s)},
        {"a snapshot too large", Start::unbound, u"sync"_s, push, Change::signOut,
         ScriptedReply::json(413, QJsonObject{{u"error"_s, u"同步内容过大，请精简后再试"_s}})},
        {"a long poll", Start::bound, u"sync"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->syncNow(false); }, Change::otherAccount, std::nullopt},
        {"a new bind code", Start::unbound, u"createRoom"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->ensureMyCode(); }, Change::signOut, std::nullopt},
        {"a bind code refused while a room exists", Start::unbound, u"createRoom"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->ensureMyCode(); }, Change::otherAccount,
         refusal(u"请先解除当前绑定"_s)},
        {"joining a room", Start::partnerWaiting, u"joinRoom"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->join(*w.bob.sync->myCode); }, Change::signOut,
         std::nullopt},
        {"joining a room, then another account", Start::partnerWaiting, u"joinRoom"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->join(*w.bob.sync->myCode); }, Change::otherAccount,
         std::nullopt},
        {"unbinding", Start::bound, u"unbind"_s, [](World& w) -> QCoro::Task<> { co_await w.alice.sync->unbind(); },
         Change::otherAccount, std::nullopt},
        {"the anniversary", Start::bound, u"setAnniversary"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setAnniversary(u"2024-02-14"_s); },
         Change::unbind, std::nullopt},
        {"the anniversary refused", Start::bound, u"setAnniversary"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setAnniversary(u"2024-02-14"_s); },
         Change::unbind, refusal(u"日期无效"_s)},
        {"the book name refused", Start::bound, u"setBookName"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setCoupleBookName(u"旧时光"_s); },
         Change::signOut, refusal(u"名称太长"_s)},
        {"the avatar", Start::unbound, u"profile"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setAvatarPath(w.avatarFile()); },
         Change::otherAccount, std::nullopt},
        {"the avatar refused", Start::unbound, u"profile"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->pushAvatarFile(w.avatarFile()); },
         Change::signOut, refusal(u"头像太大"_s)},
        {"a message", Start::bound, u"sendMessage"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->sendMessage(u"在吗"_s); }, Change::unbind,
         ScriptedReply::result(QJsonObject{{u"message"_s, sentMessage}})},
        {"a message refused", Start::bound, u"sendMessage"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->sendMessage(u"在吗"_s); }, Change::signOut,
         refusal(u"发送失败"_s)},
        {"a comment", Start::bound, u"addComment"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->addComment(u"买菜"_s, u"t1"_s, u"task"_s, u"like"_s); },
         Change::signOut, ScriptedReply::result(QJsonObject{{u"comment"_s, sentComment}})},
        {"a comment refused", Start::bound, u"addComment"_s,
         [](World& w) -> QCoro::Task<> { co_await w.alice.sync->addComment(u"买菜"_s, u"t1"_s, u"task"_s, u"like"_s); },
         Change::unbind, refusal(u"评论失败"_s)},
        {"a manual backup", Start::unbound, u"sync"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->backupNow(); }, Change::signOut, std::nullopt},
        {"a restore", Start::unbound, u"sync"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->restoreFromCloud(); }, Change::otherAccount,
         std::nullopt},
        {"a restore after unbinding", Start::bound, u"sync"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->restoreFromCloud(); }, Change::unbind,
         std::nullopt},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a world of its own, so nothing is carried into the next. It is declared
        // before the running task and therefore destroyed after it, which the task's reference to
        // it needs.
        World world;
        world.start(c.from, ++run);
        // A failed ASSERT in a helper leaves only that helper. Without this check the test would
        // go on with a world that is half set up.
        if (HasFatalFailure())
            return;
        ExposedSyncService& sync = *world.alice.sync;
        // A cloud copy for the restore, then a local change that it would replace.
        world.quiet();
        // The backup is tried again until it succeeds. The order within the condition matters:
        // while the engine is busy, no backup is begun.
        ASSERT_TRUE(waitUntil([&] { return !sync.isBusy() && QCoro::waitFor(sync.backupNow()); }));
        world.quiet();
        // With the listener detached, the new task does not reach the engine by itself; the mark
        // of an unsent change is set by hand below instead.
        sync._detachStoreListener();
        world.alice.store->addTask(u"2024-03-05"_s, u"只在本机"_s);
        sync.dirty = true;

        // The hold comes before the start, because a QCoro task begins to run as soon as it is
        // called and may send its request before the call returns.
        world.loopback.peer.holdNext(c.held);
        QCoro::Task<> running = c.start(world);
        // The session may change only once the request has reached the peer; earlier, the action
        // would run in the new session.
        ASSERT_TRUE(waitUntil([&] { return world.loopback.peer.holding(); }));
        // A long poll the engine ends itself when its session ends.
        const bool longPoll = sync.isPollHeld() && c.change != Change::unbind;
        QCoro::waitFor(changeSession(world, c.change));
        // Only the held action may still hold the engine.
        sync._stopLoop();
        // Of the held actions only a sync occupies the engine. A forced short pull has to leave it
        // busy until the release; joinRoom or profile, or a long poll that the change of session
        // ended, has to leave it idle.
        const bool heldCycle = c.held == "sync"_L1 && !longPoll;
        ASSERT_TRUE(waitUntil([&] { return sync.isBusy() == heldCycle; }));
        // The wait above runs the event loop, in which a loop may have started again. Its timer
        // would otherwise enter the recorded state.
        sync._stopLoop();
        const QStringList before = sessionOf(world);

        world.loopback.peer.releaseHeld(c.answer);
        // Both have to be over, the action and any cycle, so that the comparison sees everything
        // the late answer could do.
        ASSERT_TRUE(waitUntil([&] { return running.isReady() && !sync.isBusy(); }));
        EXPECT_EQ(differences(before, sessionOf(world)), QStringList());
    }
}

// A request still in flight when the service goes (the program quits, a test ends), refused
// afterwards: its failure path neither calls into the service nor puts back a field of it.
TEST(SessionGuardTest, ARequestFailingAfterTheServiceWentTouchesNothingOfIt)
{
    // There is no change and no answer to choose here: in each case the service is destroyed and
    // the request is refused.
    const struct Case {
        const char* name;
        Start from;
        QString held;
        Action start;
    } cases[] = {
        {"the anniversary", Start::bound, u"setAnniversary"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setAnniversary(u"2024-02-14"_s); }},
        {"the book name", Start::bound, u"setBookName"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->setCoupleBookName(u"旧时光"_s); }},
        {"the avatar", Start::unbound, u"profile"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->pushAvatarFile(w.avatarFile()); }},
        {"a message", Start::bound, u"sendMessage"_s,
         [](World& w) -> QCoro::Task<> { (void)co_await w.alice.sync->sendMessage(u"在吗"_s); }},
        {"a recall", Start::bound, u"deleteMessage"_s,
         [](World& w) -> QCoro::Task<> {
             // Only deleteMessage is held, so the message before it is answered and supplies the
             // id to recall. The reference is not used again after the recall is under way, which
             // is when the service goes.
             SyncService& sync = *w.alice.sync;
             (void)co_await sync.sendMessage(u"在吗"_s);
             (void)co_await sync.recallMessage(sync.messages.last().id);
         }},
        {"a comment", Start::bound, u"addComment"_s,
         [](World& w) -> QCoro::Task<> {
             co_await w.alice.sync->addComment(u"买菜"_s, u"t1"_s, u"task"_s, u"like"_s);
         }},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.start(c.from, ++run);
        if (HasFatalFailure())
            return;
        world.quiet();

        world.loopback.peer.holdNext(c.held);
        QCoro::Task<> running = c.start(world);
        ASSERT_TRUE(waitUntil([&] { return world.loopback.peer.holding(); }));
        world.alice.stop();
        // The service is destroyed while the coroutine is still suspended in its request; the
        // world and its peer stay, so that the refusal can still arrive.
        world.alice.sync.reset();

        world.loopback.peer.releaseHeld(refusal(u"稍后再试"_s));
        // No state is left to compare. The action has to run to its end all the same, and a step
        // into the destroyed service would show as a crash or in a memory checker.
        EXPECT_TRUE(waitUntil([&] { return running.isReady(); }));
    }
}

} // namespace

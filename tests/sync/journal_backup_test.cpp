// The journal key against the test peer: recovery codes, the manual backup, the restore of the
// own cloud copy, unlocking a journal this device cannot read, and starting over. Each way of
// losing a journal (a lock lifted too early, a key dropped, a local entry overwritten) has a case.
//
// Deriving a key from recovery codes costs 100,000 PBKDF2 rounds: only the cases about codes
// derive one, once each.

#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/generated_codes.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sqlite_write_lock.h"
#include "support/sync_device.h"
#include "util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace keys = prefsKeys;

// Both constants name one account of the test peer. The peer files its cloud copy under the token,
// so two devices signed in with this pair act as two installations that share one cloud copy.
const QString token = u"tk-1"_s;
const QString account = u"acc-1"_s;

// 32 random bytes, the length line-by-line checked again where the cloud copy is rebuilt. Two
// calls give unrelated keys, which is how the cases make an envelope that a device cannot open.
QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// The body is derived from the title, so comparing titles is enough to tell which version of an
// entry won. The small times the cases pass, such as 100 or 300, lie far before the clock time of
// an entry saved during the test.
JournalEntry entry(const QString& date, const QString& title, qint64 updatedAt = 0)
{
    return {.date = date, .updatedAt = updatedAt, .title = title, .text = title + u"的正文"_s};
}

// One string per entry, for example "2024-03-05=海边", so that a single list comparison checks both
// which dates exist and whose text they carry.
QStringList journalTitles(const AppStore& store)
{
    QStringList titles;
    for (const auto& [key, value] : store.data().journal)
        titles.append(key + u"="_s + value.title);
    // Sorting makes the result independent of the order in which the journal container hands out
    // its entries.
    titles.sort();
    return titles;
}

// Unlike the journal list this keeps the order of the store; the cases compare it while a single
// task is expected.
QStringList taskTitles(const AppStore& store)
{
    QStringList titles;
    for (const PlanTask& task : store.data().tasks)
        titles.append(task.title);
    return titles;
}

// Until the device is idle: no cycle running and no push waiting to start one.
bool settles(ExposedSyncService& sync)
{
    // The timer pointer may be null, so it is tested before it is asked. The result has to be
    // looked at by the caller: false means the device was still busy when the waiting ended.
    return waitUntil([&sync] { return !sync._busy && !(sync._pushTimer && sync._pushTimer->isActive()); });
}

// A level that is absent yields an undefined JSON value and in the end an empty string, not a
// failure. An empty string also differs from an absent locked envelope, so comparing the two
// cannot pass by both being missing.
QString journalEnvelopeOf(const QJsonObject& snapshot)
{
    return snapshot.value("priv"_L1)["journal"_L1]["_encrypted"_L1].toString();
}

// GoogleTest builds a new fixture for each test, so cloud copies, push counts and planned faults
// do not carry over between tests. They do carry over between the cases of a loop inside one test,
// which is why some loops add the account again.
class JournalBackupTest : public ::testing::Test {
protected:
    JournalBackupTest()
    {
        // Signing in on a device does not create the account here; it has to exist on the peer
        // before a device of the test talks to it.
        loopback.peer.addAccount(token, account);
        // An up-to-date pull is held as a long poll. A short hold keeps the cycles quick; the test
        // about long polls raises it.
        loopback.peer.setPollHold(100ms);
    }

    // A signed-in installation whose cycles run only when a test starts them.
    static std::unique_ptr<SyncDevice> device(const QString& journalKey = {})
    {
        // Owned by the caller, so that a loop gets a new device per case and a test can drop the
        // service inside it midway. An empty key stands for an installation that has no journal
        // key yet.
        auto installed = std::make_unique<SyncDevice>();
        installed->signIn(token, account, journalKey, false);
        return installed;
    }

    // The cloud copy another installation of the account left: a task and journal entries,
    // sealed as that installation would seal them.
    QJsonObject storeCloudCopy(const SnapshotKeys& sealedWith, const QList<JournalEntry>& journal, bool bound = false)
    {
        // The directory and the store serve just to build the document and are gone when the
        // function returns; what stays is the JSON kept by the peer.
        QTemporaryDir scratchDir;
        AppStore scratch(AttachmentFiles(scratchDir.filePath(u"docs"_s)));
        scratch.load(nullptr);
        scratch.addTask(u"2024-03-05"_s, u"云端任务"_s);
        // Entries go straight into the data so that they keep the updatedAt given by the case.
        // Saving them through the store offers no way to pass a time, and the merge cases depend
        // on old times.
        for (const JournalEntry& written : journal)
            scratch.mutableData().journal.insert(journalKeyOf(written), written);
        // The keys decide what a device can open. With a couple key and bound set, the shared part
        // opens with the couple key while the journal still needs the journal key; with a journal
        // key alone, a device lacking it can read neither part.
        const QJsonObject snapshot
            = QJsonDocument::fromJson(*SnapshotCodec::seal(scratch.data(), {}, sealedWith, bound).snapshot).object();
        // Stored under a device name of its own, so the copy comes from another installation and
        // not from the device under test.
        loopback.peer.storeSnapshot(token, u"other-device"_s, snapshot);
        // Returned so that a test can later compare the peer's copy with it and prove that nothing
        // was written over it.
        return snapshot;
    }

    // A member outlives the local variables of the test body, so the devices are gone before the
    // peer they talk to.
    LoopbackPeer loopback;
};

} // namespace

// Follows one journal through its whole life on two installations: codes are made and pushed on
// the first, the second meets a copy it cannot open, typed codes bring back the key and the
// journal, and a second restore then brings the tasks and the identity.
TEST_F(JournalBackupTest, BackupWipeRestoreLockRecoverWithTheCodesAndUnlock)
{
    // Signed in without a journal key: the one checked further down comes from making the codes.
    auto first = device();
    first->store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
    first->store->addTask(u"2024-03-05"_s, u"买票"_s);

    const CodesOutcome made = QCoro::waitFor(generateCaught(first->sync.get()));
    ASSERT_FALSE(made.error) << made.error->toStdString();
    // 16 groups of 4 digits make the 64 digits the key is derived from.
    ASSERT_EQ(made.codes.size(), 16);
    for (const QString& code : made.codes)
        EXPECT_TRUE(QRegularExpression(u"^[0-9]{4}$"_s).match(code).hasMatch()) << code.toStdString();
    EXPECT_TRUE(first->sync->hasRecoveryCodes());
    // The hash is taken over the digits joined without separators, so the way a person groups or
    // spaces them must not enter into it.
    EXPECT_EQ(first->sync->recoveryHash, SyncService::_hashCodes(made.codes.join(QString())));
    EXPECT_EQ(first->sync->recoveryHash.size(), 64);

    // The local data is gone: a second installation of the account without any key.
    auto second = device();
    // The kind says the restore ran through, not that anything could be opened. Whether parts
    // stayed locked is told by the result inside it, so both have to be checked.
    const RestoreOutcome locked = QCoro::waitFor(second->sync->restoreFromCloud());
    ASSERT_EQ(locked.kind, RestoreOutcome::Kind::restored);
    EXPECT_TRUE(locked.result.sharedLocked);
    // An assertion that stops the test, because the envelope is dereferenced below.
    ASSERT_TRUE(locked.result.lockedJournal);
    EXPECT_TRUE(second->sync->pendingUnlock);
    EXPECT_TRUE(second->sync->restoreBlocked);
    EXPECT_EQ(second->sync->lastError, u"云端备份已加密，需要恢复码解锁"_s);
    // The envelope handed to the caller is also kept on the device, so that an unlock can be tried
    // later without restoring again.
    EXPECT_EQ(second->sync->lockedJournalCipher(), locked.result.lockedJournal);
    EXPECT_TRUE(second->store->data().tasks.isEmpty()) << "nothing is restored before the key is back";

    // The codes as a person copies them: groups with dashes, spaces and a line break.
    const QString typed = made.codes.mid(0, 8).join(u" - "_s) + u"\n"_s + made.codes.mid(8).join(u" "_s);
    // Unlocking works on the envelope passed in and covers the journal alone, hence the two
    // different flags checked after it.
    EXPECT_TRUE(QCoro::waitFor(second->sync->unlockJournalWithKey(typed, *locked.result.lockedJournal)));
    // Deriving from the same digits gives the same key on both installations; nothing else carried
    // it over from the first one.
    EXPECT_EQ(second->sync->journalKey, first->sync->journalKey);
    EXPECT_EQ(second->sync->recoveryHash, first->sync->recoveryHash);
    EXPECT_FALSE(second->sync->pendingUnlock);
    EXPECT_TRUE(second->sync->restoreBlocked) << "the shared part still waits for a restore";
    EXPECT_FALSE(second->sync->lockedJournalCipher());
    EXPECT_EQ(journalTitles(*second->store), QStringList{u"2024-03-05=海边"_s});

    // A restore is refused while a cycle is running, so whatever the unlock set going has to end
    // first.
    ASSERT_TRUE(settles(*second->sync));
    const RestoreOutcome full = QCoro::waitFor(second->sync->restoreFromCloud());
    ASSERT_EQ(full.kind, RestoreOutcome::Kind::restored);
    EXPECT_FALSE(full.result.sharedLocked);
    EXPECT_FALSE(full.result.lockedJournal);
    EXPECT_FALSE(second->sync->pendingUnlock);
    EXPECT_FALSE(second->sync->restoreBlocked);
    EXPECT_EQ(taskTitles(*second->store), QStringList{u"买票"_s});
    EXPECT_EQ(journalTitles(*second->store), QStringList{u"2024-03-05=海边"_s});
    EXPECT_EQ(second->sync->identityPriv, first->sync->identityPriv) << "the identity comes back with the journal key";

    ASSERT_TRUE(settles(*second->sync));
    // With both locks lifted the second installation may write again. The first one's key must
    // open that copy, or the two would lock each other out.
    EXPECT_TRUE(QCoro::waitFor(second->sync->backupNow()));
    EXPECT_TRUE(SnapshotCodec::openDeviceSnapshot(loopback.peer.cloudCopy(token).value(),
                                                  {.journalKey = first->sync->journalKey}))
        << "the copy the second installation pushed opens with the key of the codes";
}

// Replacing the key here would put a copy without the cloud's journal over the one that holds it.
// Each case must be turned down with its reason, with key and hash unchanged and without a push.
TEST_F(JournalBackupTest, NewCodesAreRefusedWhileTheCloudCopyIsLockedOrHoldsAJournalThatIsNotHere)
{
    const QList<JournalEntry> cloudJournal{entry(u"2024-03-05"_s, u"海边"_s)};
    struct Case {
        const char* name;
        // Runs after the device has its key, since the third case seals the cloud copy with
        // exactly that key.
        std::function<void(SyncService&)> arrange;
        QString error;
    } const cases[] = {
        {"cloud copy locked", [](SyncService& s) { s.pendingUnlock = true; },
         u"云端备份还没解锁或恢复，处理完再更换恢复码"_s},
        {"waiting for a restore", [](SyncService& s) { s.restoreBlocked = true; },
         u"云端备份还没解锁或恢复，处理完再更换恢复码"_s},
        {"an empty journal under a cloud journal of the same key",
         [&](SyncService& s) { storeCloudCopy({.journalKey = s.journalKey}, cloudJournal); },
         u"本地日记为空，请先在云端备份页恢复后再生成恢复码"_s},
        {"an empty journal under a cloud journal no key here opens",
         [&](SyncService&) { storeCloudCopy({.journalKey = freshKey()}, cloudJournal); },
         u"本地日记为空，请先在云端备份页恢复后再生成恢复码"_s},
    };
    // The first two cases run while the account has no cloud copy, so the flags alone must cause
    // the refusal. The last two leave a copy on the peer, the later one replacing the earlier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = freshKey();
        auto installed = device(key);
        // A recognisable value that no real hash would give, so that even a hash renewed for the
        // same key would be noticed.
        installed->sync->recoveryHash = u"old-hash"_s;
        c.arrange(*installed->sync);
        const CodesOutcome outcome = QCoro::waitFor(generateCaught(installed->sync.get()));
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(installed->sync->journalKey, key);
        EXPECT_EQ(installed->sync->recoveryHash, u"old-hash"_s);
    }
    // Counted over all four cases together, as the peer is shared by them.
    EXPECT_EQ(loopback.peer.pushCount(), 0);
}

// The counterpart of the refusals above: an empty journal is no obstacle as long as the cloud
// holds no journal that it could wipe out.
TEST_F(JournalBackupTest, ANewAccountGetsItsCodesOnTheFirstTry)
{
    struct Case {
        const char* name;
        std::function<void(SyncDevice&)> arrange;
    } const cases[] = {
        {"before its first push", [](SyncDevice&) {}},
        {"after its first push, with a journal key and no journal",
         [](SyncDevice& d) { ASSERT_EQ(d.runCycle(true), true); }},
        {"in the quiet time of a fresh bind code",
         [](SyncDevice& d) {
             // Having a bind code puts the account into the waiting state without a partner, and
             // making codes has to work in that state as well.
             QCoro::waitFor(d.sync->ensureMyCode());
             ASSERT_EQ(d.sync->status, CoupleStatus::waiting);
             // Stops the background loop, so that the push observed below is the one made for the
             // codes.
             d.sync->_stopLoop();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback.peer.addAccount(token, account); // a fresh account without a cloud copy
        auto installed = device();
        c.arrange(*installed);
        // The cloud copy is looked up right after this returns, without settling first: the codes
        // are handed out once the push under their key is done, not before.
        const CodesOutcome outcome = QCoro::waitFor(generateCaught(installed->sync.get()));
        ASSERT_FALSE(outcome.error) << outcome.error->toStdString();
        EXPECT_EQ(outcome.codes.size(), 16);
        EXPECT_TRUE(installed->sync->hasRecoveryCodes());
        // An account whose copy is missing here would have codes that open nothing.
        const std::optional<QJsonObject> cloud = loopback.peer.cloudCopy(token);
        ASSERT_TRUE(cloud);
        EXPECT_TRUE(SnapshotCodec::openDeviceSnapshot(*cloud, {.journalKey = installed->sync->journalKey}))
            << "the cloud copy is sealed with the key of the codes";
    }
}

// New codes count once the push under the new key is confirmed. Otherwise the old key and hash
// come back, and since an unconfirmed push may still have arrived, the new key must stay known as
// well.
TEST_F(JournalBackupTest, NewCodesThatWereNotPushedLeaveTheOldOnesValidAndTheCloudCopyReadable)
{
    ScriptedReply cut;
    // The connection ends without an answer, so the device cannot tell whether its request was
    // carried out.
    cut.step = ScriptedReply::Step::cutBeforeReply;
    struct Case {
        const char* name;
        ScriptedReply fault;
        // Tells whether the fault replaces the request's effect or comes after it. The device sees
        // a failure both times; the peer's state differs.
        TestSyncPeer::FaultTiming timing;
        // Also tells whether a cloud copy is expected at all: the account starts each case without
        // one, so a push that had no effect leaves none.
        bool cloudUnderNewKey;
    } const cases[] = {
        {"the server fails", ScriptedReply::text(500, {}), TestSyncPeer::FaultTiming::instead, false},
        // The push is stored under the new key and only its answer is lost.
        {"the answer is cut off", cut, TestSyncPeer::FaultTiming::afterTakingEffect, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback.peer.addAccount(token, account); // a fresh account without a cloud copy
        const QString key = freshKey();
        auto installed = device(key);
        // The failure restarts the loop; it must not push on its own while this runs, nor leave a
        // push under way for the next case's fault to take. The account is not paired: the loop
        // runs at the unpaired interval.
        installed->sync->intervals.pollForeground = 1h;
        installed->sync->intervals.backoffCapForeground = 1h;
        installed->sync->intervals.pollUnbound = 1h;
        installed->store->saveJournal(QDate(2024, 3, 5), u"日记"_s, u"内容"_s, std::nullopt);
        installed->sync->_stopLoop(); // drops the push the edit asked for
        installed->sync->recoveryHash = u"old-hash"_s;
        // Planned after the loop was stopped, so the next request, which takes the fault, is the
        // one that making the codes sends.
        loopback.peer.failNext(c.fault, c.timing);

        const CodesOutcome outcome = QCoro::waitFor(generateCaught(installed->sync.get()));
        // The same message for both cases, because the device cannot tell them apart.
        EXPECT_EQ(outcome.error, u"这次没有更换恢复码，原来那套仍然有效；等网络恢复后再试一次"_s);
        EXPECT_EQ(installed->sync->journalKey, key);
        EXPECT_EQ(installed->sync->recoveryHash, u"old-hash"_s);
        // Still marked as changed, so a later cycle tries the push again under the key that was
        // put back.
        EXPECT_TRUE(installed->sync->dirty);
        const std::optional<QJsonObject> cloud = loopback.peer.cloudCopy(token);
        ASSERT_EQ(cloud.has_value(), c.cloudUnderNewKey);
        if (cloud) {
            // In the second case the cloud is under the new key while the device is back on the
            // old one. Without the check that follows, this device would be locked out of a copy
            // it wrote itself.
            EXPECT_FALSE(SnapshotCodec::openDeviceSnapshot(*cloud, {.journalKey = key}));
            EXPECT_TRUE(installed->sync->_tryDecryptJournal(journalEnvelopeOf(*cloud)))
                << "the key the cloud copy was sealed with is still known here";
        }
    }
}

// A restore that fails, for whatever reason in the table, must leave the tasks, both lock flags
// and the kept envelope as they were.
TEST_F(JournalBackupTest, RestoreEndsWithoutTouchingAnythingWhenItCannotGoAhead)
{
    struct Case {
        const char* name;
        std::function<void(TestSyncPeer&, SyncDevice&)> arrange;
        RestoreOutcome::Kind kind;
        // No value means that the failure leaves no message; the outcome's kind is then all the
        // caller gets.
        std::optional<QString> error;
    } const cases[] = {
        {"signed out", [](TestSyncPeer&, SyncDevice& d) { d.sync->token.reset(); }, RestoreOutcome::Kind::failed,
         std::nullopt},
        {"no cloud copy", [](TestSyncPeer&, SyncDevice&) {}, RestoreOutcome::Kind::noCloudCopy, std::nullopt},
        {"a cycle is running", [](TestSyncPeer&, SyncDevice& d) { d.sync->_busy = true; }, RestoreOutcome::Kind::failed,
         u"正在同步中，请稍后再试"_s},
        {"the cloud copy cannot be read as a document",
         [](TestSyncPeer& peer, SyncDevice& d) {
             // The shared part is sealed with the device's own key, so it decrypts, but "tasks" is
             // the number 7 where a list belongs. The failure thus comes from reading the content,
             // not from a missing key.
             QJsonObject broken{
                 {u"v"_s, 2},
                 {u"shared_enc"_s, true},
                 {u"shared_key"_s, u"own"_s},
                 {u"shared"_s, JournalCrypto::encryptWithBase64(d.sync->journalKey, uR"({"tasks":7})"_s).value()}};
             peer.storeSnapshot(token, u"other-device"_s, broken);
         },
         RestoreOutcome::Kind::failed, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loopback.peer.addAccount(token, account); // a fresh account without a cloud copy
        auto installed = device(freshKey());
        installed->store->addTask(u"2024-03-05"_s, u"本地任务"_s);
        // A lock from before: a failed restore must not lift it.
        installed->sync->pendingUnlock = true;
        // Set before the case is arranged, and together with an envelope, so that lifting any one
        // of the three would show.
        installed->sync->restoreBlocked = true;
        (void)installed->prefs->setText(QString(keys::lockedJournal), u"envelope"_s);
        c.arrange(loopback.peer, *installed);

        const RestoreOutcome outcome = QCoro::waitFor(installed->sync->restoreFromCloud());
        // The case that pretends a cycle is running set this by hand, and no cycle exists that
        // would clear it.
        installed->sync->_busy = false;
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(installed->sync->lastError, c.error);
        EXPECT_TRUE(installed->sync->pendingUnlock);
        EXPECT_TRUE(installed->sync->restoreBlocked);
        EXPECT_EQ(installed->sync->lockedJournalCipher(), u"envelope"_s);
        EXPECT_EQ(taskTitles(*installed->store), QStringList{u"本地任务"_s});
    }
}

// The restore is a coroutine that outlives its service here. When it resumes after the service is
// destroyed it must notice that and stop, not go on to the next write or touch the dead object.
TEST_F(JournalBackupTest, ARestoreWhoseServiceWentAwayDuringItsWritesEndsThere)
{
    const QString coupleKey = freshKey();
    // The couple key opens the shared part while the journal key does not, so the restore has
    // several things to write down: the sealed couple key first, the locked journal after it.
    storeCloudCopy({.journalKey = freshKey(), .coupleKey = coupleKey}, {entry(u"2024-03-05"_s, u"云端"_s, 100)}, true);
    auto installed = device(freshKey());
    installed->sync->coupleKey = coupleKey;
    installed->prefs->waitForWrites(); // the lock is taken between writes, as another process does
    // While this lock is held the preferences' writes cannot finish, which keeps the restore
    // suspended at a known point.
    SqliteWriteLock otherWriter(installed->prefs->path());
    ASSERT_TRUE(otherWriter.held());

    // A QCoro task starts running when it is called, so the restore is already under way; it is
    // kept instead of awaited because the test has to act in the middle of it.
    QCoro::Task<RestoreOutcome> restoring = installed->sync->restoreFromCloud();
    // The first of its writes is under way: read back at once, it waits for the file.
    ASSERT_TRUE(waitUntil([&] { return installed->prefs->contains(QString(keys::pendingCoupleKeyEnc)); }));
    // Destroys the service while the restore waits for its first write. Releasing the lock
    // afterwards lets the coroutine resume with the service gone.
    installed->sync.reset();
    otherWriter.release();
    ASSERT_TRUE(waitUntil([&] { return restoring.isReady(); }));
    EXPECT_EQ(QCoro::waitFor(std::move(restoring)).kind, RestoreOutcome::Kind::failed);
    // Without waiting, a write still in the queue would go unseen and the check below would pass
    // too early.
    installed->prefs->waitForWrites();
    EXPECT_FALSE(installed->prefs->contains(QString(keys::lockedJournal))) << "nothing after the service went away";
}

// Making codes needs its turn between cycles, and a long poll can occupy the service for a long
// while. The request must wait for the round to end and then go through, instead of giving up.
TEST_F(JournalBackupTest, NewCodesDuringALongPollFollowTheRoundTheServerHolds)
{
    // Longer than the codes could wait by counting: only the end of the round tells them.
    loopback.peer.setPollHold(3s);
    auto installed = device(freshKey());
    // Longer than the 3 seconds the server holds the poll, so the server's answer ends the round
    // and not a timeout on the device.
    installed->sync->intervals.longPollTimeout = 60s;
    installed->store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
    // The saved entry asks for a push; it has to be over so that the cycle started below is a
    // plain pull.
    ASSERT_TRUE(settles(*installed->sync));

    // Up to date with the server (an unpaired account's replies name no revision), so the
    // pull is held as a long poll.
    installed->sync->_roomRev = loopback.peer.revision(token);
    // The codes are asked for first and the poll starts while that request is still open. Seeing
    // one held poll proves that the two overlap before the test waits for the codes.
    QCoro::Task<CodesOutcome> replacing = generateCaught(installed->sync.get());
    QCoro::Task<> poll = installed->sync->syncNow(false);
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.heldPolls() == 1; }));
    const CodesOutcome made = QCoro::waitFor(std::move(replacing));
    ASSERT_FALSE(made.error) << made.error->toStdString();
    EXPECT_EQ(made.codes.size(), SyncService::recoveryCodeCount);
    EXPECT_TRUE(SnapshotCodec::openDeviceSnapshot(loopback.peer.cloudCopy(token).value(),
                                                  {.journalKey = installed->sync->journalKey}))
        << "the cloud copy went out under the key of the new codes";
    // Awaited so that the poll's coroutine is finished before the device is destroyed.
    QCoro::waitFor(std::move(poll));
}

// Covers the merge entry by entry. Locked, the local journal stays as it is. Unlocked, 03-05 keeps
// the local text since the cloud's time is 100, 03-06 comes in from the cloud, 03-07 stays as it
// exists here alone, and 03-08 stays away because its deletion is newer than 100.
TEST_F(JournalBackupTest, LockedCloudJournalKeepsTheLocalOneAndUnlockingTakesOnlyNewerEntries)
{
    const QString cloudKey = freshKey();
    const QString coupleKey = freshKey();
    storeCloudCopy({.journalKey = cloudKey, .coupleKey = coupleKey},
                   {entry(u"2024-03-05"_s, u"云端旧稿"_s, 100), entry(u"2024-03-06"_s, u"云端独有"_s, 300),
                    entry(u"2024-03-08"_s, u"云端后来删了"_s, 100)},
                   true);

    // This installation has its own journal key and the couple key, not the cloud's journal key.
    const QString ownKey = freshKey();
    auto installed = device(ownKey);
    installed->sync->coupleKey = coupleKey;
    installed->store->saveJournal(QDate(2024, 3, 5), u"本地新稿"_s, u"改过"_s, std::nullopt);
    installed->store->saveJournal(QDate(2024, 3, 7), u"本地独有"_s, u"只在这里"_s, std::nullopt);
    // A deletion is remembered under "j:" and the date with the time it happened. Without this
    // mark the cloud's 03-08 would look like an entry this device has yet to receive.
    installed->store->setTombs({{u"j:2024-03-08"_s, Clock::current().nowMs()}});

    const RestoreOutcome restored = QCoro::waitFor(installed->sync->restoreFromCloud());
    ASSERT_EQ(restored.kind, RestoreOutcome::Kind::restored);
    EXPECT_FALSE(restored.result.sharedLocked);
    ASSERT_TRUE(restored.result.lockedJournal);
    // The tasks come from the shared part, which the couple key opened, so they are restored
    // although the journal is not.
    EXPECT_EQ(taskTitles(*installed->store), QStringList{u"云端任务"_s});
    EXPECT_EQ(journalTitles(*installed->store), (QStringList{u"2024-03-05=本地新稿"_s, u"2024-03-07=本地独有"_s}))
        << "a cloud journal that does not open here does not wipe the local one";
    EXPECT_TRUE(installed->sync->pendingUnlock);
    // This sets the case apart from a copy that is locked as a whole: with the shared part
    // restored, just the unlock is still due.
    EXPECT_FALSE(installed->sync->restoreBlocked);
    EXPECT_EQ(installed->sync->lockedJournalCipher(), restored.result.lockedJournal);
    // The couple key in its sealed form is put aside until the journal key is back; the unlock
    // clears it again.
    EXPECT_TRUE(installed->prefs->text(QString(keys::pendingCoupleKeyEnc)).hasValue());

    // 63 digits are one short of a full set of codes, so they go down the path of a pasted key and
    // fail there.
    struct Refused {
        const char* name;
        QString input;
    } const refused[] = {
        {"63 digits are read as a key", QString(63, u'7')},
        {"another key", freshKey()},
        {"not a key at all", u"不是密钥"_s},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // The refusals run one after another on the same device, so each one also shows that the
        // one before left it able to go on.
        EXPECT_FALSE(QCoro::waitFor(installed->sync->unlockJournalWithKey(r.input, *restored.result.lockedJournal)));
        EXPECT_EQ(installed->sync->journalKey, ownKey);
        EXPECT_TRUE(installed->sync->pendingUnlock);
    }

    // The key pasted with a line break in it.
    const QString pasted = cloudKey.left(20) + u"\n "_s + cloudKey.mid(20);
    EXPECT_TRUE(QCoro::waitFor(installed->sync->unlockJournalWithKey(pasted, *restored.result.lockedJournal)));
    EXPECT_EQ(installed->sync->journalKey, cloudKey);
    // Anything sealed with the device's former key would be unreadable if the unlock simply
    // replaced it.
    EXPECT_EQ(installed->sync->journalKeyPrev, ownKey) << "the key used until now stays readable";
    EXPECT_EQ(installed->sync->coupleKey, coupleKey);
    EXPECT_FALSE(installed->prefs->contains(QString(keys::pendingCoupleKeyEnc)));
    EXPECT_FALSE(installed->sync->lockedJournalCipher());
    EXPECT_FALSE(installed->sync->pendingUnlock);
    EXPECT_EQ(journalTitles(*installed->store),
              (QStringList{u"2024-03-05=本地新稿"_s, u"2024-03-06=云端独有"_s, u"2024-03-07=本地独有"_s}))
        << "newer local entries and a later deletion win over the cloud's";
}

// The end of a pairing makes the device want to push its own state. With a cloud copy it has not
// been able to open, that push would destroy a journal nobody here has read.
TEST_F(JournalBackupTest, EndOfTheRoomKeepsALockedCloudCopyLockedAndUnwritten)
{
    // Sealed without a couple key, so neither the shared part nor the journal opens on this
    // device.
    const QJsonObject cloud = storeCloudCopy({.journalKey = freshKey()}, {entry(u"2024-03-05"_s, u"别人写的"_s, 100)});
    auto installed = device(freshKey());
    SyncService& sync = *installed->sync;
    // The device believes it is paired while the peer knows the account as single. The first reply
    // therefore tells it that the room has ended.
    sync.roomId = u"room-1"_s;
    sync.partnerAccountId = u"acc-2"_s;
    sync.status = CoupleStatus::bound;
    QStringList events;
    sync.onCoupleEvent = [&events](const CoupleEvent& event) { events.append(event.title); };
    installed->store->addTask(u"2024-03-05"_s, u"本地任务"_s);
    // There has to be a change waiting, or the absence of a push would prove nothing.
    ASSERT_TRUE(sync.dirty);

    (void)installed->runCycle(false);
    EXPECT_EQ(events, QStringList{u"绑定已解除"_s});
    EXPECT_EQ(sync.status, CoupleStatus::unbound);
    // The room's end asks for a push, and so does the next cycle; both must go out as pulls.
    EXPECT_FALSE(installed->sync->_pushTimer && installed->sync->_pushTimer->isActive());
    // The cycle is asked to push and reports that it did not.
    EXPECT_EQ(installed->runCycle(true), false);
    EXPECT_TRUE(sync.pendingUnlock);
    EXPECT_TRUE(sync.restoreBlocked);
    EXPECT_EQ(sync.lockedJournalCipher(), journalEnvelopeOf(cloud));
    // Compares the whole document, so that even a partial rewrite would be found.
    EXPECT_EQ(loopback.peer.cloudCopy(token), cloud);
    EXPECT_EQ(loopback.peer.pushCount(), 0);
}

// Here the person ends the pairing, and the lock is already known by then; in the test before, the
// same reply brought both the end of the room and the locked copy.
TEST_F(JournalBackupTest, UnbindingKeepsALockedCloudCopyLockedAndUnwritten)
{
    const QJsonObject cloud = storeCloudCopy({.journalKey = freshKey()}, {entry(u"2024-03-05"_s, u"别人写的"_s, 100)});
    auto installed = device(freshKey());
    SyncService& sync = *installed->sync;
    (void)installed->runCycle(false);
    // Makes sure that the lock exists before the pairing is ended, otherwise the checks below
    // would test something else.
    ASSERT_TRUE(sync.pendingUnlock);
    // Set by hand after the cycle, because the peer has no such room and a pull in between would
    // end it.
    sync.roomId = u"room-1"_s;
    sync.partnerAccountId = u"acc-2"_s;
    sync.status = CoupleStatus::bound;

    QCoro::waitFor(sync.unbind());
    EXPECT_EQ(installed->runCycle(true), false);
    EXPECT_EQ(sync.status, CoupleStatus::unbound);
    EXPECT_TRUE(sync.pendingUnlock);
    EXPECT_TRUE(sync.restoreBlocked);
    EXPECT_EQ(sync.lockedJournalCipher(), journalEnvelopeOf(cloud));
    EXPECT_EQ(loopback.peer.cloudCopy(token), cloud);
    EXPECT_EQ(loopback.peer.pushCount(), 0);
}

// Starting over is the deliberate way past a lock: the unreadable copy is replaced by the local
// state under a new key. Everything that belonged to the old key has to go with it, or the device
// would go on offering an unlock that has no counterpart in the cloud.
TEST_F(JournalBackupTest, RebuildStartsOverWithANewKeyAndForgetsTheOldCodes)
{
    storeCloudCopy({.journalKey = freshKey()}, {entry(u"2024-03-05"_s, u"打不开的"_s, 100)});
    const QString oldKey = freshKey();
    auto installed = device(oldKey);
    SyncService& sync = *installed->sync;
    // A former key is planted too, since the rebuild must drop both keys and not just the current
    // one.
    sync.journalKeyPrev = freshKey();
    sync.recoveryHash = u"old-hash"_s;
    sync.pendingUnlock = true;
    sync.restoreBlocked = true;
    // All three leftovers of a locked restore are planted, so that forgetting to clear any of them
    // fails below.
    for (QLatin1StringView key : {keys::lockedJournal, keys::pendingCoupleKeyEnc, keys::pendingCoupleLegacyEnc})
        (void)installed->prefs->setText(QString(key), u"envelope"_s);
    installed->store->addTask(u"2024-03-05"_s, u"本地任务"_s);

    EXPECT_TRUE(QCoro::waitFor(sync.rebuildCloudFromLocal()));
    EXPECT_NE(sync.journalKey, oldKey);
    // A key that merely differs from the old one could still be empty or cut short; it must decode
    // to the full 32 bytes.
    EXPECT_EQ(JournalCrypto::keyFromBase64(sync.journalKey).value().size(), 32);
    EXPECT_TRUE(sync.journalKeyPrev.isEmpty());
    EXPECT_FALSE(sync.hasRecoveryCodes()) << "the old codes do not open the new copy";
    EXPECT_FALSE(sync.pendingUnlock);
    EXPECT_FALSE(sync.restoreBlocked);
    for (QLatin1StringView key : {keys::lockedJournal, keys::pendingCoupleKeyEnc, keys::pendingCoupleLegacyEnc})
        EXPECT_FALSE(installed->prefs->contains(QString(key))) << key.data();
    // Opening the peer's copy with the new key proves that it was replaced, since the one stored
    // at the start was sealed with a key this device does not have.
    const std::optional<QJsonObject> shared
        = SnapshotCodec::openDeviceSnapshot(loopback.peer.cloudCopy(token).value(), {.journalKey = sync.journalKey});
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->value("tasks"_L1).toArray().first()["title"_L1].toString(), u"本地任务"_s);

    // Without a sign-in there is no cloud copy to write, and the rebuild has to say so by its
    // result.
    sync.token.reset();
    EXPECT_FALSE(QCoro::waitFor(sync.rebuildCloudFromLocal()));
}

// A manual backup reports a push that really happened. A lock, a due restore or a failing server
// must give false and a message for the person.
TEST_F(JournalBackupTest, ManualBackupTellsWhetherAPushTookPlace)
{
    struct Case {
        const char* name;
        std::function<void(SyncService&, TestSyncPeer&)> arrange;
        // Serves for the result and for the backup time alike, as the two must agree.
        bool pushed;
        std::optional<QString> error;
    } const cases[] = {
        {"a push", [](SyncService&, TestSyncPeer&) {}, true, std::nullopt},
        {"the server fails", [](SyncService&, TestSyncPeer& p) { p.failNext(ScriptedReply::text(503, {})); }, false,
         u"服务暂时不可用（503）"_s},
        {"the cloud copy is locked", [](SyncService& s, TestSyncPeer&) { s.pendingUnlock = true; }, false,
         u"先解锁云端备份或完成一次恢复，再试手动备份"_s},
        {"a restore is due", [](SyncService& s, TestSyncPeer&) { s.restoreBlocked = true; }, false,
         u"先解锁云端备份或完成一次恢复，再试手动备份"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto installed = device(freshKey());
        c.arrange(*installed->sync, loopback.peer);
        EXPECT_EQ(QCoro::waitFor(installed->sync->backupNow()), c.pushed);
        EXPECT_EQ(installed->sync->lastError, c.error);
        // The device is new in each case, so a time above 0 can only come from this backup.
        EXPECT_EQ(installed->sync->backupAt > 0, c.pushed) << "the backup card shows when it last happened";
    }
}

// A document whose tasks lie open and whose journal alone is sealed. The tasks are restored with
// or without the key, while the journal needs it and otherwise stays locked beside the local one.
TEST_F(JournalBackupTest, UnversionedCloudCopyIsRestoredAndItsJournalOpensOnlyWithTheKey)
{
    const QString cloudKey = freshKey();
    QTemporaryDir scratchDir;
    AppStore scratch(AttachmentFiles(scratchDir.filePath(u"docs"_s)));
    scratch.load(nullptr);
    scratch.addTask(u"2024-03-05"_s, u"旧版任务"_s);
    // Inserted directly in order to keep the old time of 100.
    scratch.mutableData().journal.insert(u"2024-03-06"_s, entry(u"2024-03-06"_s, u"旧版日记"_s, 100));
    // The plain form of the data, not passed through the codec that seals the other cloud copies
    // of these tests.
    QJsonObject document = scratch.data().toJson();
    const QString journalText
        = QString::fromUtf8(QJsonDocument(document.value("journal"_L1).toObject()).toJson(QJsonDocument::Compact));
    const QString envelope = JournalCrypto::encryptWithBase64(cloudKey, journalText).value();
    // Inserting under an existing name replaces its value, so the readable journal is gone from
    // the document before it is stored.
    document.insert(u"journal"_s, QJsonObject{{u"_encrypted"_s, envelope}});
    loopback.peer.storeSnapshot(token, u"other-device"_s, document);

    struct Case {
        const char* name;
        QString journalKey;
        QStringList journal;
        bool locked;
    } const cases[] = {
        {"with the key", cloudKey, {u"2024-03-06=旧版日记"_s}, false},
        {"without it", freshKey(), {u"2024-03-07=本地日记"_s}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto installed = device(c.journalKey);
        // Given to the locked case alone, to show that a local journal survives next to an
        // envelope that does not open.
        if (c.locked)
            installed->store->saveJournal(QDate(2024, 3, 7), u"本地日记"_s, u"内容"_s, std::nullopt);
        const RestoreOutcome outcome = QCoro::waitFor(installed->sync->restoreFromCloud());
        ASSERT_EQ(outcome.kind, RestoreOutcome::Kind::restored);
        EXPECT_FALSE(outcome.result.sharedLocked);
        // The envelope comes back exactly as it was stored, since a later unlock has to decrypt
        // this very text.
        EXPECT_EQ(outcome.result.lockedJournal, c.locked ? std::optional(envelope) : std::nullopt);
        EXPECT_EQ(installed->sync->pendingUnlock, c.locked);
        EXPECT_EQ(taskTitles(*installed->store), QStringList{u"旧版任务"_s});
        EXPECT_EQ(journalTitles(*installed->store), c.journal);
    }
}

// Both values are offered to a person who wants to unlock. A missing value, an unavailable keyring
// or a value of the wrong type has to read as absent and not as an error.
TEST_F(JournalBackupTest, StoredKeyAndEnvelopeAreReadBackAndAbsentOnError)
{
    const QString key = freshKey();
    auto signedOut = device(key);
    // Signing out empties the key in use but keeps a copy under a separate name, so signing out
    // does not cost the person the journal.
    QCoro::waitFor(signedOut->sync->logout());
    EXPECT_TRUE(signedOut->sync->journalKey.isEmpty());
    EXPECT_EQ(QCoro::waitFor(signedOut->sync->lastJournalKey()), key) << "offered to the unlock after the next sign-in";

    auto installed = device();
    EXPECT_EQ(QCoro::waitFor(installed->sync->lastJournalKey()), QString());
    installed->secrets.values.insert(QString(keys::journalKeyLast), u"last-key"_s);
    EXPECT_EQ(QCoro::waitFor(installed->sync->lastJournalKey()), u"last-key"_s);
    // The value is still stored, yet the keyring can no longer be asked; the result is the same
    // empty string as for a key that was never there.
    installed->secrets.available = false;
    EXPECT_EQ(QCoro::waitFor(installed->sync->lastJournalKey()), QString());

    EXPECT_FALSE(installed->sync->lockedJournalCipher());
    (void)installed->prefs->setText(QString(keys::lockedJournal), u"envelope"_s);
    EXPECT_EQ(installed->sync->lockedJournalCipher(), u"envelope"_s);
    (void)installed->prefs->setInteger(QString(keys::lockedJournal), 7);
    // A number under the envelope's name is not taken for an envelope, so no unlock is offered for
    // it.
    EXPECT_FALSE(installed->sync->lockedJournalCipher());
}

// A key held in memory alone would be lost at the next start, and with it the cloud copy sealed
// with it. Until codes exist from which it can be derived again, the device holds back its pushes.
TEST_F(JournalBackupTest, WithoutAKeyringNothingIsSealedWithAKeyThatWillNotSurviveUntilCodesExist)
{
    auto installed = device();
    installed->secrets.available = false;
    installed->store->addTask(u"2024-03-05"_s, u"买票"_s);
    installed->sync->_stopLoop(); // only the cycles below run

    EXPECT_EQ(installed->runCycle(true), false);
    EXPECT_FALSE(installed->sync->secretsRemembered()); // what the backup card tells the person
    EXPECT_EQ(loopback.peer.pushCount(), 0);
    // Holding back must not lose the change: it stays marked and goes out once codes exist.
    EXPECT_TRUE(installed->sync->dirty);

    // Codes let the key be derived again: from then on the backup goes out.
    const CodesOutcome made = QCoro::waitFor(generateCaught(installed->sync.get()));
    ASSERT_FALSE(made.error) << made.error->toStdString();
    // Exactly one push: the refused cycle before sent nothing, and making the codes sent the copy
    // itself.
    EXPECT_EQ(loopback.peer.pushCount(), 1);
    EXPECT_TRUE(SnapshotCodec::openDeviceSnapshot(loopback.peer.cloudCopy(token).value(),
                                                  {.journalKey = installed->sync->journalKey}));
}

// A second installation fetched the locked cloud copy at its first sync; the account's codes were
// made anew after that. Only the current codes unlock, against the current cloud copy, which the
// unlock fetches: the replaced ones, which open the held copy, are refused as such, and a wrong
// code or a server out of reach changes nothing. Out of reach, the held copy is all a key is tried
// on; the first answer of the server locks the device again, and the current codes then unlock.
TEST_F(JournalBackupTest, OnlyTheCurrentCodesUnlockADeviceThatHoldsACopyOlderThanThem)
{
    auto first = device();
    first->store->saveJournal(QDate(2024, 3, 5), u"海边"_s, u"看日落"_s, Mood::calm);
    const CodesOutcome replaced = QCoro::waitFor(generateCaught(first->sync.get()));
    ASSERT_FALSE(replaced.error);
    auto second = device();
    (void)second->runCycle(false);
    ASSERT_TRUE(second->sync->pendingUnlock);
    // Kept by the test as the old envelope, which is passed to every unlock below, even after the
    // account's copy has moved on.
    const QString held = second->sync->lockedJournalCipher().value_or(QString());
    ASSERT_FALSE(held.isEmpty());
    // Lets the first device finish its own work before it makes new codes.
    ASSERT_TRUE(settles(*first->sync));
    const CodesOutcome current = QCoro::waitFor(generateCaught(first->sync.get()));
    ASSERT_FALSE(current.error) << current.error->toStdString();
    // If both copies carried the same envelope, the replaced codes would rightly open the current
    // one and the cases below would show nothing.
    ASSERT_NE(journalEnvelopeOf(loopback.peer.cloudCopy(token).value()), held);
    ASSERT_TRUE(settles(*first->sync)); // the faults below are the unlock's
    QSignalSpy toldHeld(second->sync.get(), &SyncService::changeHeldBack);

    QStringList wrong = current.codes;
    // Changes one group and makes sure it really differs: "0000" becomes "1111", and anything else
    // becomes "0000".
    wrong[0] = wrong[0] == u"0000"_s ? u"1111"_s : u"0000"_s;
    ScriptedReply cut;
    cut.step = ScriptedReply::Step::cutBeforeReply;
    struct Refused {
        const char* name;
        QString input;
        std::optional<ScriptedReply> fault;
        UnlockOutcome outcome;
    } const refused[] = {
        {"a wrong code", wrong.join(u" "_s), std::nullopt, UnlockOutcome::wrongKey},
        {"the codes made anew since", replaced.codes.join(u" "_s), std::nullopt, UnlockOutcome::codesReplaced},
        {"the server out of reach", current.codes.join(u" "_s), cut, UnlockOutcome::cloudNotReachable},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Planned right before the unlock, so that its fetch of the cloud copy is the request that
        // gets cut.
        if (r.fault)
            loopback.peer.failNext(*r.fault);
        // The three refusals are told apart because a person has to act differently on each: check
        // the typing, look for the newer codes, or try again when online.
        EXPECT_EQ(QCoro::waitFor(second->sync->unlockCloudJournal(r.input, held)), r.outcome);
        EXPECT_TRUE(second->sync->pendingUnlock);
        EXPECT_TRUE(second->sync->journalKey.isEmpty());
        EXPECT_EQ(second->sync->lockedJournalCipher(), held) << "the held copy stays";
        EXPECT_TRUE(second->store->data().journal.isEmpty());
        EXPECT_TRUE(second->sync->recoveryHash.isEmpty());
    }

    // The unlock's fetch is cut; the pull that taking in the held journal asks for is held, so the
    // server is out of reach until the lifted lock has been seen.
    loopback.peer.holdNext(u"sync"_s);
    // Not awaited yet: the unlock is stuck in its fetch until the test releases it.
    QCoro::Task<UnlockOutcome> heldUnlock = second->sync->unlockCloudJournal(replaced.codes.join(u" "_s), held);
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
    // The held fetch ends as a lost connection, which sends the unlock back to the envelope it was
    // given. The replaced codes do open that one.
    loopback.peer.releaseHeld(cut);
    loopback.peer.holdNext(u"sync"_s);
    // An outcome of its own and not a plain success, since it was not checked against the
    // account's current copy.
    EXPECT_EQ(QCoro::waitFor(std::move(heldUnlock)), UnlockOutcome::unlockedHeldCopy);
    EXPECT_FALSE(second->sync->pendingUnlock);
    EXPECT_EQ(journalTitles(*second->store), QStringList{u"2024-03-05=海边"_s});

    // Back in reach, the account's copy is under the codes made since: locked again, what the held
    // copy gave kept.
    ASSERT_TRUE(waitUntil([&] { return loopback.peer.holding(); }));
    // Answered normally this time, so the device learns of the newer copy through an ordinary
    // pull.
    loopback.peer.releaseHeld();
    ASSERT_TRUE(settles(*second->sync));
    EXPECT_TRUE(second->sync->pendingUnlock);
    // The envelope kept from now on is the current one; the old one would accept the replaced
    // codes again.
    EXPECT_EQ(second->sync->lockedJournalCipher(), journalEnvelopeOf(loopback.peer.cloudCopy(token).value()));
    EXPECT_EQ(journalTitles(*second->store), QStringList{u"2024-03-05=海边"_s});

    // The old envelope is passed on purpose. The current codes do not open it, so success shows
    // that the fetched copy was used.
    EXPECT_EQ(QCoro::waitFor(second->sync->unlockCloudJournal(current.codes.join(u" "_s), held)),
              UnlockOutcome::unlocked);
    EXPECT_EQ(second->sync->journalKey, first->sync->journalKey);
    EXPECT_EQ(second->sync->recoveryHash, first->sync->recoveryHash);
    EXPECT_FALSE(second->sync->pendingUnlock);
    EXPECT_FALSE(second->sync->lockedJournalCipher());
    EXPECT_EQ(journalTitles(*second->store), QStringList{u"2024-03-05=海边"_s});
    // Counted since before the first refusal, so it covers both unlocks and the pull between them.
    EXPECT_EQ(toldHeld.size(), 0) << "what an unlock takes in is in the cloud already";
    EXPECT_FALSE(second->sync->syncStatusLine().contains(u"还在本机"_s))
        << second->sync->syncStatusLine().toStdString();
}

// This device holds a journal key of its own and the couple key, so the cloud copy opens here,
// yet another device of the account sealed it under the key of codes made since. Pushing its own
// copy over it does not make this device forget them: new codes made here are refused, until
// the account's cloud copy names none.
TEST_F(JournalBackupTest, CodesTheAccountMadeElsewhereKeepThisDeviceFromMakingNewOnes)
{
    const QString coupleKey = freshKey();
    storeCloudCopy({.journalKey = freshKey(), .coupleKey = coupleKey, .recoveryHash = u"their-hash"_s},
                   {entry(u"2024-03-05"_s, u"别处写的"_s, 100)}, true);
    auto installed = device(freshKey());
    installed->sync->coupleKey = coupleKey;
    // Differs from the hash in the cloud copy, which is how the device can tell that the codes
    // there are not its own.
    installed->sync->recoveryHash = u"own-hash"_s;
    installed->store->saveJournal(QDate(2024, 3, 7), u"本机的"_s, u"内容"_s, std::nullopt);
    installed->sync->_stopLoop(); // only the cycles below run

    (void)installed->runCycle(false);
    ASSERT_FALSE(installed->sync->pendingUnlock) << "the shared part opens with the couple key";
    EXPECT_TRUE(installed->sync->cloudCodesLocked);
    // Pushing is still allowed, and it replaces the copy that named the other codes. From here on
    // the device has to remember them by itself.
    ASSERT_EQ(installed->runCycle(true), true);
    (void)installed->runCycle(false);
    EXPECT_TRUE(installed->sync->cloudCodesLocked) << "its own copy says nothing of the others' codes";
    // The same refusal as for a locked copy, although neither of the two lock flags is what causes
    // it here.
    EXPECT_EQ(QCoro::waitFor(generateCaught(installed->sync.get())).error,
              u"云端备份还没解锁或恢复，处理完再更换恢复码"_s);
    EXPECT_EQ(installed->sync->recoveryHash, u"own-hash"_s);

    // The other device started over without codes.
    storeCloudCopy({.journalKey = freshKey(), .coupleKey = coupleKey}, {}, true);
    (void)installed->runCycle(false);
    // A copy from another device that names no codes ends the lock, whereas the device's own copy
    // before it did not.
    EXPECT_FALSE(installed->sync->cloudCodesLocked);
}

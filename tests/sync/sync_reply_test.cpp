// What one sync cycle's reply does to the device: the document, the room, the keys and the locks
// after a full reply, an "unchanged" one and a "woken" one, each scripted on the test peer.

#include "platform/prefs_keys.h"
#include "sync/sync_reply.h"
#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"
#include "util/clock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The loopback peer registers this token and account once, and each test device then signs in with
// the same pair.
const QString token = u"tk-1"_s;
const QString account = u"acc-1"_s;
const QString partnerId = u"p1"_s;
// Expected error text of the rows that take the cloud lock. The check loop also compares against
// it to pick the rows whose stored ciphertext is looked at, so it has to match the service's
// wording exactly.
const QString lockedCloud = u"云端备份已加密，先用恢复码解锁才能继续备份"_s;

// Thirty-two random bytes as base64, different on each call. Two calls therefore give keys that
// cannot open each other's snapshots.
QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// Seals the data under the journal key alone, then parses the sealed text back into an object,
// because a reply carries its snapshots as nested JSON and not as a string.
QJsonObject snapshotOf(const AppData& data, const QString& journalKey)
{
    const SnapshotCodec::Sealed sealed = SnapshotCodec::seal(data, {}, SnapshotKeys{.journalKey = journalKey}, false);
    return QJsonDocument::fromJson(sealed.snapshot.value()).object();
}

// Puts the service straight into a bound room without a handshake. It sets neither boundAt,
// _roomRev nor peerPubPinned, so a row that starts from here and expects a value in one of those
// got it from the reply or from its own arrange step.
void bind(ExposedSyncService& sync)
{
    sync.status = CoupleStatus::bound;
    sync.roomId = u"room-1"_s;
    sync.partnerAccountId = partnerId;
    sync.partnerName = u"小明"_s;
    sync.coupleKey = freshKey();
}

// Places the end of the code's grace 20 seconds after the moment the code would have been made.
// With an age of 25'000 the end is now - 25'000 + 20'000, five seconds in the past; an age below
// 20'000 would leave the code still valid.
void waitWithCode(ExposedSyncService& sync, qint64 codeAgeMs)
{
    sync.status = CoupleStatus::waiting;
    sync.myCode = u"123456"_s;
    sync._codeGraceUntil = Clock::current().nowMs() - codeAgeMs + 20'000;
}

// Intervals that no case outlasts: the follow-up pushes and loop ticks a reply starts stay
// pending, so only the scripted cycle reaches the peer.
SyncIntervals stillIntervals()
{
    SyncIntervals still;
    // The intervals are listed one by one, so a new member of SyncIntervals keeps its default
    // until it is added here, and a short default could let an unscripted cycle reach the peer.
    for (std::chrono::milliseconds* interval :
         {&still.pollForeground, &still.pollBoardVisible, &still.pollBackground, &still.pollUnbound, &still.pollOffline,
          &still.backoffCapForeground, &still.backoffCapBackground, &still.pushDebounce, &still.busyRetry})
        *interval = std::chrono::hours(1);
    return still;
}

// Takes the reply by value and adds the two members that tell of a live room with the partner. The
// room id is left out on purpose: a row that needs one brings its own, and the others show what
// happens without it.
QJsonObject withRoom(QJsonObject reply)
{
    reply.insert(u"roomActive"_s, true);
    reply.insert(u"partnerAccountId"_s, partnerId);
    return reply;
}

} // namespace

TEST(SyncReplyTest, EachReplyLeavesTheDocumentRoomKeysAndLocksAsItSays)
{
    LoopbackPeer loopback;
    loopback.peer.addAccount(token, account);
    const QString journalKey = freshKey();

    // Serves only as a source of document data: it is never signed in and runs no cycle, so the
    // peer hears nothing from it.
    SyncDevice other;
    other.store->addTask(u"2024-03-05"_s, u"别的设备的任务"_s);
    const AppData otherData = other.store->data();
    // Sealed with the journal key that every case's device signs in with, so the receiving side
    // can open and merge it.
    const QJsonArray otherDevice{
        QJsonObject{{u"device"_s, u"dev-b"_s}, {u"data"_s, snapshotOf(otherData, journalKey)}}};
    // The same data under a throwaway key that no device is given, which makes it a cloud copy
    // that cannot be opened.
    const QJsonObject foreignCloud = snapshotOf(otherData, freshKey());

    const KeyPairText partnerIdentity = JournalCrypto::generateIdentityKeyPair().value();
    // Plain random bytes are enough for the partner's public key here: the signature in the signed
    // row covers the decoded 32 bytes, and no row needs the matching private key.
    const QString partnerPub = JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value());

    const QStringList local{u"本机任务"_s};
    // Must stay in sorted order, since the titles read back are sorted before comparing. 别
    // (U+522B) comes before 本 (U+672C), so the other device's task is first.
    const QStringList merged{u"别的设备的任务"_s, u"本机任务"_s};
    using Arrange = std::function<void(ExposedSyncService&)>;
    // For rows that start from a signed-in device with no room.
    const Arrange unbound = [](ExposedSyncService&) {};
    // One row: how the service is prepared, the reply, whether the cycle pushes, then the state
    // expected afterwards. Rows are filled by position, so a new member without a default, or one
    // placed in the middle, shifts the values of every row.
    struct Case {
        const char* name;
        Arrange arrange;
        QJsonObject reply;
        bool push;
        CoupleStatus status;
        QStringList tasks;
        // An empty {} in a row means no room id at all, which is not the same as an empty string.
        std::optional<QString> roomId;
        // Only tells whether some key is left, not which one; the signed partner key row replaces
        // the key and still expects true.
        bool keepsCoupleKey;
        bool pendingUnlock;
        // Separate from pendingUnlock: when the lock was already pending before the cycle, the row
        // expects this to stay false and no error to be raised.
        bool restoreBlocked;
        QString lastError;
        // The mark after the cycle. It starts out false unless the row's arrange step sets it, so
        // true means either that the mark survived or that the reply caused something new to send.
        bool dirty;
        // Titles in the order they were raised, from both notification hooks together; an empty
        // list also asserts that the user was told nothing.
        QStringList events;
        qint64 roomRev;
        // The defaulted members come last so that most rows can stop at roomRev. A row that sets a
        // later one must spell out those before it, as the pending unbind row does with 0 and {}
        // ahead of its false.
        qint64 boundAt = 0;
        QString peerPubPinned = {};
        bool stampsSyncTime = true;
    };
    const Case cases[] = {
        {"full reply to a push clears the mark",
         [](ExposedSyncService& s) { s.dirty = true; },
         {{u"roomActive"_s, true}, {u"roomRev"_s, 7}},
         true,
         CoupleStatus::unbound,
         local,
         {},
         false,
         false,
         false,
         {},
         false,
         {},
         7},
        {"another device's edits are merged and marked to go out",
         unbound,
         {{u"roomActive"_s, true}, {u"roomRev"_s, 7}, {u"deviceSnapshots"_s, otherDevice}},
         true,
         CoupleStatus::unbound,
         merged,
         {},
         false,
         false,
         false,
         {},
         true,
         {},
         7},
        {"a reply with text the fast reader refuses is merged all the same",
         unbound,
         {{u"roomActive"_s, true},
          {u"roomRev"_s, 7},
          {u"deviceSnapshots"_s, otherDevice},
          {u"partnerName"_s, u"x"_s + QChar(char16_t(0xdc00))}},
         true,
         CoupleStatus::unbound,
         merged,
         {},
         false,
         false,
         false,
         {},
         true,
         {},
         7},
        {"cloud copy no key opens locks pushes",
         unbound,
         {{u"roomActive"_s, false}, {u"serverSnapshot"_s, foreignCloud}},
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         true,
         true,
         lockedCloud,
         false,
         {},
         0},
        {"the lock is not taken twice",
         [](ExposedSyncService& s) { s.pendingUnlock = true; },
         {{u"roomActive"_s, false}, {u"serverSnapshot"_s, foreignCloud}},
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         true,
         false,
         {},
         false,
         {},
         0},
        {"a room that ended unbinds and keeps the lock",
         bind,
         {{u"roomActive"_s, false}, {u"serverSnapshot"_s, foreignCloud}},
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         true,
         true,
         lockedCloud,
         true,
         {u"绑定已解除"_s},
         0},
        {"an expired bind code ends the wait",
         [](ExposedSyncService& s) { waitWithCode(s, 25'000); },
         {{u"roomActive"_s, false}},
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         false,
         false,
         {},
         false,
         {u"绑定码已失效"_s},
         0},
        {"a named partner completes the binding",
         [](ExposedSyncService& s) { waitWithCode(s, 25'000); },
         withRoom({{u"partnerName"_s, u"小红"_s}, {u"roomRev"_s, 2}}),
         false,
         CoupleStatus::bound,
         local,
         {},
         false,
         false,
         false,
         {},
         true,
         {u"绑定成功"_s},
         2},
        {"a pending unbind applies nothing else",
         [](ExposedSyncService& s) { s.unbindPending = true; },
         withRoom({{u"roomId"_s, u"room-2"_s}, {u"roomRev"_s, 5}, {u"boundAt"_s, 9000}}),
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         false,
         false,
         {},
         false,
         {},
         0,
         0,
         {},
         false},
        {"a room seen again re-connects",
         unbound,
         withRoom({{u"roomId"_s, u"room-2"_s}, {u"roomRev"_s, 5}}),
         false,
         CoupleStatus::bound,
         local,
         u"room-2"_s,
         false,
         false,
         false,
         {},
         true,
         {u"已恢复情侣绑定"_s},
         5},
        {"a partner key without a valid signature is not pinned",
         bind,
         withRoom({{u"partnerPubKey"_s, partnerPub},
                   {u"partnerIdentityPub"_s, partnerIdentity.publicKey},
                   {u"partnerPubKeySig"_s, JournalCrypto::keyToBase64(QByteArray(64, '\x01'))}}),
         false,
         CoupleStatus::bound,
         local,
         u"room-1"_s,
         true,
         false,
         false,
         u"TA 的公钥验签失败，已暂停更新共享密钥"_s,
         false,
         {u"配对安全码对不上"_s},
         0},
        {"a signed partner key is pinned",
         bind,
         withRoom(
             {{u"partnerPubKey"_s, partnerPub},
              {u"partnerIdentityPub"_s, partnerIdentity.publicKey},
              {u"partnerPubKeySig"_s, JournalCrypto::signWithIdentity(partnerIdentity.privateKey,
                                                                      JournalCrypto::keyFromBase64(partnerPub).value())
                                          .value()}}),
         false,
         // The verified key upgrades the couple key, so the shared part is sealed again.
         CoupleStatus::bound,
         local,
         u"room-1"_s,
         true,
         false,
         false,
         {},
         true,
         {},
         0,
         0,
         partnerPub},
        {"room values only move forward",
         [](ExposedSyncService& s) {
             bind(s);
             // Later than the 3000 in the reply, so the stored 5000 has to survive, while the
             // revision in the same reply is newer and is taken as 9.
             s.boundAt = 5000;
         },
         withRoom({{u"boundAt"_s, 3000}, {u"roomRev"_s, 9}}),
         false,
         CoupleStatus::bound,
         local,
         u"room-1"_s,
         true,
         false,
         false,
         {},
         false,
         {},
         9,
         5000},
        {"unchanged keeps the push mark",
         [](ExposedSyncService& s) {
             s.lastError = u"旧错误"_s;
             // This row pushes too, yet the mark must stay, unlike the full reply in the first
             // row, which clears it. The old error is expected to go.
             s.dirty = true;
         },
         {{u"unchanged"_s, true}, {u"roomRev"_s, 4}, {u"roomActive"_s, true}},
         true,
         CoupleStatus::unbound,
         local,
         {},
         false,
         false,
         false,
         {},
         true,
         {},
         4},
        {"unchanged with the room gone unbinds",
         bind,
         {{u"unchanged"_s, true}, {u"roomActive"_s, false}},
         false,
         CoupleStatus::unbound,
         local,
         {},
         false,
         false,
         false,
         {},
         false,
         {u"绑定已解除"_s},
         0,
         0,
         {},
         false},
        {"woken touches nothing but the time and the error",
         [](ExposedSyncService& s) {
             bind(s);
             s.lastError = u"旧错误"_s;
             s.dirty = true;
             // The reply carries no revision, so 3 must still be there afterwards; a reset to 0 on
             // a missing member would show up here.
             s._roomRev = 3;
         },
         {{u"woken"_s, true}},
         false,
         CoupleStatus::bound,
         local,
         u"room-1"_s,
         true,
         false,
         false,
         {},
         true,
         {},
         3},
    };
    for (const Case& c : cases) {
        // A new device per row keeps state from leaking between rows; only the loopback peer is
        // shared.
        SyncDevice device;
        device.sync->intervals = stillIntervals();
        device.signIn(token, account, journalKey, false);
        device.store->addTask(u"2024-03-05"_s, u"本机任务"_s);
        // Drops whatever mark the setup above left, so the dirty check speaks of the cycle alone.
        // It has to come before arrange, because some rows set the mark themselves.
        device.sync->dirty = false;
        c.arrange(*device.sync);
        // What the user is told: the events handed to the wiring and the key warnings, which go
        // straight to the system notifications.
        QStringList events;
        device.sync->onCoupleEvent = [&](const CoupleEvent& event) { events.append(event.title); };
        device.sync->showCoupleNotification
            = [&](const CoupleEvent& event, const QString&) { events.append(event.title); };
        // Queues the row's reply for the coming cycle, so it has to be in place before runCycle.
        // Although the call is named for failures, what it hands back here is an ordinary result.
        loopback.peer.failNext(ScriptedReply::result(c.reply));

        (void)device.runCycle(c.push, {.forceShort = true});
        const ExposedSyncService& sync = *device.sync;
        QStringList tasks;
        for (const PlanTask& task : device.store->data().tasks)
            tasks.append(task.title);
        tasks.sort();
        EXPECT_EQ(sync.status, c.status) << c.name;
        EXPECT_EQ(tasks, c.tasks) << c.name;
        EXPECT_EQ(sync.roomId, c.roomId) << c.name;
        EXPECT_EQ(!sync.coupleKey.isEmpty(), c.keepsCoupleKey) << c.name;
        EXPECT_EQ(sync.pendingUnlock, c.pendingUnlock) << c.name;
        EXPECT_EQ(sync.restoreBlocked, c.restoreBlocked) << c.name;
        // No error and an empty error count as the same, which lets rows write {} for none.
        EXPECT_EQ(sync.lastError.value_or(QString()), c.lastError) << c.name;
        EXPECT_EQ(sync.dirty, c.dirty) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(sync._roomRev, c.roomRev) << c.name;
        EXPECT_EQ(sync.boundAt, c.boundAt) << c.name;
        EXPECT_EQ(sync.peerPubPinned, c.peerPubPinned) << c.name;
        // Checks only that a time was stamped, since the exact value depends on the clock.
        EXPECT_EQ(sync.lastSyncAt > 0, c.stampsSyncTime) << c.name;
        // Where the lock was newly taken, the journal ciphertext from the reply must be kept in
        // the prefs unchanged, so that a later unlock still has something to open.
        if (c.lastError == lockedCloud) {
            EXPECT_EQ(device.prefs->text(QString(prefsKeys::lockedJournal)).valueOr(QString()),
                      foreignCloud.value("priv"_L1)["journal"_L1]["_encrypted"_L1].toString())
                << c.name;
        }
        // The peer outlives the row, so a scripted reply that was not used up would otherwise
        // answer the next row's cycle.
        loopback.peer.clearFaults();
    }
}

// A reply's members read from the tape are what QJsonDocument reads from the same text, and a
// text the tape refuses loses nothing but the snapshots it cannot hold.
TEST(SyncReplyTest, ReadsEveryMemberAsQJsonDocumentDoes)
{
    struct Case {
        const char* name;
        QByteArray result;
        // Whether the tape accepts the text; for a refused one only the QJsonDocument path is
        // compared.
        bool tapeReads;
    };
    // The texts aim at spots where two readers easily differ. In the first, partnerName appears
    // twice and the later one must win, and 9007199254740993 is 2^53 + 1, which a double would
    // round to an even neighbour. In the last, 9223372036854775808 is one past the largest signed
    // 64-bit integer, while -9223372036854775808 still fits.
    const Case cases[] = {
        {"snapshots and room values",
         R"({"partnerName":"旧名","roomActive":true,"roomRev":9007199254740993,"anniversary":-0.5,
             "serverSnapshot":{"data":{"v":2,"shared":"QUJD","shared_enc":true}},
             "deviceSnapshots":[{"device":"dev-b","data":{"v":2,"priv":{"journal":{"_encrypted":"RA=="}}}}],
             "messages":[{"id":"m","text":"a\nb","at":1.5e12}],"memberInfo":{"p1":{"email":null}},
             "partnerName":"小红"})",
         true},
        {"a lone surrogate in a message", R"({"messages":[{"text":"x\udc00"}],"deviceSnapshots":[{"data":{"v":2}}]})",
         false},
        {"no snapshots at all", R"({"unchanged":true,"roomRev":3})", true},
        {"integers beyond 64 bits beside the largest double, and negative zero",
         R"({"roomRev":18446744073709551616,"b":123456789012345678901234567890,"a":-123456789012345678901234567890,
             "c":9223372036854775808,"d":[-0,0.0,-9223372036854775808],"e":1.7976931348623157e308})",
         true},
    };
    for (const Case& c : cases) {
        const QJsonObject expected = QJsonDocument::fromJson(c.result).object();
        // A text that QJsonDocument cannot parse gives an empty object, and comparing against that
        // would prove nothing about the row.
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        // The two snapshot members are taken out because fields() is expected to leave them out;
        // they are compared through their own accessors below.
        QJsonObject expectedFields = expected;
        expectedFields.remove(u"serverSnapshot"_s);
        expectedFields.remove(u"deviceSnapshots"_s);
        // Both ways of building a reply go through the same checks, and path is added to the
        // message to tell which one failed.
        auto check = [&](const SyncReply& reply, const char* path) {
            EXPECT_TRUE(reply.isObject()) << c.name << path;
            EXPECT_EQ(reply.fields(), expectedFields) << c.name << path;
            // A missing member reads as undefined, which differs from null, so for the row without
            // snapshots the reply must give undefined as well.
            EXPECT_EQ(reply.serverSnapshot().toJsonValue(), expected.value("serverSnapshot"_L1)) << c.name << path;
            EXPECT_EQ(reply.deviceSnapshots().toJsonValue(), expected.value("deviceSnapshots"_L1)) << c.name << path;
        };
        check(SyncReply::fromJson(expected), " (as QJsonDocument read it)");
        std::optional<JsonTape> tape = JsonTape::parse(c.result);
        // Checked in both directions: a tape that starts to accept the lone surrogate fails here
        // just like one that refuses a good text.
        ASSERT_EQ(tape.has_value(), c.tapeReads) << c.name;
        if (tape) {
            // The tape is moved to its final shared place first and the root is taken from there,
            // not from the local optional that has been moved from.
            auto shared = std::make_shared<const JsonTape>(std::move(*tape));
            check(SyncReply::fromTape(shared, shared->root()), " (from the tape)");
        }
    }
}

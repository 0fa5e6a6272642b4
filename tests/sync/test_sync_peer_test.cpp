// The test peer itself: the engine's tests rely on it answering as the server does.

#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"
#include "sync/gzip.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs one sync request and turns a refusal into a plain string such as "failed: 连接超时", so a test
// can await it without handling exceptions. The parameters come by value because the coroutine
// frame must own them while the request is under way.
QCoro::Task<QJsonValue> attempt(SyncParams params)
{
    try {
        QJsonValue result = co_await SyncApi::post(u"sync"_s, std::move(params));
        co_return result;
    } catch (const SyncException& failure) {
        co_return QJsonValue(u"failed: "_s + failure.message());
    }
}

// Sends a sync request and blocks until it is answered, with the pairs in extra appended after
// token, device and since. An answer that is not an object, which includes the string attempt()
// makes of a refusal, comes back under "failure", so callers can use value() on the result in
// either case.
QJsonObject sync(const QString& device, qint64 since, SyncParams extra = {})
{
    SyncParams params{{u"token"_s, u"tk"_s}, {u"device"_s, device}, {u"since"_s, since}};
    params.append(extra);
    const QJsonValue reply = QCoro::waitFor(attempt(params));
    return reply.isObject() ? reply.toObject() : QJsonObject{{u"failure"_s, reply}};
}

class TestSyncPeerTest : public ::testing::Test {
protected:
    // Registers the token that sync() puts in its requests; a test that needs a second account
    // adds it itself.
    TestSyncPeerTest() { loopback.peer.addAccount(u"tk"_s, u"acc-1"_s); }

    TestSyncPeer& peer() { return loopback.peer; }

    // gtest builds a new fixture for each test, so a test starts with a new peer and none of the
    // pushes of the test before.
    LoopbackPeer loopback;
};

} // namespace

TEST_F(TestSyncPeerTest, KeepsEachDevicesSnapshotAndShowsTheOthersToEachDevice)
{
    const QJsonObject a{{u"v"_s, 2}, {u"from"_s, u"a"_s}};
    const QJsonObject b{{u"v"_s, 2}, {u"from"_s, u"b"_s}};
    // Device b pushes compressed text where device a pushed a plain object, so one exchange covers
    // both forms of a snapshot.
    const QByteArray bText = QJsonDocument(b).toJson(QJsonDocument::Compact);
    sync(u"dev-a"_s, 0, {{u"snapshot"_s, a}});
    const QJsonObject reply
        = sync(u"dev-b"_s, 0, {{u"snapshotGz"_s, QString::fromLatin1(gzipCompress(bText).toBase64())}});

    EXPECT_EQ(peer().snapshotOf(u"tk"_s, u"dev-a"_s), a);
    EXPECT_EQ(peer().snapshotOf(u"tk"_s, u"dev-b"_s), b);
    // The cloud copy is whatever was pushed last, whichever device sent it; the snapshots kept for
    // each device are separate from it.
    EXPECT_EQ(peer().cloudCopy(u"tk"_s), b);
    // Each push raises the revision by one: device a made it 1 and device b made it 2, which b
    // already sees in the reply to its own push.
    EXPECT_EQ(reply.value("roomRev"_L1).toInteger(), 2);
    EXPECT_EQ(reply.value("serverSnapshot"_L1).toObject(), b);
    const QJsonArray others = reply.value("deviceSnapshots"_L1).toArray();
    // The asking device is left out of this list, so b finds only a's snapshot there although the
    // peer holds both.
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others.first()["device"_L1].toString(), u"dev-a"_s);
    EXPECT_EQ(others.first()["data"_L1].toObject(), a);
}

// A device may write its snapshot in any layout; the replies must stay one JSON text all the same.
TEST_F(TestSyncPeerTest, HandsOnASnapshotWrittenInAnyLayoutAsTheObjectItHolds)
{
    // QJsonObject compares by members and not by their order in the text, so this one object is
    // the expected value for all three layouts.
    const QJsonObject held{{u"from"_s, u"a"_s}, {u"v"_s, 2}};
    const QByteArray layouts[] = {
        R"({"v":2,"from":"a"})",
        " {\"v\": 2, \"from\": \"a\"}\n",
        "\xEF\xBB\xBF{\"v\":2,\"from\":\"a\"}",
    };
    for (const QByteArray& text : layouts) {
        SCOPED_TRACE(text.toStdString());
        // Each round pushes as the same device, so its snapshot is replaced and the reads below
        // can only meet the layout of this round.
        const QJsonObject pushed
            = sync(u"dev-a"_s, 0, {{u"snapshotGz"_s, QString::fromLatin1(gzipCompress(text).toBase64())}});
        EXPECT_FALSE(pushed.contains("failure"_L1)) << pushed.value("failure"_L1).toString().toStdString();
        // The second device never pushes and always asks from cursor 0, which lies behind the
        // revision, so it gets a full reply holding what the first device wrote.
        const QJsonObject reply = sync(u"dev-b"_s, 0);
        EXPECT_EQ(reply.value("serverSnapshot"_L1).toObject(), held);
        EXPECT_EQ(reply.value("deviceSnapshots"_L1).toArray().first()["data"_L1].toObject(), held);
        EXPECT_EQ(peer().snapshotOf(u"tk"_s, u"dev-a"_s), held);
    }
}

// A cursor equal to the revision gives the short answer, unless the request itself carries a push,
// since that moves the revision on.
TEST_F(TestSyncPeerTest, AnswersUnchangedOnlyWhenNothingHappenedSinceTheCursor)
{
    struct Case {
        const char* name;
        qint64 since;
        bool push;
        QString answer;
    };
    const Case cases[] = {
        {"cursor behind", 0, false, u"full"_s},
        {"cursor current", 1, false, u"unchanged"_s},
        {"push at the current cursor", 1, true, u"full"_s},
    };
    // This push brings the revision to 1, the value the cases count from. Only the last case
    // pushes, so the revision is still 1 when the second one asks with cursor 1.
    sync(u"dev-a"_s, 0, {{u"snapshot"_s, QJsonObject{{u"v"_s, 2}}}});
    for (const Case& c : cases) {
        const qint64 before = peer().answers().size();
        SyncParams extra;
        if (c.push)
            extra.append({u"snapshot"_s, QJsonObject{{u"v"_s, 2}}});
        const QJsonObject reply = sync(u"dev-b"_s, c.since, extra);
        // Exactly one more answer must be logged before last() is read, or the check below could
        // look at the answer to an earlier request.
        ASSERT_EQ(peer().answers().size(), before + 1) << c.name;
        EXPECT_EQ(peer().answers().last(), c.answer) << c.name;
        // A full reply has no need to carry the member: a missing value reads as false through
        // toBool().
        EXPECT_EQ(reply.value("unchanged"_L1).toBool(), c.answer == u"unchanged"_s) << c.name;
    }
}

TEST_F(TestSyncPeerTest, HoldsALongPollUntilAnotherDevicePushesOrTheHoldEnds)
{
    // The request asks for a wait of 20, but the peer's own hold decides how long it really waits,
    // which keeps this half of the test short.
    peer().setPollHold(200ms);
    // Nothing has been pushed yet, so cursor 0 is current and the poll has nothing to report until
    // the hold runs out.
    EXPECT_EQ(sync(u"dev-a"_s, 0, {{u"wait"_s, 20}}).value("unchanged"_L1), QJsonValue(true));
    EXPECT_EQ(peer().answers(), QStringList{u"unchanged"_s});

    peer().setPollHold(10s);
    // A QCoro task starts as soon as it is called, so the poll is already under way when the timer
    // is set. The 10 s hold far outlasts the 50 ms before the push, so it is the push that ends
    // the poll.
    auto held = attempt({{u"token"_s, u"tk"_s}, {u"device"_s, u"dev-a"_s}, {u"since"_s, 0}, {u"wait"_s, 20}});
    // The push of the same device does not wake its own poll; another device's does.
    QTimer::singleShot(50ms, [&] {
        (void)attempt({{u"token"_s, u"tk"_s},
                       {u"device"_s, u"dev-b"_s},
                       {u"since"_s, 0},
                       {u"snapshot"_s, QJsonObject{{u"v"_s, 2}}}});
    });
    // The answer is compared as a whole: a woken poll says only that something changed and carries
    // no snapshot or revision.
    const QJsonObject woken{{u"woken"_s, true}};
    // Waiting here runs the event loop, and without that neither the timer nor the push it starts
    // would get a turn.
    EXPECT_EQ(QCoro::waitFor(std::move(held)).toObject(), woken);
    EXPECT_EQ(peer().heldPolls(), 0);
}

TEST_F(TestSyncPeerTest, ScriptedFaultsStrikeBeforeOrAfterTheRequestTakesEffect)
{
    struct Case {
        const char* name;
        TestSyncPeer::FaultTiming timing;
        int pushesStored;
    };
    const Case cases[] = {
        {"instead", TestSyncPeer::FaultTiming::instead, 0},
        {"after taking effect", TestSyncPeer::FaultTiming::afterTakingEffect, 1},
    };
    for (const Case& c : cases) {
        // The count runs on over both cases, so each case checks only how much it grew.
        const int before = peer().pushCount();
        // A stall rather than a cut: the client may resend a request whose connection was cut.
        ScriptedReply stall;
        stall.step = ScriptedReply::Step::stallBeforeReply;
        peer().failNext(stall, c.timing);
        // Long enough for a loaded machine to deliver the request before the stall ends it.
        SyncApi::setLimits({.request = 1500ms});
        const QJsonObject reply = sync(u"dev-a"_s, 0, {{u"snapshot"_s, QJsonObject{{u"v"_s, 2}}}});
        // The client sees the same timeout in both cases and cannot tell whether its push was
        // stored; only the peer's count below tells the two timings apart.
        EXPECT_EQ(reply.value("failure"_L1).toString(), u"failed: 连接超时"_s) << c.name;
        EXPECT_EQ(peer().pushCount() - before, c.pushesStored) << c.name;
    }
}

TEST_F(TestSyncPeerTest, KeepsOnlyTheMembersTheProtocolNamesUnlessAskedToKeepThemAsSent)
{
    peer().addAccount(u"tk-2"_s, u"acc-2"_s);
    peer().bindRoom(u"tk"_s, u"小林"_s, u"tk-2"_s, u"小雨"_s, u"room-1"_s);
    // Tells only whether the action succeeded. The inner coroutine takes its arguments by value
    // and captures nothing, so its frame owns them across the suspension.
    const auto post = [](const QString& action, SyncParams params) {
        return QCoro::waitFor([](QString action, SyncParams params) -> QCoro::Task<bool> {
            try {
                (void)co_await SyncApi::post(action, std::move(params));
                co_return true;
            } catch (const SyncException&) {
                co_return false;
            }
        }(action, std::move(params)));
    };
    struct Case {
        const char* name;
        TestSyncPeer::RequestMembers members;
        QStringList messageMembers;
        QStringList commentMembers;
    };
    // The requests below do not send all of these: the peer itself adds byAccountId, createdAt, id
    // and kind to a message, and byAccountId, createdAt and id to a comment.
    const QStringList protocolMessage{u"byAccountId"_s, u"createdAt"_s, u"enc"_s, u"id"_s,
                                      u"kind"_s,        u"replyTo"_s,   u"text"_s};
    const QStringList protocolComment{
        u"byAccountId"_s, u"createdAt"_s,  u"displayTitle"_s,         u"emoji"_s, u"enc"_s, u"id"_s, u"kind"_s,
        u"targetId"_s,    u"targetKind"_s, u"targetOwnerAccountId"_s, u"text"_s};
    // The token is in neither list, so even a record kept as sent does not hold it; the one
    // difference between the cases is the unknown member "extra".
    const Case cases[] = {
        {"as the protocol names them", TestSyncPeer::RequestMembers::protocol, protocolMessage, protocolComment},
        {"as sent", TestSyncPeer::RequestMembers::asSent, protocolMessage + QStringList{u"extra"_s},
         protocolComment + QStringList{u"extra"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer().setRequestMembers(c.members);
        ASSERT_TRUE(post(u"sendMessage"_s, {{u"token"_s, u"tk"_s},
                                            {u"text"_s, u"envelope"_s},
                                            {u"enc"_s, true},
                                            {u"replyTo"_s, u"1"_s},
                                            {u"extra"_s, 1}}));
        ASSERT_TRUE(post(u"addComment"_s, {{u"token"_s, u"tk"_s},
                                           {u"targetOwnerAccountId"_s, u"acc-2"_s},
                                           {u"targetId"_s, u"t1"_s},
                                           {u"targetKind"_s, u"task"_s},
                                           {u"kind"_s, u"emoji"_s},
                                           {u"emoji"_s, u"👍"_s},
                                           {u"enc"_s, true},
                                           {u"text"_s, QString()},
                                           {u"displayTitle"_s, u"title"_s},
                                           {u"extra"_s, 1}}));

        // Both rooms lists grow with each case. The newest message is read from the end and the
        // newest comment from the front, so the second case must find its own records there and
        // not those of the first.
        QStringList messageMembers = peer().messagesOf(u"room-1"_s).constLast().keys();
        QStringList commentMembers = peer().commentsOf(u"room-1"_s).constFirst().keys();
        QStringList expectedMessage = c.messageMembers;
        QStringList expectedComment = c.commentMembers;
        // The expected lists need sorting too, because "extra" was appended at their end. They are
        // copies, so the constant cases stay as they are.
        for (QStringList* members : {&messageMembers, &commentMembers, &expectedMessage, &expectedComment})
            members->sort();
        EXPECT_EQ(messageMembers, expectedMessage);
        EXPECT_EQ(commentMembers, expectedComment);
    }
}

TEST_F(TestSyncPeerTest, RefusesANewBindCodeWhileTheAccountIsInARoom)
{
    peer().addAccount(u"tk-2"_s, u"acc-2"_s);
    // Gives either the server's refusal or "code " with the first two characters of the code, so
    // the comparison does not depend on the rest of it.
    const auto createRoom = [] {
        return QCoro::waitFor([]() -> QCoro::Task<QString> {
            try {
                SyncParams params{{u"token"_s, u"tk"_s}};
                const QJsonValue result = co_await SyncApi::post(u"createRoom"_s, std::move(params));
                co_return u"code "_s + result.toObject().value("code"_L1).toString().left(2);
            } catch (const SyncException& failure) {
                co_return failure.message();
            }
        }());
    };
    const QString refusal = u"请先解除当前绑定，再生成新的绑定码"_s;
    struct Case {
        const char* name;
        std::function<void()> stage;
        QString answer;
    };
    // The cases build on each other and must keep this order. Ending the bound room lets the
    // second createRoom() succeed, and that leaves the account waiting in the room of its new
    // code, which is the state the third case is refused in.
    const Case cases[] = {
        {"bound in a room the test made",
         [&] { peer().bindRoom(u"tk"_s, u"小林"_s, u"tk-2"_s, u"小雨"_s, u"room-1"_s); }, refusal},
        {"that room ended",
         [&] {
             peer().setRoom(u"tk"_s, {{u"roomActive"_s, false}});
         },
         u"code BD"_s},
        {"waiting in the room of its code", [&] { peer().setRoom(u"tk"_s, {}); }, refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stage();
        EXPECT_EQ(createRoom(), c.answer);
    }
}

TEST_F(TestSyncPeerTest, RefusesSnapshotsThatAreTooLargeOrUnreadable)
{
    // The padding of the first case is 200 characters, which alone takes it past this limit; the
    // other cases are small enough to fail for their content instead.
    peer().setMaxSnapshotBytes(100);
    struct Case {
        const char* name;
        SyncParams push;
        QString failure;
    };
    const Case cases[] = {
        {"too large",
         {{u"snapshot"_s, QJsonObject{{u"pad"_s, QString(200, u'x')}}}},
         u"failed: 同步内容过大，请精简后再试"_s},
        {"broken gzip", {{u"snapshotGz"_s, u"AAAA"_s}}, u"failed: 快照格式错误"_s},
        {"gzip of an array",
         {{u"snapshotGz"_s, QString::fromLatin1(gzipCompress("[1,2]").toBase64())}},
         u"failed: 快照格式错误"_s},
        {"gzip of two objects",
         {{u"snapshotGz"_s, QString::fromLatin1(gzipCompress("{}{}").toBase64())}},
         u"failed: 快照格式错误"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync(u"dev-a"_s, 0, c.push).value("failure"_L1).toString(), c.failure) << c.name;
    // A refused push must not be counted, so the peer has to check a snapshot before it stores it.
    EXPECT_EQ(peer().pushCount(), 0);
}

TEST_F(TestSyncPeerTest, AHeldAnswerLeavesOnlyOnReleaseAfterTheRequestTookEffect)
{
    struct Case {
        const char* name;
        std::optional<ScriptedReply> replacement;
        bool answeredInFull;
    };
    const Case cases[] = {
        {"its own answer", std::nullopt, true},
        {"another answer in its place", ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"参数错误"_s}}),
         false},
    };
    // Counts over both cases, as the peer does, since a push is stored in each of them.
    int pushes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds one answer only; the sync at the end of the round goes through without another
        // release.
        peer().holdNext(u"sync"_s);
        const SyncParams push{{u"token"_s, u"tk"_s},
                              {u"device"_s, u"dev-a"_s},
                              {u"since"_s, 0},
                              {u"snapshot"_s, QJsonObject{{u"v"_s, 2}}}};
        QCoro::Task<QJsonValue> pending = attempt(push);
        // Turns the event loop until the peer has taken the request in, so the stored push can be
        // checked while the client still waits.
        ASSERT_TRUE(waitUntil([&] { return peer().holding(); }));
        EXPECT_EQ(peer().pushCount(), ++pushes) << "the push is stored while its answer waits";
        EXPECT_FALSE(pending.isReady());

        peer().releaseHeld(c.replacement);
        const QJsonValue answer = QCoro::waitFor(std::move(pending));
        EXPECT_FALSE(peer().holding());
        // The replacement has ok set to false, so the client throws and attempt() returns a
        // string. Its toObject() is empty and therefore has no roomRev.
        EXPECT_EQ(answer.toObject().contains("roomRev"_L1), c.answeredInFull) << answer.toString().toStdString();
        EXPECT_TRUE(sync(u"dev-b"_s, 0).contains("roomRev"_L1)) << "later requests go unheld";
    }
}

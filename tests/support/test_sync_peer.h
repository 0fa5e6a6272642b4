#pragma once

#include "support/spliced_json.h"
#include "support/test_sync_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <optional>

namespace veyra::test {

// The "sync" action of the server, played on a TestSyncServer for the engine's tests.
//
// Each account keeps the last snapshot of each of its devices and its cloud copy (the snapshot
// pushed last by any device), and a revision that every push and every room change raises; a
// request whose "since" equals it has nothing new. Replies:
// - a push, or a request that has something new: the full state, with the other devices'
//   snapshots and the room's values;
// - nothing new and "wait" asked: the request is held until another device of the account pushes
//   ({"woken":true}) or the hold ends ({"unchanged":true,…});
// - nothing new otherwise: {"unchanged":true,"roomRev":…,"roomActive":…}.
// Faults are scripted per request: a fault either replaces the answer outright, or the request
// takes effect first and only its answer is lost. Other actions get status 404.
class TestSyncPeer : public QObject {
    Q_OBJECT
public:
    // When a scripted fault strikes.
    enum class FaultTiming {
        instead,           // the request never takes effect
        afterTakingEffect, // the push is stored and other devices woken; the answer is replaced
    };

    // What the peer takes in of a request.
    enum class RequestMembers {
        // Only the members the protocol names for the action, as any server of it: whatever else
        // a device sends is dropped on the way and never comes back.
        protocol,
        // Every member as sent, for the tests of protections that only a server keeping the
        // devices' own members can carry.
        asSent,
    };

    explicit TestSyncPeer(TestSyncServer& server);
    ~TestSyncPeer() override;

    void setRequestMembers(RequestMembers members) { _requestMembers = members; }

    // Requests with this token act for the account.
    void addAccount(const QString& token, const QString& accountId);
    // How long a long poll is held at most (the real server holds 20 s).
    void setPollHold(std::chrono::milliseconds hold) { _pollHold = hold; }
    // Pushes whose snapshot is larger than this (its JSON text, or the unpacked "snapshotGz") are
    // refused as too large.
    void setMaxSnapshotBytes(qint64 bytes) { _maxSnapshotBytes = bytes; }
    // Values every full reply of the account carries ("roomActive", "partnerAccountId", …);
    // a change raises the account's revision and wakes its held polls.
    void setRoom(const QString& token, const QJsonObject& room);
    // Full replies leave only after this pause, so a test can act while a cycle is under way.
    void setFullReplyDelay(std::chrono::milliseconds delay) { _fullReplyDelay = delay; }
    // Plays a hostile server: every full reply passes through the rewriter on its way to the
    // account (its id given), which may change, replay or withhold any of it. Setting one raises
    // every account's revision, so the next cycle of each gets a rewritten reply.
    using ReplyRewriter = std::function<void(const QString& accountId, QJsonObject& reply)>;
    void setReplyRewriter(ReplyRewriter rewriter);
    // The next "sync" requests get these faults, in order.
    void failNext(ScriptedReply fault, FaultTiming timing = FaultTiming::instead);
    // Drops the faults not yet used.
    void clearFaults() { _faults.clear(); }

    // The next request of the action (any action, "sync" included) takes effect as usual, but
    // its answer is held back until releaseHeld, so a test can act while the engine waits.
    void holdNext(const QString& action) { _holdAction = action; }
    // The same for the next sync of the account (any of its session tokens) that pushes a
    // snapshot: polls, and whatever other accounts send meanwhile, are served as usual.
    void holdNextPushOf(const QString& token)
    {
        _holdAction = QStringLiteral("sync");
        _holdPushOf = primaryToken(token);
    }
    // The held answer is ready to be released.
    [[nodiscard]] bool holding() const { return _heldAnswer.has_value(); }
    // Sends the held answer, or the given reply in its place.
    void releaseHeld(const std::optional<ScriptedReply>& reply = std::nullopt);

    // ---- Accounts and rooms (the actions of sign-up, sign-in, profile and pairing)
    //
    // "createRoom" refuses with "请先解除当前绑定，再生成新的绑定码" while the account is in an active
    // room: one of a bind code, waiting or bound, or the one bindRoom or setRoom put it in.

    // The last verification code mailed to the address by "requestCode"; empty when none.
    [[nodiscard]] QString mailedCode(const QString& username) const { return _mailedCodes.value(username); }
    // Told every code "requestCode" mails, as a mail server would deliver it.
    using CodeMailer = std::function<void(const QString& username, const QString& code)>;
    void setCodeMailer(CodeMailer mailer) { _codeMailer = std::move(mailer); }
    // The account id behind a session token; empty for an unknown token.
    [[nodiscard]] QString accountOf(const QString& token) const;
    // The display name and avatar data URL the account last sent.
    [[nodiscard]] QString nameOf(const QString& accountId) const { return _members.value(accountId).name; }
    [[nodiscard]] QString avatarOf(const QString& accountId) const { return _members.value(accountId).avatar; }
    // The identity and couple public keys the account's devices last named, as the partner gets them.
    [[nodiscard]] QString identityPubOf(const QString& accountId) const
    {
        return _members.value(accountId).identityPub;
    }
    [[nodiscard]] QString pubKeyOf(const QString& accountId) const { return _members.value(accountId).pubKey; }
    // The bind code of the account's waiting room; empty when none.
    [[nodiscard]] QString bindCodeOf(const QString& accountId) const;
    // What each action was asked, in order ("login", "createRoom", …; "sync" included).
    [[nodiscard]] const QStringList& actions() const { return _actions; }

    // Stores a device's snapshot as if that device had pushed it.
    void storeSnapshot(const QString& token, const QString& device, const QJsonObject& snapshot);

    [[nodiscard]] std::optional<QJsonObject> snapshotOf(const QString& token, const QString& device) const;
    [[nodiscard]] std::optional<QJsonObject> cloudCopy(const QString& token) const;
    [[nodiscard]] qint64 revision(const QString& token) const;
    // When the account's cloud copy was last pushed, as its partner is told; 0 before the first push.
    [[nodiscard]] qint64 cloudUpdatedAt(const QString& token) const;
    [[nodiscard]] int pushCount() const { return _pushCount; }
    [[nodiscard]] int heldPolls() const { return int(_held.size()); }
    // What each "sync" request was answered with: "full", "unchanged", "woken", "fault", "refused".
    [[nodiscard]] const QStringList& answers() const { return _answers; }

    // ---- The room's board: messages, comments and read cursors (test_sync_peer_messages.cpp)
    //
    // An account's room is the one bindRoom put it in (the "roomId" of its room values, the partner
    // their "partnerAccountId"), or the one it was bound in by a bind code. Full replies of a bound
    // account carry the partner's cloud copy as "partnerSnapshot", the partner's read cursor as
    // "partnerReadAt", the room's comments and the newest page of its messages (with "truncated"
    // and the oldest cursor when older ones were left out; "wantOlder" asks for the page before
    // "olderBeforeAt"/"olderBeforeId").
    // "sendMessage", "deleteMessage" (own messages only) and "addComment" store what they take in
    // of the request (RequestMembers) as it stands, stamped with the sender and the time;
    // "readUpTo" moves the sender's cursor.

    // Puts both accounts in one room, each named to the other as partner.
    void bindRoom(const QString& tokenA, const QString& nameA, const QString& tokenB, const QString& nameB,
                  const QString& roomId);
    // Adds a message or comment as stored (any sender, any text) and wakes the room's polls.
    void postMessage(const QString& roomId, const QJsonObject& message);
    void postComment(const QString& roomId, const QJsonObject& comment);
    // The number of newest messages a full reply carries; all of them by default.
    void setMessagePage(int size) { _messagePage = size; }
    [[nodiscard]] QList<QJsonObject> messagesOf(const QString& roomId) const;
    [[nodiscard]] QList<QJsonObject> commentsOf(const QString& roomId) const;
    [[nodiscard]] qint64 readCursor(const QString& roomId, const QString& accountId) const;

    // ---- The account's devices (test_sync_peer_account.cpp)
    //
    // "listDevices" answers the account's devices in the order they were added or first signed in
    // or synced, the asking device ("device") marked "current", each with its last activity;
    // "dropDevice" and "renameDevice" act on the named device of the account, and refuse an
    // unknown one.

    // Signs the device in to the account, with a display name (none when empty) and its last
    // activity in ms.
    void addDevice(const QString& token, const QString& device, const QString& name, qint64 updatedAt);
    // {"device", "name", "updatedAt"} of each of the account's devices, in order.
    [[nodiscard]] QList<QJsonObject> devicesOf(const QString& token) const;

    // ---- Updates (test_sync_peer_updates.cpp)
    //
    // "checkUpdate" answers with the offered result ({"update":false,…} until one is offered);
    // a GET of "/apk/" + the offered file serves the package's bytes, from a "Range" start when
    // asked; any other file is 404.

    // The result of "checkUpdate" and the package behind its "file".
    void offerUpdate(const QJsonObject& checkResult, const QByteArray& package);
    // The parameters of the last "checkUpdate".
    [[nodiscard]] QJsonObject lastUpdateCheck() const { return _lastUpdateCheck; }
    // The next package download sends this many bytes of its body, then closes the connection,
    // or, stalling, sends nothing more.
    void cutNextDownloadAfter(qint64 bytes, bool stall = false)
    {
        _cutDownloadAfter = bytes;
        _stallDownload = stall;
    }
    // The package downloads asked for, with the "Range" header each sent (empty when none).
    [[nodiscard]] const QList<QByteArray>& downloadRanges() const { return _downloadRanges; }

private:
    // Snapshots are kept as the compact JSON texts they came in, and replies carry them so.
    struct DeviceSnapshot {
        QString device;
        QByteArray snapshot;
        qint64 updatedAt = 0;
    };
    struct Account {
        QString accountId;
        QList<DeviceSnapshot> devices; // in the order they first pushed
        std::optional<QByteArray> cloud;
        QJsonObject room;
        qint64 revision = 0;
        qint64 updatedAt = 0;
    };
    struct HeldPoll {
        QString token;
        QString device;
        TestSyncServer::Responder respond;
        std::unique_ptr<QTimer> timer;
    };
    struct Fault {
        ScriptedReply reply;
        FaultTiming timing;
    };

    // A registered account of the account actions.
    struct User {
        QString password;
        QString accountId;
        QString firstToken; // the token that names the account's state in _accounts
    };
    // What an account last told the server about itself, relayed to its partner.
    struct Member {
        QString name;
        QString avatar;
        QString pubKey;
        QString identityPub;
        QString pubKeySig;
        QJsonValue pubKeyAt;
        QString pubKeyAtSig;
        QString email;
        QString roomId;
    };
    struct Room {
        QString code;
        QString owner;  // account id of the creator
        QString joiner; // account id of the partner; empty while waiting
        qint64 boundAt = 0;
        QString anniversary;
        QString bookName;
    };

    void handle(const RecordedRequest& request, const TestSyncServer::Responder& respond);
    // The request's members that the peer takes in ("appKey" and "action" included).
    [[nodiscard]] QJsonObject takenIn(const RecordedRequest& request) const;
    // `params` is the request's members as taken in.
    void serve(const RecordedRequest& request, const QJsonObject& params, const TestSyncServer::Responder& respond);
    // The account actions; nothing when the action is not one of them.
    [[nodiscard]] std::optional<ScriptedReply> handleAccountAction(const QString& action, const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> requestCode(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> signUp(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> signIn(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> signOut(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> profile(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> createRoom(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> joinRoom(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> unbind(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> setAnniversary(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> setBookName(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> listDevices(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> dropDevice(const QJsonObject& params);
    [[nodiscard]] std::optional<ScriptedReply> renameDevice(const QJsonObject& params);
    // The session's reply to a new sign-in of the device: a fresh token for the user's account.
    [[nodiscard]] QJsonObject session(const QString& username, User& user, const QString& device);
    // The device signed in or synced now: listed among the account's devices from then on.
    void noteDevice(const QString& token, const QString& device);
    // The token that names the account's state, for any of its session tokens.
    [[nodiscard]] QString primaryToken(const QString& token) const { return _sessions.value(token, token); }
    // The request pushes a snapshot of the account that the token names.
    [[nodiscard]] bool isPushOf(const QString& token, const QJsonObject& params) const;
    // Keeps what a "sync" request says about its sender.
    void noteMember(const QString& accountId, const QJsonObject& params);
    // The room values of a full reply for the account, and whether its room is active.
    void addRoomState(const Account& account, QJsonObject& state) const;
    [[nodiscard]] bool roomActive(const Account& account) const;
    // Raises the revision of the room's members and wakes their held polls.
    void touchRoom(const Room& room);
    [[nodiscard]] Room* roomOfToken(const QString& token);
    // The pushed snapshot, or a refusal to send back.
    [[nodiscard]] std::optional<ScriptedReply> takePush(Account& account, const QString& device,
                                                        const QJsonObject& params);
    void keep(Account& account, const QString& device, const QByteArray& snapshot);
    void wakeOthers(const QString& token, const QString& pusher);
    [[nodiscard]] SplicedJson fullState(const Account& account, const QString& device, const QJsonObject& params) const;

    struct Board {
        QList<QJsonObject> messages; // oldest first
        QList<QJsonObject> comments; // newest first
        QHash<QString, qint64> readUpTo;
        qint64 lastStamp = 0;
        int nextId = 1;
    };
    // Answers the board's actions; false for any other action.
    bool handleBoardAction(const QString& action, const QJsonObject& params, const TestSyncServer::Responder& respond);
    void noteReadCursor(const Account& account, const QJsonObject& params);
    void addBoardState(const Account& account, const QJsonObject& params, SplicedJson& state) const;
    [[nodiscard]] const Account* accountWithId(const QString& accountId) const;
    // Raises the revision of the room's accounts and wakes their held polls.
    void touchRoom(const QString& roomId);
    // The same for the partner of an account that pushed: its partner snapshot changed.
    void touchPartners(const Account& pusher);
    // The id of the room the account is bound in, and its partner's account id; empty when none.
    [[nodiscard]] QString roomOf(const Account& account) const;
    [[nodiscard]] QString partnerOf(const Account& account) const;
    [[nodiscard]] QJsonObject unchanged(const Account& account) const;

    TestSyncServer& _server;
    RequestMembers _requestMembers = RequestMembers::protocol;
    QHash<QString, Account> _accounts; // by the account's first token
    QHash<QString, User> _users;       // by sign-in name
    QHash<QString, QString> _sessions; // later session token to the account's first token
    QHash<QString, QString> _mailedCodes;
    CodeMailer _codeMailer;
    QHash<QString, Member> _members; // by account id
    QHash<QString, Room> _rooms;     // by room id
    QStringList _actions;
    int _nextId = 0;
    std::list<HeldPoll> _held;
    QList<Fault> _faults;
    QString _holdAction;
    std::optional<QString> _holdPushOf;
    TestSyncServer::Responder _heldResponder;
    std::optional<ScriptedReply> _heldAnswer;
    ReplyRewriter _rewriter;
    // The text of the last full reply: the next one is written over it, in pages already in
    // place, once the socket has let go of it. Replies of a large document are tens of megabytes.
    QByteArray _replyText;
    std::chrono::milliseconds _pollHold{20'000};
    std::chrono::milliseconds _fullReplyDelay{0};
    qint64 _maxSnapshotBytes = 32 * 1024 * 1024;
    int _pushCount = 0;
    QStringList _answers;
    QHash<QString, Board> _boards;               // by room id
    QHash<QString, QList<QJsonObject>> _devices; // by the account's first token
    int _messagePage = std::numeric_limits<int>::max();

    [[nodiscard]] ScriptedReply checkUpdate() const;
    [[nodiscard]] ScriptedReply packageDownload(const RecordedRequest& request);
    QJsonObject _updateResult{{QStringLiteral("update"), false}};
    QJsonObject _lastUpdateCheck;
    QByteArray _package;
    std::optional<qint64> _cutDownloadAfter;
    bool _stallDownload = false;
    QList<QByteArray> _downloadRanges;
};

} // namespace veyra::test

/*
 * Plays the sync service on a TestSyncServer, answering each request from state held in memory. A
 * request is first reduced to the members taken in, then served; a scripted hold only puts a
 * different responder in front of the same serving code. A sync passes through a fixed order:
 * account lookup, scripted fault, push, then a full, unchanged or held reply. The account's
 * revision ties it together: changes raise it first and then wake the held polls, so a woken
 * device that asks again with its old number gets the full state. Any session token is mapped to
 * the account's first token before state is looked up.
 */
#include "support/test_sync_peer.h"

#include "crypto/crypto_primitives.h"
#include "data/json_tape.h"
#include "sync/gzip.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

namespace {

ScriptedReply refusal(int status, const QString& error)
{
    return ScriptedReply::json(status, QJsonObject{{u"error"_s, error}});
}

// The parameters the protocol names for each action; every request also carries "appKey" and
// "action".
const QHash<QString, QSet<QString>>& protocolParameters()
{
    // Shared by "login" and "register", which take the same parameters.
    static const QSet<QString> signIn{u"username"_s, u"password"_s, u"code"_s, u"name"_s, u"device"_s};
    static const QHash<QString, QSet<QString>> parameters{
        {u"sync"_s,
         {u"token"_s, u"name"_s, u"ver"_s, u"device"_s, u"pubKey"_s, u"identityPub"_s, u"pubKeySig"_s, u"since"_s,
          u"wantOlder"_s, u"olderBeforeAt"_s, u"olderBeforeId"_s, u"wait"_s, u"readUpTo"_s, u"snapshot"_s,
          u"snapshotGz"_s}},
        {u"requestCode"_s, {u"username"_s}},
        {u"login"_s, signIn},
        {u"register"_s, signIn},
        {u"logout"_s, {u"token"_s}},
        {u"profile"_s, {u"token"_s, u"name"_s, u"avatar"_s}},
        {u"createRoom"_s, {u"token"_s, u"name"_s, u"pubKey"_s}},
        {u"joinRoom"_s, {u"token"_s, u"code"_s, u"name"_s, u"pubKey"_s}},
        {u"unbind"_s, {u"token"_s}},
        {u"setAnniversary"_s, {u"token"_s, u"date"_s}},
        {u"setBookName"_s, {u"token"_s, u"name"_s}},
        {u"sendMessage"_s, {u"token"_s, u"text"_s, u"enc"_s, u"replyTo"_s}},
        {u"deleteMessage"_s, {u"token"_s, u"messageId"_s}},
        {u"addComment"_s,
         {u"token"_s, u"targetOwnerAccountId"_s, u"targetId"_s, u"targetKind"_s, u"kind"_s, u"emoji"_s, u"enc"_s,
          u"text"_s, u"displayTitle"_s}},
        {u"listDevices"_s, {u"token"_s, u"device"_s}},
        {u"dropDevice"_s, {u"token"_s, u"device"_s}},
        {u"renameDevice"_s, {u"token"_s, u"device"_s, u"name"_s}},
        {u"checkUpdate"_s, {u"version"_s, u"platform"_s}},
    };
    return parameters;
}

QByteArray compactText(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Text that is no JSON object gives an empty object, not an error.
QJsonObject objectOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// A pushed snapshot's text as it is kept: as it came when it is one object from brace to brace,
// as the fast parser checks, else as QJsonDocument writes what it reads; nothing for no object.
std::optional<QByteArray> snapshotText(const QByteArray& text)
{
    // Replies splice the kept text in as it stands, so it has to be exactly one object. Text with
    // a space before the brace, for example, takes the slower path below and is written anew.
    if (text.startsWith('{') && text.endsWith('}')) {
        if (const std::optional<JsonTape> tape = JsonTape::parse(text); tape && tape->root().isObject())
            return text;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? std::optional(compactText(document.object())) : std::nullopt;
}

} // namespace

TestSyncPeer::TestSyncPeer(TestSyncServer& server) : _server(server)
{
    _server.setDeferringHandler(
        [this](const RecordedRequest& request, const TestSyncServer::Responder& respond) { handle(request, respond); });
}

// The handler captures this peer, so it is taken off the server, which may outlive the peer.
TestSyncPeer::~TestSyncPeer() { _server.setDeferringHandler({}); }

void TestSyncPeer::addAccount(const QString& token, const QString& accountId)
{
    // Adding a token a second time replaces the account with an empty one at revision 0.
    _accounts.insert(token, Account{.accountId = accountId});
}

void TestSyncPeer::setRoom(const QString& token, const QJsonObject& room)
{
    // An unknown token gets an account here, with an empty account id.
    Account& account = _accounts[primaryToken(token)];
    account.room = room;
    ++account.revision;
    // The empty pusher excludes no device, so all of the account's held polls are woken.
    wakeOthers(primaryToken(token), {});
}

void TestSyncPeer::setReplyRewriter(ReplyRewriter rewriter)
{
    _rewriter = std::move(rewriter);
    for (auto account = _accounts.begin(); account != _accounts.end(); ++account) {
        ++account->revision;
        wakeOthers(account.key(), {});
    }
}

void TestSyncPeer::failNext(ScriptedReply fault, FaultTiming timing) { _faults.append({std::move(fault), timing}); }

std::optional<QJsonObject> TestSyncPeer::snapshotOf(const QString& token, const QString& device) const
{
    const auto account = _accounts.constFind(primaryToken(token));
    if (account == _accounts.cend())
        return std::nullopt;
    for (const DeviceSnapshot& entry : account->devices) {
        if (entry.device == device)
            return objectOf(entry.snapshot);
    }
    return std::nullopt;
}

std::optional<QJsonObject> TestSyncPeer::cloudCopy(const QString& token) const
{
    const auto account = _accounts.constFind(primaryToken(token));
    if (account == _accounts.cend() || !account->cloud)
        return std::nullopt;
    return objectOf(*account->cloud);
}

// An unknown token reads as revision 0 and creates no account.
qint64 TestSyncPeer::revision(const QString& token) const { return _accounts.value(primaryToken(token)).revision; }

qint64 TestSyncPeer::cloudUpdatedAt(const QString& token) const
{
    return _accounts.value(primaryToken(token)).updatedAt;
}

void TestSyncPeer::releaseHeld(const std::optional<ScriptedReply>& reply)
{
    if (!_heldAnswer)
        return;
    const ScriptedReply answer = reply ? *reply : *_heldAnswer;
    // Both members are emptied before the responder is called, so a request that this answer sets
    // off can already be held in turn.
    _heldAnswer.reset();
    std::exchange(_heldResponder, nullptr)(answer);
}

QJsonObject TestSyncPeer::takenIn(const RecordedRequest& request) const
{
    QJsonObject params = request.json();
    if (_requestMembers == RequestMembers::asSent)
        return params;
    // An action missing from the table gives an empty set, which leaves only "appKey" and
    // "action".
    const QSet<QString> named = protocolParameters().value(params.value("action"_L1).toString());
    for (auto member = params.begin(); member != params.end();) {
        if (member.key() == "appKey"_L1 || member.key() == "action"_L1 || named.contains(member.key()))
            ++member;
        else
            member = params.erase(member);
    }
    return params;
}

void TestSyncPeer::handle(const RecordedRequest& request, const TestSyncServer::Responder& respond)
{
    // Parsed once: a push's body holds a whole snapshot.
    const QJsonObject params = takenIn(request);
    const QString action = params.value("action"_L1).toString();
    _actions.append(action);
    // Served at once unless the action matches the hold and, when a push is waited for, the
    // request is a push of that account. A poll arriving before the push therefore leaves the hold
    // armed.
    if (_holdAction.isEmpty() || action != _holdAction || (_holdPushOf && !isPushOf(*_holdPushOf, params))) {
        serve(request, params, respond);
        return;
    }
    // Disarmed before serving, so the hold takes one request only.
    _holdAction.clear();
    _holdPushOf.reset();
    _heldResponder = respond;
    // The state changes now and only the answer is parked. If the request itself becomes a long
    // poll, the answer arrives here when that poll ends, and holding() stays false until then.
    serve(request, params, [this](const ScriptedReply& answer) { _heldAnswer = answer; });
}

bool TestSyncPeer::isPushOf(const QString& token, const QJsonObject& params) const
{
    const bool push = params.contains("snapshot"_L1) || params.contains("snapshotGz"_L1);
    return push && primaryToken(params.value("token"_L1).toString()) == token;
}

void TestSyncPeer::serve(const RecordedRequest& request, const QJsonObject& params,
                         const TestSyncServer::Responder& respond)
{
    if (request.method == "GET") {
        respond(packageDownload(request));
        return;
    }
    const QString action = params.value("action"_L1).toString();
    if (action == "checkUpdate"_L1) {
        _lastUpdateCheck = params;
        respond(checkUpdate());
        return;
    }
    if (action != "sync"_L1) {
        // A board action sends its own answer, so there is nothing left to respond with.
        if (handleBoardAction(action, params, respond))
            return;
        const std::optional<ScriptedReply> reply = handleAccountAction(action, params);
        respond(reply ? *reply : refusal(404, u"未知操作"_s));
        return;
    }
    const QString token = primaryToken(params.value("token"_L1).toString());
    const auto found = _accounts.find(token);
    if (found == _accounts.end()) {
        _answers.append(u"refused"_s);
        // An expired session is told in the body, with "ok" false under status 200. It returns
        // before a fault is drawn, so an unknown token uses none up.
        respond(ScriptedReply::json(200, {{u"ok"_s, false}, {u"error"_s, u"登录已失效，请重新登录"_s}}));
        return;
    }
    Account& account = *found;
    // The sender's details, device and read cursor are noted before the fault is drawn, so this
    // also happens for a request that is answered with a fault.
    noteMember(account.accountId, params);
    const QString device = params.value("device"_L1).toString();
    noteDevice(token, device);
    noteReadCursor(account, params);
    std::optional<Fault> fault;
    if (!_faults.isEmpty())
        fault = _faults.takeFirst();
    // Leaves before the push is looked at, so the snapshot is not stored and no poll is woken.
    if (fault && fault->timing == FaultTiming::instead) {
        _answers.append(u"fault"_s);
        respond(fault->reply);
        return;
    }
    const bool push = params.contains("snapshot"_L1) || params.contains("snapshotGz"_L1);
    if (push) {
        if (std::optional<ScriptedReply> refused = takePush(account, device, params)) {
            _answers.append(u"refused"_s);
            // A refused push stored nothing, yet a fault set to strike afterwards still replaces
            // the refusal. The log says "refused" in both cases.
            respond(fault ? fault->reply : *refused);
            return;
        }
        // Comes after the push has raised the revision. The pushing device's own held polls are
        // left alone, since it gets its news in this reply.
        wakeOthers(token, device);
    }
    if (fault) {
        _answers.append(u"fault"_s);
        respond(fault->reply);
        return;
    }
    const bool somethingNew = params.value("since"_L1).toInteger(-1) != account.revision
                              || params.value("wantOlder"_L1) == QJsonValue(true);
    if (push || somethingNew) {
        _answers.append(u"full"_s);
        const SplicedJson state = fullState(account, device, params);
        ScriptedReply full;
        // Only a rewriter needs the state as a parsed object. Without one the kept snapshot texts
        // are spliced into the reply unparsed, which matters for large documents.
        if (_rewriter) {
            QJsonObject rewritten = state.object();
            _rewriter(account.accountId, rewritten);
            full = ScriptedReply::result(rewritten);
        } else {
            SplicedJson::writeInto(_replyText,
                                   SplicedJson{{{u"ok"_s, true}}, {{u"result"_s, state.pieces()}}}.pieces());
            full = ScriptedReply::text(200, _replyText);
        }
        full.replyDelay = _fullReplyDelay;
        respond(full);
        return;
    }
    if (!params.contains("wait"_L1)) {
        _answers.append(u"unchanged"_s);
        respond(ScriptedReply::result(unchanged(account)));
        return;
    }
    // A list, because its iterators stay valid while other polls come and go; the timer's handler
    // relies on that to find its own entry.
    HeldPoll& held = _held.emplace_back(HeldPoll{token, device, respond, std::make_unique<QTimer>()});
    held.timer->setSingleShot(true);
    const auto position = std::prev(_held.end());
    connect(held.timer.get(), &QTimer::timeout, this, [this, position] {
        // The responder is copied and the reply built first, because both read the entry that is
        // erased below. The account is looked up again, so the reply carries its values at the end
        // of the hold.
        const TestSyncServer::Responder answer = position->respond;
        const QJsonObject reply = unchanged(_accounts.value(position->token));
        position->timer.release()->deleteLater(); // it is still delivering this signal
        _held.erase(position);
        _answers.append(u"unchanged"_s);
        answer(ScriptedReply::result(reply));
    });
    held.timer->start(_pollHold);
}

// Returns nothing on success. The account is touched only after all checks have passed, so a
// refused push leaves snapshots, revision and push count as they were.
std::optional<ScriptedReply> TestSyncPeer::takePush(Account& account, const QString& device, const QJsonObject& params)
{
    QByteArray snapshot;
    // The plain object wins when a request carries both forms; "snapshotGz" is then not read.
    if (params.value("snapshot"_L1).isObject()) {
        snapshot = compactText(params.value("snapshot"_L1).toObject());
    } else {
        // OpenSSL's decoder: a whole snapshot is megabytes of base64.
        const std::optional<QByteArray> packed
            = primitives::base64Decode(params.value("snapshotGz"_L1).toString().toLatin1());
        const std::optional<QByteArray> text
            = packed ? gzipDecompress(*packed, _maxSnapshotBytes + 1) : std::optional<QByteArray>();
        std::optional<QByteArray> kept = text ? snapshotText(*text) : std::nullopt;
        if (!kept)
            return refusal(400, u"快照格式错误"_s);
        snapshot = std::move(*kept);
    }
    // Measured on the text that would be kept, for both forms. The limit itself still fits: with a
    // limit of 100, 100 bytes are stored and 101 are refused.
    if (snapshot.size() > _maxSnapshotBytes)
        return refusal(413, u"同步内容过大，请精简后再试"_s);
    keep(account, device, snapshot);
    ++_pushCount;
    return std::nullopt;
}

// Takes the same path as a push once it is accepted, but without the size limit and without
// counting in pushCount().
void TestSyncPeer::storeSnapshot(const QString& token, const QString& device, const QJsonObject& snapshot)
{
    keep(_accounts[primaryToken(token)], device, compactText(snapshot));
    wakeOthers(primaryToken(token), device);
}

void TestSyncPeer::keep(Account& account, const QString& device, const QByteArray& snapshot)
{
    // Strictly growing, so the partner can tell every push from the one before.
    const qint64 now = std::max(QDateTime::currentMSecsSinceEpoch(), account.updatedAt + 1);
    // A known device's entry is overwritten in place, so the list keeps the order of first pushes.
    auto entry = std::find_if(account.devices.begin(), account.devices.end(),
                              [&](const DeviceSnapshot& known) { return known.device == device; });
    if (entry == account.devices.end())
        entry = account.devices.insert(account.devices.end(), DeviceSnapshot{.device = device});
    entry->snapshot = snapshot;
    entry->updatedAt = now;
    // The cloud copy is whatever was pushed last, by any device; nothing is merged.
    account.cloud = snapshot;
    account.updatedAt = now;
    ++account.revision;
    touchPartners(account);
}

void TestSyncPeer::wakeOthers(const QString& token, const QString& pusher)
{
    for (auto held = _held.begin(); held != _held.end();) {
        // Skips polls of other accounts and those of the pushing device. An empty pusher matches
        // no device, so then every poll of the account is woken.
        if (held->token != token || (!pusher.isEmpty() && held->device == pusher)) {
            ++held;
            continue;
        }
        const TestSyncServer::Responder answer = held->respond;
        // Erasing destroys the poll's timer too, so its hold can no longer run out and the request
        // is answered once. The responder was copied above because it goes with the entry.
        held = _held.erase(held);
        _answers.append(u"woken"_s);
        // Carries no state: the device has to sync again to get what changed.
        answer(ScriptedReply::result(QJsonObject{{u"woken"_s, true}}));
    }
}

SplicedJson TestSyncPeer::fullState(const Account& account, const QString& device, const QJsonObject& params) const
{
    QList<QByteArrayList> others;
    for (const DeviceSnapshot& entry : account.devices) {
        // The asking device's own snapshot is left out of the list, though it may still come back
        // as the cloud copy if it was the last to push.
        if (entry.device != device)
            others.append(SplicedJson{{{u"device"_s, entry.device}, {u"updatedAt"_s, entry.updatedAt}},
                                      {{u"data"_s, {entry.snapshot}}}}
                              .pieces());
    }
    // Values are ordinary JSON members, while the second group holds ready JSON texts. An account
    // without a push therefore gives the literal text null for its cloud copy.
    SplicedJson state{
        {{u"roomActive"_s, false}, {u"roomRev"_s, account.revision}, {u"serverUpdatedAt"_s, account.updatedAt}},
        {{u"serverSnapshot"_s, {account.cloud.value_or("null")}},
         {u"deviceSnapshots"_s, SplicedJson::arrayOf(others)}}};
    addRoomState(account, state.values);
    // Later values replace earlier ones of the same name: the default "roomActive" gives way to
    // the room's state, and that to whatever setRoom was given.
    for (auto value = account.room.begin(); value != account.room.end(); ++value)
        state.values.insert(value.key(), value.value());
    addBoardState(account, params, state);
    return state;
}

QJsonObject TestSyncPeer::unchanged(const Account& account) const
{
    // "roomRev" is the number serve() compares with "since", so a device that sends it back is
    // told of nothing new until the next change.
    return {{u"unchanged"_s, true}, {u"roomRev"_s, account.revision}, {u"roomActive"_s, roomActive(account)}};
}

} // namespace veyra::test

// The account and pairing actions of the test peer: e-mail code, sign-up, sign-in, sign-out,
// profile, rooms with bind codes, unbinding, the two room settings and the account's devices.

#include "support/test_sync_peer.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

namespace {

// The server's way of refusing an action: status 200 with "ok" false and the message.
ScriptedReply failure(const QString& message)
{
    // A refusal is still a successful transfer, so a client has to read "ok" and cannot go by the
    // status.
    return ScriptedReply::json(200, QJsonObject{{u"ok"_s, false}, {u"error"_s, message}});
}

// The answer to a token that leads to no account or session. The two room settings differ: they
// answer an unknown token with their own message for an unbound account.
const QString expiredLogin = u"登录已失效，请重新登录"_s;

// A missing key and a value that is not a string both read as an empty string, so handlers use
// contains() where absence must differ from empty.
QString text(const QJsonObject& params, QLatin1StringView key) { return params.value(key).toString(); }

} // namespace

// Resolves the token to its primary one first, because that is the key of _accounts. An empty
// result means no account answers to the token.
QString TestSyncPeer::accountOf(const QString& token) const
{
    const auto account = _accounts.constFind(primaryToken(token));
    return account == _accounts.cend() ? QString() : account->accountId;
}

// Gives the code while the owner still waits. Once somebody has joined, or when the account has no
// room and value() yields a default Room, the result is empty.
QString TestSyncPeer::bindCodeOf(const QString& accountId) const
{
    const Room room = _rooms.value(_members.value(accountId).roomId);
    return room.joiner.isEmpty() && room.owner == accountId ? room.code : QString();
}

// Looks the action up in a table of member pointers. std::nullopt means the action is not one of
// these, which is not the same as a refusal: the handlers return a reply on each path. A new
// action needs an entry here as well as its method.
std::optional<ScriptedReply> TestSyncPeer::handleAccountAction(const QString& action, const QJsonObject& params)
{
    static const QHash<QString, std::optional<ScriptedReply> (TestSyncPeer::*)(const QJsonObject&)> handlers{
        {u"requestCode"_s, &TestSyncPeer::requestCode},
        {u"register"_s, &TestSyncPeer::signUp},
        {u"login"_s, &TestSyncPeer::signIn},
        {u"logout"_s, &TestSyncPeer::signOut},
        {u"profile"_s, &TestSyncPeer::profile},
        {u"createRoom"_s, &TestSyncPeer::createRoom},
        {u"joinRoom"_s, &TestSyncPeer::joinRoom},
        {u"unbind"_s, &TestSyncPeer::unbind},
        {u"setAnniversary"_s, &TestSyncPeer::setAnniversary},
        {u"setBookName"_s, &TestSyncPeer::setBookName},
        {u"listDevices"_s, &TestSyncPeer::listDevices},
        {u"dropDevice"_s, &TestSyncPeer::dropDevice},
        {u"renameDevice"_s, &TestSyncPeer::renameDevice},
    };
    const auto handler = handlers.constFind(action);
    if (handler == handlers.cend())
        return std::nullopt;
    return (this->*(*handler))(params);
}

std::optional<ScriptedReply> TestSyncPeer::requestCode(const QJsonObject& params)
{
    const QString username = text(params, "username"_L1);
    if (!username.contains(u'@'))
        return failure(u"邮箱格式不正确"_s);
    // Six digits from the shared counter, so a code is predictable and differs from the one
    // before: with _nextId at 0 the result is 246001.
    const QString code = u"%1"_s.arg(246'000 + ++_nextId, 6, 10, QChar(u'0'));
    // A repeated request replaces the earlier code, so the latest one counts. It is stored before
    // the mailer runs, so the callback can already sign up with it.
    _mailedCodes.insert(username, code);
    if (_codeMailer)
        _codeMailer(username, code);
    return ScriptedReply::result(QJsonValue());
}

// Opens one more session and builds the reply that sign-up and sign-in share. The user must be the
// stored entry, not a copy, because the first call writes firstToken into it. Example: with
// _nextId at 0, requesting a code takes 1, sign-up then makes account-0002, and this method makes
// session-0003 with the first token account:account-0002.
QJsonObject TestSyncPeer::session(const QString& username, User& user, const QString& device)
{
    const QString token = u"session-%1"_s.arg(++_nextId, 4, 10, QChar(u'0'));
    // Later sign-ins find firstToken set and join the account that is already there instead of
    // adding it again.
    if (user.firstToken.isEmpty()) {
        user.firstToken = u"account:"_s + user.accountId;
        addAccount(user.firstToken, user.accountId);
    }
    // Session tokens map to the first token, so the sessions of a user share one account. This
    // comes before noteDevice, which resolves the new token through primaryToken.
    _sessions.insert(token, user.firstToken);
    noteDevice(token, device);
    const Member& member = _members[user.accountId];
    QJsonObject reply{
        {u"token"_s, token}, {u"accountId"_s, user.accountId}, {u"username"_s, username}, {u"name"_s, member.name}};
    if (!member.avatar.isEmpty())
        reply.insert(u"avatar"_s, member.avatar);
    return reply;
}

std::optional<ScriptedReply> TestSyncPeer::signUp(const QJsonObject& params)
{
    const QString username = text(params, "username"_L1);
    if (_users.contains(username))
        return failure(u"该邮箱已注册，请直接登录"_s);
    const QString code = text(params, "code"_L1);
    // value() gives an empty string for an address that was never mailed, so without the isEmpty()
    // test an empty code would match it.
    if (code.isEmpty() || code != _mailedCodes.value(username))
        return failure(u"验证码错误或已过期"_s);
    // A code is spent once it has matched; a wrong try leaves it valid.
    _mailedCodes.remove(username);
    // operator[] creates the user after the checks, so a refused sign-up leaves no entry behind.
    User& user = _users[username];
    user.password = text(params, "password"_L1);
    user.accountId = u"account-%1"_s.arg(++_nextId, 4, 10, QChar(u'0'));
    Member& member = _members[user.accountId];
    member.name = text(params, "name"_L1);
    member.email = username;
    return ScriptedReply::result(session(username, user, text(params, "device"_L1)));
}

std::optional<ScriptedReply> TestSyncPeer::signIn(const QJsonObject& params)
{
    const QString username = text(params, "username"_L1);
    // An iterator into _users, not a copy, since session() may write firstToken into the user. An
    // unknown address and a wrong password get the same answer.
    const auto user = _users.find(username);
    if (user == _users.end() || user->password != text(params, "password"_L1))
        return failure(u"账号或密码错误"_s);
    return ScriptedReply::result(session(username, *user, text(params, "device"_L1)));
}

// Ends this one session; the account, its other sessions and its device records stay. A token that
// is not in _sessions is refused, even if it is an account's first token.
std::optional<ScriptedReply> TestSyncPeer::signOut(const QJsonObject& params)
{
    if (!_sessions.remove(text(params, "token"_L1)))
        return failure(expiredLogin);
    return ScriptedReply::result(QJsonValue());
}

std::optional<ScriptedReply> TestSyncPeer::profile(const QJsonObject& params)
{
    const QString accountId = accountOf(text(params, "token"_L1));
    if (accountId.isEmpty())
        return failure(expiredLogin);
    Member& member = _members[accountId];
    // The name is overwritten on each call, with an empty one if the request has none. The avatar
    // below changes and is echoed only when its key is present, so sending it empty clears it.
    member.name = text(params, "name"_L1);
    QJsonObject reply;
    if (params.contains("avatar"_L1)) {
        member.avatar = text(params, "avatar"_L1);
        reply.insert(u"avatar"_s, member.avatar);
    }
    // Raises the revision for both sides of the room, since addRoomState reports this name and
    // avatar to the partner.
    if (Room* room = roomOfToken(text(params, "token"_L1)))
        touchRoom(*room);
    return ScriptedReply::result(reply);
}

std::optional<ScriptedReply> TestSyncPeer::createRoom(const QJsonObject& params)
{
    const QString token = text(params, "token"_L1);
    const QString accountId = accountOf(token);
    if (accountId.isEmpty())
        return failure(expiredLogin);
    // Bound or waiting, in a room of a bind code or one bindRoom made: that room is left first.
    if (roomActive(_accounts.value(primaryToken(token))))
        return failure(u"请先解除当前绑定，再生成新的绑定码"_s);
    noteMember(accountId, params);
    const QString roomId = u"room-%1"_s.arg(++_nextId, 4, 10, QChar(u'0'));
    // Room id and code share one number, which keeps the codes distinct: with _nextId at 7 the
    // room is room-0008 and its code BD0008. It starts without a joiner, and its board is made in
    // joinRoom.
    const Room& room = _rooms[roomId] = Room{.code = u"BD%1"_s.arg(_nextId, 4, 10, QChar(u'0')), .owner = accountId};
    _members[accountId].roomId = roomId;
    touchRoom(room);
    return ScriptedReply::result(QJsonObject{{u"code"_s, room.code}, {u"roomId"_s, roomId}});
}

// All refusals come before the first change, so a failed join leaves the caller's own waiting room
// and its code in place.
std::optional<ScriptedReply> TestSyncPeer::joinRoom(const QJsonObject& params)
{
    const QString token = text(params, "token"_L1);
    const QString accountId = accountOf(token);
    if (accountId.isEmpty())
        return failure(expiredLogin);
    const QString code = text(params, "code"_L1);
    // Rooms that have a joiner are passed over, so a used code is answered like an unknown one.
    auto room = std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& candidate) {
        return candidate.joiner.isEmpty() && candidate.code == code;
    });
    if (room == _rooms.end())
        return failure(u"绑定码无效或已过期"_s);
    if (room->owner == accountId)
        return failure(u"不能和自己绑定"_s);
    if (const Room* own = roomOfToken(token)) {
        if (!own->joiner.isEmpty())
            return failure(u"请先解除当前绑定"_s);
        _rooms.remove(_members.value(accountId).roomId); // the joiner's own waiting room ends
    }
    // Removing the waiting room can invalidate the iterator found above, so the room is looked up
    // again. The code alone is enough here, as the joiner was checked in the first search.
    room = std::find_if(_rooms.begin(), _rooms.end(), [&](const Room& candidate) { return candidate.code == code; });
    noteMember(accountId, params);
    room->joiner = accountId;
    room->boundAt = QDateTime::currentMSecsSinceEpoch();
    // Now both members name the same room; the owner's roomId dates from createRoom.
    _members[accountId].roomId = room.key();
    // handleBoardAction refuses a room that has no board, so without this the pair could not post.
    _boards.insert(room.key(), Board{});
    touchRoom(*room);
    return ScriptedReply::result(QJsonObject{{u"roomId"_s, room.key()},
                                             {u"partnerAccountId"_s, room->owner},
                                             {u"partnerName"_s, _members.value(room->owner).name},
                                             {u"boundAt"_s, room->boundAt}});
}

// Either side may end the room, and a waiting owner may withdraw it. A token without a room still
// gets a success.
std::optional<ScriptedReply> TestSyncPeer::unbind(const QJsonObject& params)
{
    const QString accountId = accountOf(text(params, "token"_L1));
    if (accountId.isEmpty())
        return failure(expiredLogin);
    if (const Room* room = roomOfToken(text(params, "token"_L1))) {
        // A copy, because the pointer dangles once the room is removed and touchRoom needs both
        // ids after that.
        const Room ended = *room;
        // Both removals read the room id from the member, so they must come before the ids are
        // cleared.
        _boards.remove(_members.value(accountId).roomId);
        _rooms.remove(_members.value(accountId).roomId);
        _members[ended.owner].roomId.clear();
        if (!ended.joiner.isEmpty())
            _members[ended.joiner].roomId.clear();
        // This overload compares account ids, so it still reaches both sides. By room id nobody
        // would be found any more.
        touchRoom(ended);
    }
    return ScriptedReply::result(QJsonValue());
}

// A waiting room counts as unbound. The date is stored as sent, and a missing one empties the
// setting.
std::optional<ScriptedReply> TestSyncPeer::setAnniversary(const QJsonObject& params)
{
    Room* room = roomOfToken(text(params, "token"_L1));
    if (!room || room->joiner.isEmpty())
        return failure(u"还没有绑定情侣"_s);
    room->anniversary = text(params, "date"_L1);
    touchRoom(*room);
    return ScriptedReply::result(QJsonObject{{u"anniversary"_s, room->anniversary}});
}

std::optional<ScriptedReply> TestSyncPeer::setBookName(const QJsonObject& params)
{
    Room* room = roomOfToken(text(params, "token"_L1));
    if (!room || room->joiner.isEmpty())
        return failure(u"还没有绑定情侣"_s);
    // Here "name" is the book's name, whereas noteMember takes the same key as the member's own.
    room->bookName = text(params, "name"_L1);
    touchRoom(*room);
    return ScriptedReply::result(QJsonObject{{u"bookName"_s, room->bookName}});
}

// Values are compared before they are written, so a request that repeats the stored keys raises no
// revision. A changed name alone does not touch the room here.
void TestSyncPeer::noteMember(const QString& accountId, const QJsonObject& params)
{
    Member& member = _members[accountId];
    if (params.contains("name"_L1))
        member.name = text(params, "name"_L1);
    // Each request of a device names that device's keys: with two devices, the last one speaks,
    // and the partner hears of every change.
    bool keysChanged = false;
    // With the flag on, a non-empty pubKey makes the four texts one set, and a text missing from
    // the request is emptied. Example: k1 and the signature s1 are stored and a request brings
    // just pubKey k2; the signature becomes empty with the flag and stays s1 without it.
    const bool keySet = _keysReplacedTogether && !text(params, "pubKey"_L1).isEmpty();
    for (const auto& [key, field] :
         {std::pair{"pubKey"_L1, &Member::pubKey}, std::pair{"identityPub"_L1, &Member::identityPub},
          std::pair{"pubKeySig"_L1, &Member::pubKeySig}, std::pair{"pubKeyAtSig"_L1, &Member::pubKeyAtSig}}) {
        if ((keySet || params.contains(key)) && member.*field != text(params, key)) {
            member.*field = text(params, key);
            keysChanged = true;
        }
    }
    // Kept as the JSON value it came as, and left alone when absent, even while the texts are
    // replaced as a set.
    if (params.contains("pubKeyAt"_L1) && member.pubKeyAt != params.value("pubKeyAt"_L1)) {
        member.pubKeyAt = params.value("pubKeyAt"_L1);
        keysChanged = true;
    }
    // One touch covers all the changes. A member without a room, or whose room has been removed,
    // touches nobody.
    const auto room = _rooms.constFind(member.roomId);
    if (keysChanged && room != _rooms.cend())
        touchRoom(*room);
}

// Goes from token to account to member to room, and gives null when a step leads nowhere. The
// pointer reaches into _rooms, so do not use it after a room is added or removed.
TestSyncPeer::Room* TestSyncPeer::roomOfToken(const QString& token)
{
    const QString roomId = _members.value(accountOf(token)).roomId;
    const auto room = _rooms.find(roomId);
    return roomId.isEmpty() || room == _rooms.end() ? nullptr : &*room;
}

// A "roomActive" in the account's own state wins over _rooms, even when it is false; a value that
// is not a bool counts as false.
bool TestSyncPeer::roomActive(const Account& account) const
{
    if (account.room.contains("roomActive"_L1))
        return account.room.value("roomActive"_L1).toBool(false);
    return _rooms.contains(_members.value(account.accountId).roomId);
}

// Adds nothing without a room. A waiting room gives its code and stops there; a joined one gives
// the partner and the settings instead of the code.
void TestSyncPeer::addRoomState(const Account& account, QJsonObject& state) const
{
    const QString roomId = _members.value(account.accountId).roomId;
    const auto found = _rooms.constFind(roomId);
    if (roomId.isEmpty() || found == _rooms.cend())
        return;
    const Room& room = *found;
    state.insert(u"roomActive"_s, true);
    state.insert(u"roomId"_s, roomId);
    if (room.joiner.isEmpty()) {
        state.insert(u"myCode"_s, room.code);
        return;
    }
    const QString partnerId = partnerOf(account);
    const Member partner = _members.value(partnerId);
    state.insert(u"partnerAccountId"_s, partnerId);
    state.insert(u"partnerName"_s, partner.name);
    state.insert(u"memberInfo"_s,
                 QJsonObject{{partnerId, QJsonObject{{u"email"_s, partner.email}, {u"avatar"_s, partner.avatar}}}});
    state.insert(u"boundAt"_s, room.boundAt);
    state.insert(u"anniversary"_s, room.anniversary);
    state.insert(u"bookName"_s, room.bookName);
    for (const auto& [key, value] :
         {std::pair{u"partnerPubKey"_s, partner.pubKey}, std::pair{u"partnerIdentityPub"_s, partner.identityPub},
          std::pair{u"partnerPubKeySig"_s, partner.pubKeySig},
          std::pair{u"partnerPubKeyAtSig"_s, partner.pubKeyAtSig}}) {
        // Empty texts are left out, so a signature emptied by a replaced set vanishes from the
        // partner's view.
        if (!value.isEmpty())
            state.insert(key, value);
    }
    if (!partner.pubKeyAt.isUndefined())
        state.insert(u"partnerPubKeyAt"_s, partner.pubKeyAt);
}

// Goes by account ids, so it also serves a waiting room and one that unbind has already removed.
void TestSyncPeer::touchRoom(const Room& room)
{
    for (auto account = _accounts.begin(); account != _accounts.end(); ++account) {
        // The joiner test keeps an account with an empty id from matching a waiting room.
        if (account->accountId == room.owner || (!room.joiner.isEmpty() && account->accountId == room.joiner)) {
            // Raised before the wake, so a woken request can find the new revision.
            ++account->revision;
            wakeOthers(account.key(), {});
        }
    }
}

void TestSyncPeer::addDevice(const QString& token, const QString& device, const QString& name, qint64 updatedAt)
{
    QJsonObject record{{u"device"_s, device}, {u"updatedAt"_s, double(updatedAt)}};
    if (!name.isEmpty())
        record.insert(u"name"_s, name);
    _devices[primaryToken(token)].append(record);
}

void TestSyncPeer::noteDevice(const QString& token, const QString& device)
{
    // Without this, clients that name no device would share one record with an empty id.
    if (device.isEmpty())
        return;
    QList<QJsonObject>& records = _devices[primaryToken(token)];
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    // A known device gets a new time and keeps its name, so signing in again adds no second
    // record.
    for (QJsonObject& record : records) {
        if (record.value("device"_L1) == device) {
            record.insert(u"updatedAt"_s, now);
            return;
        }
    }
    records.append(QJsonObject{{u"device"_s, device}, {u"updatedAt"_s, now}});
}

QList<QJsonObject> TestSyncPeer::devicesOf(const QString& token) const { return _devices.value(primaryToken(token)); }

std::optional<ScriptedReply> TestSyncPeer::listDevices(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString asking = params.value("device"_L1).toString();
    QJsonArray devices;
    // Works on copies, so the mark for the asking device stays out of the stored records.
    for (QJsonObject record : _devices.value(token)) {
        record.insert(u"current"_s, record.value("device"_L1).toString() == asking);
        devices.append(record);
    }
    return ScriptedReply::result(QJsonObject{{u"devices"_s, devices}});
}

std::optional<ScriptedReply> TestSyncPeer::dropDevice(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString device = params.value("device"_L1).toString();
    // removeIf() returns how many records went, and zero means the device is unknown. Sessions are
    // not ended here.
    if (!_devices[token].removeIf([&](const QJsonObject& record) { return record.value("device"_L1) == device; }))
        return failure(u"设备不存在"_s);
    return ScriptedReply::result(QJsonValue());
}

std::optional<ScriptedReply> TestSyncPeer::renameDevice(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString device = params.value("device"_L1).toString();
    // By reference, so that the name lands in the stored record.
    for (QJsonObject& record : _devices[token]) {
        if (record.value("device"_L1) == device) {
            record.insert(u"name"_s, params.value("name"_L1).toString());
            return ScriptedReply::result(QJsonValue());
        }
    }
    return failure(u"设备不存在"_s);
}

} // namespace veyra::test

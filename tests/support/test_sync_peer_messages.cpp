// The room's board of the test peer: the message and comment actions, the read cursor, and what
// full replies carry of the partner and the board.

#include "support/test_sync_peer.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

namespace {

ScriptedReply failure(const QString& error)
{
    return ScriptedReply::json(200, QJsonObject{{u"ok"_s, false}, {u"error"_s, error}});
}

// Messages are ordered by time, then by their numeric id, as the server pages them.
bool before(const QJsonObject& message, qint64 at, qint64 id)
{
    // A missing stamp reads as 0 and sorts first. Ids are compared as numbers, so at equal times
    // "9" comes before "10", which text order would reverse.
    const qint64 messageAt = message.value("createdAt"_L1).toInteger();
    return messageAt < at || (messageAt == at && message.value("id"_L1).toString().toLongLong() < id);
}

// A record as the device sent it, less the envelope and the session; the server adds its stamps.
QJsonObject sentMembers(QJsonObject params)
{
    // The parameter is a copy, so the caller's request keeps its token. Other members pass through
    // as they are.
    for (const char* envelope : {"appKey", "action", "token"})
        params.remove(QLatin1StringView(envelope));
    return params;
}

} // namespace

// A room id in the account's own state comes first; otherwise the member's room counts once it has
// a joiner. A waiting room gives an empty id, which keeps its owner away from the board.
QString TestSyncPeer::roomOf(const Account& account) const
{
    if (const QString bound = account.room.value("roomId"_L1).toString(); !bound.isEmpty())
        return bound;
    const QString joined = _members.value(account.accountId).roomId;
    const auto room = _rooms.constFind(joined);
    return room != _rooms.cend() && !room->joiner.isEmpty() ? joined : QString();
}

// An explicit partnerAccountId wins, even an empty one. Otherwise the room decides, and whoever is
// not its owner is taken for the joiner.
QString TestSyncPeer::partnerOf(const Account& account) const
{
    if (account.room.contains("partnerAccountId"_L1))
        return account.room.value("partnerAccountId"_L1).toString();
    const auto room = _rooms.constFind(roomOf(account));
    if (room == _rooms.cend())
        return {};
    return room->owner == account.accountId ? room->joiner : room->owner;
}

// _accounts is keyed by token, so an id needs a walk through it. Do not keep the pointer across a
// change of _accounts.
const TestSyncPeer::Account* TestSyncPeer::accountWithId(const QString& accountId) const
{
    for (const Account& account : _accounts) {
        if (account.accountId == accountId)
            return &account;
    }
    return nullptr;
}

// Each side is given the other's id and name. Add both accounts first: an unknown token gives an
// empty partner id. No entry is made in _rooms, so the room has no bind code.
void TestSyncPeer::bindRoom(const QString& tokenA, const QString& nameA, const QString& tokenB, const QString& nameB,
                            const QString& roomId)
{
    const auto roomFor = [&](const QString& partnerToken, const QString& partnerName) {
        return QJsonObject{{u"roomActive"_s, true},
                           {u"roomId"_s, roomId},
                           {u"partnerAccountId"_s, _accounts.value(partnerToken).accountId},
                           {u"partnerName"_s, partnerName}};
    };
    // Replaces a board already kept under this id, so binding again starts with no messages,
    // comments or cursors.
    _boards.insert(roomId, Board{});
    setRoom(tokenA, roomFor(tokenB, nameB));
    setRoom(tokenB, roomFor(tokenA, nameA));
}

// Pass a non-empty id: an empty one would match the accounts that have no joined room.
void TestSyncPeer::touchRoom(const QString& roomId)
{
    for (auto account = _accounts.begin(); account != _accounts.end(); ++account) {
        if (roomOf(*account) == roomId) {
            ++account->revision;
            wakeOthers(account.key(), {});
        }
    }
}

void TestSyncPeer::touchPartners(const Account& pusher)
{
    const QString roomId = roomOf(pusher);
    // An empty id would match all other unbound accounts in the loop below.
    if (roomId.isEmpty())
        return;
    for (auto account = _accounts.begin(); account != _accounts.end(); ++account) {
        // Compares account ids, not tokens, so the pusher's own revision stays as it is.
        if (roomOf(*account) == roomId && account->accountId != pusher.accountId) {
            ++account->revision;
            wakeOthers(account.key(), {});
        }
    }
}

// Stores the message as given, without adding stamps. It needs its own "id" and "createdAt" and
// should be later than those before it, as paging relies on the order of the list.
void TestSyncPeer::postMessage(const QString& roomId, const QJsonObject& message)
{
    _boards[roomId].messages.append(message);
    touchRoom(roomId);
}

void TestSyncPeer::postComment(const QString& roomId, const QJsonObject& comment)
{
    // Comments are kept newest first, the reverse of messages.
    _boards[roomId].comments.prepend(comment);
    touchRoom(roomId);
}

QList<QJsonObject> TestSyncPeer::messagesOf(const QString& roomId) const { return _boards.value(roomId).messages; }

QList<QJsonObject> TestSyncPeer::commentsOf(const QString& roomId) const { return _boards.value(roomId).comments; }

// Gives 0 for an unknown room or an account that has not read yet.
qint64 TestSyncPeer::readCursor(const QString& roomId, const QString& accountId) const
{
    return _boards.value(roomId).readUpTo.value(accountId);
}

// False means the action is not a board action and nothing was sent. True means respond has been
// called, be it with a result or a refusal.
bool TestSyncPeer::handleBoardAction(const QString& action, const QJsonObject& params,
                                     const TestSyncServer::Responder& respond)
{
    if (action != "sendMessage"_L1 && action != "deleteMessage"_L1 && action != "addComment"_L1)
        return false;
    const auto found = _accounts.constFind(primaryToken(params.value("token"_L1).toString()));
    if (found == _accounts.cend()) {
        respond(failure(u"登录已失效，请重新登录"_s));
        return true;
    }
    const QString roomId = roomOf(*found);
    if (roomId.isEmpty() || !_boards.contains(roomId)) {
        respond(failure(u"还没有绑定"_s));
        return true;
    }
    Board& board = _boards[roomId];
    // Stamps grow strictly, so two entries of one test never tie.
    board.lastStamp = std::max(board.lastStamp + 1, QDateTime::currentMSecsSinceEpoch());
    // Messages and comments draw from one counter, and a deletion uses up a number too, so ids
    // rise but may have gaps.
    const QString id = QString::number(board.nextId++);

    if (action == "sendMessage"_L1) {
        QJsonObject message = sentMembers(params);
        // Inserted after the sent members, so these values replace whatever the device sent under
        // the same keys.
        message.insert(u"id"_s, id);
        message.insert(u"byAccountId"_s, found->accountId);
        message.insert(u"kind"_s, u"text"_s);
        message.insert(u"createdAt"_s, board.lastStamp);
        board.messages.append(message);
        touchRoom(roomId);
        respond(ScriptedReply::result(QJsonObject{{u"message"_s, message}}));
    } else if (action == "deleteMessage"_L1) {
        const QString messageId = params.value("messageId"_L1).toString();
        auto message = std::find_if(board.messages.begin(), board.messages.end(),
                                    [&](const QJsonObject& m) { return m.value("id"_L1).toString() == messageId; });
        // Someone else's message is answered like a missing one, so an account can delete just its
        // own.
        if (message == board.messages.end() || message->value("byAccountId"_L1).toString() != found->accountId) {
            respond(failure(u"消息不存在"_s));
            return true;
        }
        // The record stays in the list with its id and time, so page borders do not shift and the
        // partner receives the deletion as a changed message.
        message->insert(u"kind"_s, u"deleted"_s);
        message->insert(u"text"_s, QString());
        touchRoom(roomId);
        respond(ScriptedReply::result(QJsonObject{}));
    } else {
        QJsonObject comment = sentMembers(params);
        comment.insert(u"id"_s, id);
        comment.insert(u"byAccountId"_s, found->accountId);
        comment.insert(u"createdAt"_s, board.lastStamp);
        board.comments.prepend(comment);
        touchRoom(roomId);
        respond(ScriptedReply::result(QJsonObject{{u"comment"_s, comment}}));
    }
    return true;
}

void TestSyncPeer::noteReadCursor(const Account& account, const QJsonObject& params)
{
    const auto board = _boards.find(roomOf(account));
    if (board == _boards.end() || !params.value("readUpTo"_L1).isDouble())
        return;
    qint64& cursor = board->readUpTo[account.accountId];
    // The cursor moves forward only: with 500 stored, a late request with 300 leaves 500.
    cursor = std::max(cursor, params.value("readUpTo"_L1).toInteger());
}

// Adds nothing without a board. Comments go out in full, while messages are cut to the newest
// page.
void TestSyncPeer::addBoardState(const Account& account, const QJsonObject& params, SplicedJson& reply) const
{
    const auto board = _boards.constFind(roomOf(account));
    if (board == _boards.cend())
        return;
    const QString partnerId = partnerOf(account);
    // The snapshot goes into reply.texts, apart from the values, and is left out while the partner
    // has no cloud data.
    if (const Account* partner = accountWithId(partnerId); partner && partner->cloud)
        reply.texts.append(
            {u"partnerSnapshot"_s,
             SplicedJson{{{u"updatedAt"_s, partner->updatedAt}}, {{u"data"_s, {*partner->cloud}}}}.pieces()});
    QJsonObject& state = reply.values;
    state.insert(u"partnerReadAt"_s, board->readUpTo.value(partnerId));

    QJsonArray comments;
    for (const QJsonObject& comment : board->comments)
        comments.append(comment);
    state.insert(u"comments"_s, comments);

    QList<QJsonObject> candidates = board->messages;
    // Needs a JSON true. The border itself is excluded: with olderBeforeAt 100 and olderBeforeId
    // 7, the message at 100 with id 6 stays and the one with id 7 goes.
    if (params.value("wantOlder"_L1) == QJsonValue(true)) {
        const qint64 at = params.value("olderBeforeAt"_L1).toInteger();
        const qint64 id = params.value("olderBeforeId"_L1).toString().toLongLong();
        candidates.removeIf([&](const QJsonObject& message) { return !before(message, at, id); });
    }
    // Drops from the front, so the newest remain. Five messages and a page of two give skipped 3
    // and the entries 3 and 4.
    const qsizetype skipped = std::max<qsizetype>(0, candidates.size() - _messagePage);
    QJsonArray page;
    for (qsizetype i = skipped; i < candidates.size(); ++i)
        page.append(candidates[i]);
    state.insert(u"messages"_s, page);
    if (skipped > 0) {
        // The first message of this page, not the last one skipped. Sent back as the border, it
        // yields the page before: in the example entry 3 is named, and the next request gets 1 and
        // 2.
        const QJsonObject oldest = candidates[skipped];
        state.insert(u"truncated"_s, true);
        state.insert(u"oldestMessageAt"_s, oldest.value("createdAt"_L1));
        state.insert(u"oldestMessageId"_s, oldest.value("id"_L1));
    }
}

} // namespace veyra::test

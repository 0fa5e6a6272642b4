/*
 * Turns the engine's message list into rows and keeps both in step with small row changes where it
 * can. A change in the engine runs follow(), which refreshes the cached account, name and day, has
 * applyMessages() append or merge, and then settles the read tick before it announces anything.
 * Positions in _indexById and _newestOwn count from the oldest message, so they survive an append
 * although the row numbers shift. Groups, labels and quotes are not stored: data() works them out
 * on each read, so a message's neighbours may need a dataChanged of their own.
 */
#include "couple/message_board_model.h"

#include "couple/board_session.h"
#include "couple/message_board_texts.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

// "今天" and "昨天" over the day separators name other days once the day turns; a zone set moves
// the times under the bubbles and maybe the days they fall on.
MessageBoardModel::MessageBoardModel(QObject* parent) : QAbstractListModel(parent)
{
    TodaySource::followLocalTimes(this, &MessageBoardModel::relabel);
}

void MessageBoardModel::setSources(SyncService* sync, BoardSession* session)
{
    // rewire() stands first so that it runs even when the session differs too; behind the session
    // check, && would skip it.
    if (!rewire(this, _sync, sync, &SyncService::changed, &MessageBoardModel::follow) && _session == session)
        return;
    _session = session;
    const qsizetype countBefore = _messages.size();
    // The rows are emptied first, so that follow() takes every message as an addition and asks the
    // new session about each.
    beginResetModel();
    _messages.clear();
    _indexById.clear();
    _fresh.clear();
    _newestOwn = -1;
    endResetModel();
    follow();
    // follow() starts from the emptied list, so it cannot notice a board going from 5 messages to
    // none; this comparison does.
    if (_messages.size() != countBefore)
        emit countChanged();
}

void MessageBoardModel::follow()
{
    const QList<CoupleMessage> next = _sync ? _sync->messages : QList<CoupleMessage>();
    const QString ownId = _sync ? _sync->accountId.value_or(QString()) : QString();
    const QString partnerName = _sync ? _sync->partnerName : QString();
    const qint64 readAt = _sync ? _sync->partnerReadAt : 0;
    const QDate day = today();
    // What every bubble shows changes with the own account, the partner's name or the day.
    const bool everyRowChanged = ownId != _ownId || partnerName != _partnerName || day != _today;
    _ownId = ownId;
    _partnerName = partnerName;
    _today = day;

    const qsizetype countBefore = _messages.size();
    // Counts a single pass: takeFresh() adds to it while the rows change, and the total goes out
    // in one signal at the end.
    _freshArrived = 0;
    const bool merged = applyMessages(next);

    // The tick's owner and the read time are current before any row is told to change: a view
    // reads the rows while it hears of the change.
    const qsizetype newestOwnBefore = _newestOwn;
    const qint64 readAtBefore = _partnerReadAt;
    _newestOwn = newestOwnIndex();
    _partnerReadAt = readAt;
    // A merge replaces changed records without a word to the view, so all rows are announced
    // afterwards. After a plain append only the tick can differ in the older rows: it leaves one
    // message, reaches another, or turns double.
    if (merged || everyRowChanged) {
        changedAll();
    } else {
        if (_newestOwn != newestOwnBefore && newestOwnBefore >= 0)
            changedAt(newestOwnBefore);
        if (_newestOwn >= 0 && (_newestOwn != newestOwnBefore || readAt != readAtBefore))
            changedAt(_newestOwn);
    }

    if (_messages.size() != countBefore)
        emit countChanged();
    if (_freshArrived > 0)
        emit freshArrived(_freshArrived);
}

void MessageBoardModel::relabel()
{
    // Stored here as well, so that the next follow() does not take the day as changed and announce
    // every row again.
    _today = today();
    changedAll();
}

bool MessageBoardModel::applyMessages(const QList<CoupleMessage>& next)
{
    // The lists are implicitly shared. While this model holds the engine's buffer, a write on the
    // other side detaches, so the same pointer and size mean the same records and nothing needs
    // comparing.
    if (next.size() == _messages.size() && next.constData() == _messages.constData())
        return false; // the engine's list as it was
    // Counts the equal records at the start. Held A, B and next A, B, C give 2, all that is held,
    // so C is appended; held A, B, C and next A, B also give 2, but one short of the held 3, so
    // they are merged.
    qsizetype kept = 0;
    const qsizetype common = std::min(next.size(), _messages.size());
    while (kept < common && next.at(kept) == _messages.at(kept))
        ++kept;
    if (kept == _messages.size()) {
        appendFrom(next);
        return false;
    }
    mergeFrom(next);
    return true;
}

void MessageBoardModel::appendFrom(const QList<CoupleMessage>& next)
{
    const qsizetype first = _messages.size();
    if (next.size() > first) {
        // The newest messages are the first rows: growing from 3 to 5 inserts rows 0 and 1,
        // whatever was there before.
        beginInsertRows({}, 0, int(next.size() - first - 1));
        for (qsizetype i = first; i < next.size(); ++i) {
            _indexById.insert(next.at(i).id, i);
            takeFresh(next.at(i));
        }
        _messages = next;
        endInsertRows();
        // The message that was the newest gained a newer neighbour: its group may end elsewhere.
        if (first > 0)
            changedAt(first - 1);
    } else {
        _messages = next; // the same records: share the engine's list again
    }
}

void MessageBoardModel::mergeFrom(const QList<CoupleMessage>& next)
{
    QSet<QString> nextIds;
    for (const CoupleMessage& message : next)
        nextIds.insert(message.id);
    QSet<QString> heldIds;
    for (const CoupleMessage& message : std::as_const(_messages))
        heldIds.insert(message.id);
    // A set smaller than its list means that an id repeats in it.
    if (nextIds.size() != next.size() || heldIds.size() != _messages.size()) {
        // Repeated ids cannot be matched row by row.
        beginResetModel();
        _messages.clear();
        for (const CoupleMessage& message : next)
            takeFresh(message);
        _messages = next;
        rebuildIndex();
        endResetModel();
        return;
    }

    // One walk over both lists in their order: removals, insertions and changed records.
    qsizetype at = 0;
    // Held A, B, C and next A, C, D: A stays, B is removed because C is held further on, C then
    // matches, and D goes in as row 0.
    for (const CoupleMessage& wanted : next) {
        while (at < _messages.size() && _messages.at(at).id != wanted.id) {
            const QString& heldId = _messages.at(at).id;
            if (nextIds.contains(heldId) && heldIds.contains(wanted.id)) {
                // Both stay but their order changed: this one comes back where the list has it.
                heldIds.remove(heldId);
            } else if (!heldIds.contains(wanted.id)) {
                break; // `wanted` is new and goes in here
            }
            // Taken before the removal, since rows count from the end and the shorter list would
            // give another number.
            const int row = rowOf(at);
            beginRemoveRows({}, row, row);
            _messages.removeAt(at);
            endRemoveRows();
        }
        if (at < _messages.size() && _messages.at(at).id == wanted.id) {
            if (_messages.at(at) != wanted)
                _messages[at] = wanted;
        } else {
            // The row it will have once the list is one longer: at the end of the list (at equals
            // the size) this is 0, the newest.
            const int row = int(_messages.size() - at);
            beginInsertRows({}, row, row);
            _messages.insert(at, wanted);
            takeFresh(wanted);
            endInsertRows();
        }
        ++at;
    }
    // What is left lies past the last wanted message, so it forms the newest rows, from 0 up to
    // rowOf(at).
    if (at < _messages.size()) {
        beginRemoveRows({}, 0, rowOf(at));
        _messages.resize(at);
        endRemoveRows();
    }
    // Takes the engine's own buffer again, which lets the pointer check in applyMessages() work
    // next time.
    _messages = next;
    rebuildIndex();
}

void MessageBoardModel::rebuildIndex()
{
    _indexById.clear();
    for (qsizetype i = 0; i < _messages.size(); ++i)
        _indexById.insert(_messages.at(i).id, i);
}

// Marks the message as seen at once, so a later reset or reordering with the same session does not
// bring it in as new. An unverified one still becomes fresh for its animation, but is left out of
// the count. Without a session nothing is fresh.
void MessageBoardModel::takeFresh(const CoupleMessage& message)
{
    if (!_session || _session->seen(message.id))
        return;
    _session->markSeen(message.id);
    _fresh.insert(message.id);
    if (!message.unverified)
        ++_freshArrived;
}

void MessageBoardModel::settleFresh()
{
    // The delegates chose their animation when they were made; no row needs to change.
    _fresh.clear();
}

bool MessageBoardModel::isOwn(const CoupleMessage& message) const
{
    // Without the empty check, a message with no sender id would pass as own while no account is
    // known.
    return !_ownId.isEmpty() && message.byAccountId == _ownId && !message.unverified;
}

qsizetype MessageBoardModel::newestOwnIndex() const
{
    // Notes are skipped, so recalling the newest own message hands the tick to the own message
    // before it.
    for (qsizetype i = _messages.size() - 1; i >= 0; --i) {
        const CoupleMessage& message = _messages.at(i);
        if (isOwn(message) && !message_board::isNote(message))
            return i;
    }
    return -1;
}

void MessageBoardModel::changedAt(qsizetype internalIndex)
{
    const QModelIndex at = index(rowOf(internalIndex));
    emit dataChanged(at, at);
}

void MessageBoardModel::changedAll()
{
    if (!_messages.isEmpty())
        emit dataChanged(index(0), index(int(_messages.size() - 1)));
}

int MessageBoardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_messages.size());
}

QVariant MessageBoardModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype at = internal(index.row());
    const CoupleMessage& message = _messages.at(at);
    const CoupleMessage* older = at > 0 ? &_messages.at(at - 1) : nullptr;
    const CoupleMessage* newer = at + 1 < _messages.size() ? &_messages.at(at + 1) : nullptr;
    // Looks through the whole board by id; a quoted message that is not on it counts as no quote
    // at all.
    const auto quoted = [&]() -> const CoupleMessage* {
        if (!message.replyTo)
            return nullptr;
        const auto found = _indexById.constFind(*message.replyTo);
        return found == _indexById.cend() ? nullptr : &_messages.at(found.value());
    };
    const auto mine = [&](const CoupleMessage& m) { return isOwn(m); };
    const auto lastOfGroup = [&] { return !newer || message_board::breaksGroup(message, *newer); };

    switch (Role(role)) {
    case MessageIdRole: return message.id;
    case ByAccountIdRole: return message.byAccountId;
    case KindRole: return message.kind;
    case TextRole: return message.text;
    case CreatedAtRole: return message.createdAt;
    case ReplyToRole: return message.replyTo.value_or(QString());
    case MineRole: return mine(message);
    case NoteRole: return message_board::isNote(message);
    case NoteTextRole:
        return message_board::isNote(message) ? message_board::noteText(message, mine(message), _partnerName)
                                              : QString();
    case FirstOfGroupRole: return !older || message_board::breaksGroup(message, *older);
    case LastOfGroupRole: return lastOfGroup();
    case DayLabelRole: {
        const QDate day = message_board::localDay(message.createdAt);
        // Only the oldest message of a day carries the pill, so it stands above that day's first
        // bubble.
        if (older && message_board::localDay(older->createdAt) == day)
            return QString();
        return message_board::dayLabel(day, _today);
    }
    case TimeLabelRole: return message_board::timeLabel(message.createdAt);
    case FullTimeLabelRole: return message_board::fullTimeLabel(message.createdAt);
    case ShowTimeRole: return lastOfGroup() || quoted() != nullptr;
    case TickRole:
        if (at != _newestOwn)
            return QString();
        // Equal times count as read: a message created at 1000 is "double" from a read time of
        // 1000 on.
        return _partnerReadAt >= message.createdAt ? u"double"_s : u"single"_s;
    case HasQuoteRole: return quoted() != nullptr;
    case QuoteAuthorRole: {
        const CoupleMessage* q = quoted();
        if (!q)
            return QString();
        // The unverified check comes first, so a quote never puts a name on a message without a
        // proven author.
        return q->unverified ? message_board::unverifiedLabel() : mine(*q) ? u"我"_s : _partnerName;
    }
    case QuoteTextRole: {
        const CoupleMessage* q = quoted();
        return q ? message_board::quotedText(*q) : QString();
    }
    case FreshRole: return _fresh.contains(message.id);
    case UnverifiedRole: return message.unverified;
    }
    return {};
}

QHash<int, QByteArray> MessageBoardModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"},
        {ByAccountIdRole, "byAccountId"},
        {KindRole, "kind"},
        {TextRole, "text"},
        {CreatedAtRole, "createdAt"},
        {ReplyToRole, "replyTo"},
        {MineRole, "mine"},
        {NoteRole, "note"},
        {NoteTextRole, "noteText"},
        {FirstOfGroupRole, "firstOfGroup"},
        {LastOfGroupRole, "lastOfGroup"},
        {DayLabelRole, "dayLabel"},
        {TimeLabelRole, "timeLabel"},
        {FullTimeLabelRole, "fullTimeLabel"},
        {ShowTimeRole, "showTime"},
        {TickRole, "tick"},
        {HasQuoteRole, "hasQuote"},
        {QuoteAuthorRole, "quoteAuthor"},
        {QuoteTextRole, "quoteText"},
        {FreshRole, "fresh"},
        {UnverifiedRole, "unverified"},
    };
}

} // namespace veyra

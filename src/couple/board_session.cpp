/*
 * Keeps a message draft and an optional quoted message, and sends them through the sync service.
 * Edits pass through a length limit, and the quote is a copy that is compared with the service's
 * messages whenever the service reports a change. Sending empties both first and then waits; a
 * failed send puts back what it can and shows a toast.
 */
#include "couple/board_session.h"

#include "components/top_toast.h"
#include "couple/limited_edit.h"
#include "couple/message_board_texts.h"
#include "platform/haptics.h"
#include "sync/sync_service.h"
#include "util/rewire.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

BoardSession::BoardSession(QObject* parent) : QObject(parent) {}

void BoardSession::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &BoardSession::refreshReply))
        return;
    // The quote was copied from the former service's messages, so it goes with that service; the
    // draft stays.
    _replyingTo.reset();
    emit syncChanged();
    emit replyChanged();
}

void BoardSession::setDraft(const QString& draft)
{
    // Cutting comes before comparing, so text that differs only beyond the limit counts as
    // unchanged and emits nothing.
    const QString bounded = draft.left(maxDraftLength);
    if (bounded == _draft)
        return;
    _draft = bounded;
    emit draftChanged();
}

// The field must take over the returned text and cursor, since part of the edit may have been
// refused.
QVariantMap BoardSession::editDraft(const QString& edited, int cursor)
{
    const LimitedEdit edit = LimitedEdit::apply(_draft, edited, cursor, maxDraftLength);
    setLimitReached(edit.refused);
    setDraft(edit.text);
    return {{u"text"_s, edit.text}, {u"cursor"_s, edit.cursor}};
}

void BoardSession::setLimitReached(bool reached)
{
    if (_limitReached == reached)
        return;
    _limitReached = reached;
    emit limitReachedChanged();
}

QString BoardSession::replyTitle() const
{
    if (!_replyingTo || !_sync)
        return {};
    // A message nothing proves the author of is named by no one.
    if (_replyingTo->unverified)
        return u"回复"_s + message_board::unverifiedLabel() + u"的消息"_s;
    // While no account id is known, the message counts as the partner's.
    const bool own = _sync->accountId && _replyingTo->byAccountId == *_sync->accountId;
    return own ? u"回复自己"_s : u"回复 "_s + _sync->partnerName;
}

QString BoardSession::replyText() const { return _replyingTo ? message_board::quotedText(*_replyingTo) : QString(); }

void BoardSession::replyTo(const QString& messageId)
{
    // The lookup comes first, so an unknown id leaves an earlier quote in place.
    std::optional<CoupleMessage> message = lastMessageWithId(messageId);
    if (!message)
        return;
    _replyingTo = std::move(message);
    emit replyChanged();
}

void BoardSession::swipedToReply(const QString& messageId)
{
    Haptics::current().selectionClick();
    replyTo(messageId);
}

void BoardSession::cancelReply()
{
    if (!_replyingTo)
        return;
    _replyingTo.reset();
    emit replyChanged();
}

void BoardSession::refreshReply()
{
    // The strip follows its message, so a quote recalled meanwhile reads as recalled.
    if (!_replyingTo)
        return;
    // A message no longer found keeps its last copy, and an unchanged one emits nothing.
    if (std::optional<CoupleMessage> current = lastMessageWithId(_replyingTo->id);
        current && *current != *_replyingTo) {
        _replyingTo = std::move(current);
        emit replyChanged();
    }
}

std::optional<CoupleMessage> BoardSession::lastMessageWithId(const QString& id) const
{
    return _sync ? message_board::lastWithId(_sync->messages, id) : std::nullopt;
}

QCoro::Task<bool> BoardSession::send()
{
    const QString text = _draft.trimmed();
    QPointer<SyncService> sync = _sync;
    if (text.isEmpty() || !sync)
        co_return false;
    Haptics::current().selectionClick();
    // The id is taken before cancelReply() clears the quote; it serves both the send and the
    // restoring.
    const std::optional<QString> replyId = _replyingTo ? std::optional(_replyingTo->id) : std::nullopt;
    // Clearing before the wait frees the field for new typing. A second call right away finds an
    // empty draft and sends nothing.
    setDraft({});
    setLimitReached(false);
    cancelReply();

    QPointer<BoardSession> self(this);
    const bool sent = co_await sync->sendMessage(text, replyId);
    // The send's own result decides: an error left from an earlier operation says nothing about
    // this one, and a send that did nothing leaves no error at all.
    if (!self || sent)
        co_return sent;
    // Text typed during the wait is not overwritten; the failed text is then dropped.
    if (_draft.isEmpty()) {
        setDraft(text);
        emit draftRestored();
    }
    if (replyId) {
        // The message is looked up anew, so the quote returns in its present state, or stays empty
        // if the message is gone.
        _replyingTo = lastMessageWithId(*replyId);
        emit replyChanged();
    }
    const QString error = sync ? sync->lastError.value_or(QString()) : QString();
    showTopToast(error.isEmpty() ? u"发送失败"_s : u"发送失败："_s + error);
    co_return false;
}

} // namespace veyra

/*
 * Carries out the actions on one board message, from the choice of rows to the result's toast.
 * open() takes a copy of the message and the other methods work on that copy; archiving and
 * recalling first look it up again, because the board may have changed since. act() does the
 * simple steps itself and emits a signal where another dialog has to follow. Archiving and
 * recalling share one busy flag, so neither starts while the other is being saved. Quick-add
 * writes to the local store and then starts a sync round.
 */
#include "couple/message_actions.h"

#include "components/top_toast.h"
#include "couple/board_session.h"
#include "couple/message_board_texts.h"
#include "data/app_store.h"
#include "data/task_list.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString habitColor = u"3E6B4F"_s;
// Keeps list ids apart from the fixed keys: a list whose id is "plan" gets the key "list:plan".
// quickAdd cuts the prefix off again.
const QString listPrefix = u"list:"_s;

QVariantMap row(const QString& key, const QString& icon, const QString& label)
{
    return {{u"key"_s, key}, {u"icon"_s, icon}, {u"label"_s, label}};
}

QVariantMap target(const QString& key, const QString& icon, const QString& color, const QString& title,
                   const QString& subtitle)
{
    return {{u"key"_s, key}, {u"icon"_s, icon}, {u"color"_s, color}, {u"title"_s, title}, {u"subtitle"_s, subtitle}};
}

} // namespace

MessageActions::MessageActions(QObject* parent) : QObject(parent) {}

void MessageActions::setSync(SyncService* sync)
{
    if (_sync == sync)
        return;
    _sync = sync;
    emit sourcesChanged();
}

void MessageActions::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    emit sourcesChanged();
}

void MessageActions::setSession(BoardSession* session)
{
    if (_session == session)
        return;
    _session = session;
    emit sourcesChanged();
}

bool MessageActions::open(const QString& messageId)
{
    _message = _sync ? message_board::lastWithId(_sync->messages, messageId) : std::nullopt;
    // A note offers no actions and is treated like an id that was not found.
    if (_message && message_board::isNote(*_message))
        _message.reset();
    _archived = _message && _sync->isMessageArchived(messageId);
    // Sent even when nothing was found, so that bindings let go of the message opened before.
    emit opened();
    return _message.has_value();
}

bool MessageActions::mine() const
{
    // An unverified message is not own even if it bears the own account id, so no recall is
    // offered for it.
    return _message && _sync && _sync->accountId && _message->byAccountId == *_sync->accountId && !_message->unverified;
}

QVariantList MessageActions::rows() const
{
    if (!_message)
        return {};
    // The archive row has the same key in both states; toggleArchive picks the direction from the
    // archived flag.
    QVariantList rows{
        row(u"reply"_s, u"reply"_s, u"引用"_s),
        row(u"copy"_s, u"content_copy"_s, u"复制"_s),
        row(u"add"_s, u"playlist_add"_s, u"快速添加到…"_s),
        _archived ? row(u"archive"_s, u"unarchive"_s, u"取消归档"_s) : row(u"archive"_s, u"archive"_s, u"归档"_s),
    };
    if (mine() && _message->kind == "text"_L1)
        rows.append(row(u"recall"_s, u"undo"_s, u"撤回"_s));
    return rows;
}

QString MessageActions::shortened(const QString& text)
{
    const QString trimmed = text.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    int kept = 0;
    while (graphemes.toNextBoundary() >= 0) {
        // Counts graphemes, so an emoji made of several code units is not cut apart. With a limit
        // of 3, "abc" ends at its own size and is returned whole, while "abcd" becomes "abc…": the
        // ellipsis comes on top of the limit.
        if (++kept == quickAddLength) {
            const qsizetype end = graphemes.position();
            return end < trimmed.size() ? trimmed.left(end) + u"…"_s : trimmed;
        }
    }
    return trimmed;
}

QString MessageActions::quickAddText() const { return _message ? shortened(_message->text) : QString(); }

QVariantList MessageActions::quickAddTargets() const
{
    if (!_message || !_store)
        return {};
    QVariantList targets{
        target(u"plan"_s, u"today"_s, {}, u"计划"_s, u"加为今天的计划"_s),
        target(u"habit"_s, u"repeat"_s, {}, u"习惯"_s, u"创建每日习惯"_s),
    };
    const auto listTarget = [](const TaskList& list) {
        return target(listPrefix + list.id, {}, list.color, list.name, u"添加为清单条目"_s);
    };
    if (const std::optional<TaskList> unfiled = _store->unfiled())
        targets.append(listTarget(*unfiled));
    for (const TaskList& list : _store->data().lists) {
        // The unfiled list was put ahead of the others above and is left out here, or it would
        // appear twice.
        if (list.id != unfiledListId())
            targets.append(listTarget(list));
    }
    return targets;
}

void MessageActions::choose(const QString& key) { (void)act(key); }

// The key is taken by value because a coroutine may outlive the caller's string once it suspends.
QCoro::Task<void> MessageActions::act(QString key)
{
    if (!_message || !_sync)
        co_return;
    if (key == "reply"_L1) {
        if (_session)
            _session->replyTo(_message->id);
    } else if (key == "copy"_L1) {
        message_board::putOnClipboard(_message->text);
        showTopToast(u"已复制"_s);
    } else if (key == "add"_L1) {
        emit quickAddRequested();
    } else if (key == "archive"_L1) {
        co_await toggleArchive();
    } else if (key == "recall"_L1 && mine() && _message->kind == "text"_L1) {
        emit recallRequested();
    }
}

// Returns the engine's current version rather than the opened copy, and nothing both when the
// message is gone and when it remains as a "deleted" entry.
std::optional<CoupleMessage> MessageActions::stillOnBoard() const
{
    if (!_message || !_sync)
        return std::nullopt;
    std::optional<CoupleMessage> current = message_board::lastWithId(_sync->messages, _message->id);
    return current && current->kind == "deleted"_L1 ? std::nullopt : current;
}

QCoro::Task<void> MessageActions::toggleArchive()
{
    // One archive change at a time: a second tap while the first is saved changes nothing.
    if (_busy)
        co_return;
    QPointer<SyncService> sync = _sync;
    // This controller may be destroyed while a save is awaited, so self is tested after each wait
    // before a member is touched.
    QPointer<MessageActions> self(this);
    _busy = true;
    if (_archived) {
        const bool saved = co_await sync->unarchiveMessage(_message->id);
        if (!self)
            co_return;
        _busy = false;
        // A failed save leaves the message archived, and the row goes on offering to take it out.
        _archived = !saved;
        showTopToast(saved ? u"已取消归档"_s : u"取消归档失败，请稍后再试"_s);
        co_return;
    }
    // A message the partner recalled meanwhile is not kept with the words it no longer has.
    const std::optional<CoupleMessage> current = stillOnBoard();
    if (!current) {
        _busy = false;
        showTopToast(u"这条消息已撤回，未归档"_s);
        co_return;
    }
    // The archive names the sender as the board does: nobody's proven word stays marked.
    const QString sender = current->unverified ? message_board::unverifiedLabel() : sync->partnerName;
    const bool saved = co_await sync->archiveMessage(*current, sender);
    if (!self)
        co_return;
    _busy = false;
    if (!saved) {
        showTopToast(u"归档失败，请稍后再试"_s);
        co_return;
    }
    _archived = true;
    // The toast can outlast this controller, hence the guarded pointer in its action.
    showTopToast(u"已归档"_s, u"查看"_s, [self] {
        if (self)
            emit self->archiveViewRequested();
    });
}

QCoro::Task<bool> MessageActions::recallNow()
{
    // mine() also establishes that a message and an engine exist, so it has to come before the
    // kind is read.
    if (_busy || !mine() || _message->kind != "text"_L1)
        co_return false;
    if (!stillOnBoard()) {
        showTopToast(u"这条消息已不在留言板上"_s);
        co_return false;
    }
    QPointer<SyncService> sync = _sync;
    QPointer<MessageActions> self(this);
    _busy = true;
    // The board shows the recalled note through the engine; a refusal puts the message back
    // there, so neither ending needs a toast.
    const bool recalled = co_await sync->recallMessage(_message->id);
    if (self)
        _busy = false;
    // The result lives in the coroutine's own frame and is returned even when the controller is
    // gone.
    co_return recalled;
}

void MessageActions::quickAdd(const QString& targetKey)
{
    if (!_message || !_store || !_sync)
        return;
    // Shortened as in quickAddText, so the new item gets the text shown there. A message of blanks
    // only becomes empty and adds nothing.
    const QString text = shortened(_message->text);
    if (text.isEmpty())
        return;
    if (targetKey == "plan"_L1) {
        _store->addTask(dateKey(today()), text);
        showTopToast(u"已添加为今天的计划"_s);
    } else if (targetKey == "habit"_L1) {
        _store->addHabit(text, habitColor);
        showTopToast(u"已创建习惯「"_s + text + u"」"_s);
    } else if (targetKey.startsWith(listPrefix)) {
        // Looked up again, as the list may have been deleted after the targets were offered. This
        // exit and the one for an unknown key skip the sync, since nothing was added.
        const std::optional<TaskList> list = _store->listById(targetKey.mid(listPrefix.size()));
        if (!list) {
            showTopToast(u"该清单已不存在，未添加"_s);
            return;
        }
        _store->addListItem(list->id, text);
        showTopToast(u"已加入「"_s + list->name + u"」"_s);
    } else {
        return;
    }
    // The addition leaves the device at once instead of after the push debounce.
    (void)_sync->syncNow(true);
}

} // namespace veyra

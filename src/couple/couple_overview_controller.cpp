/*
 * Derives what the paired overview displays from the sync engine and the local store: two week
 * figures, the received comments as list rows, and status and key hint texts computed on each
 * read. A new source or an engine change runs the full rebuild, while a store change takes a
 * narrower path that looks at the kinds it reports. Both paths update the same own-week figure and
 * the same comments model. The getters read the engine live, so the views learn of a new status or
 * hint through the changed signal.
 */
#include "couple/couple_overview_controller.h"

#include "couple/message_board_texts.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Both the word and the emoji itself count. The icon and the verb are chosen through these two
// tests, so they agree for one comment.
bool isLike(const QString& emoji) { return emoji == u"like"_s || emoji == u"👍"_s; }
bool isCheer(const QString& emoji) { return emoji == u"cheer"_s || emoji == u"🎉"_s; }

// "日记（3月5日）" for the journal day "2024-3-5"; "日记" when the id names no day.
QString journalTarget(const QString& targetId)
{
    const QStringList parts = targetId.split(u'-');
    if (parts.size() == 3) {
        bool y = false, m = false, d = false;
        const QDate day(parts[0].toInt(&y), parts[1].toInt(&m), parts[2].toInt(&d));
        // The flags catch parts that are no number, as in "2024-x-5"; isValid catches numbers that
        // form no day, as in "2024-2-30". Both end in the plain word below.
        if (y && m && d && day.isValid())
            return u"日记（"_s + monthDay(day) + u"）"_s;
    }
    return u"日记"_s;
}

QString targetOf(const CoupleComment& comment, const AppStore& store, bool accountCopyLocked)
{
    if (comment.targetKind == u"journal"_s)
        return journalTarget(comment.targetId);
    // A device that cannot open its account's copy yet lacks the item, which is not deleted.
    const QString missing = accountCopyLocked ? u"解锁备份后可见"_s : u"已删除"_s;
    if (comment.targetKind == u"habit"_s) {
        const std::optional<Habit> habit = store.habitById(comment.targetId);
        return u"习惯「"_s + (habit ? habit->name : missing) + u"」"_s;
    }
    // A target kind other than journal and habit is looked up as a task.
    const std::optional<PlanTask> task = store.taskById(comment.targetId);
    return u"计划「"_s + (task ? task->title : missing) + u"」"_s;
}

} // namespace

int ReceivedCommentsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is one of its rows, and a row has no children.
    return parent.isValid() ? 0 : int(_lines.size());
}

QVariant ReceivedCommentsModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index that is out of range or from another model, so the at() below stays within
    // the lines.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line& line = _lines.at(index.row());
    switch (role) {
    case iconRole: return line.icon;
    case textRole: return line.text;
    default: return {};
    }
}

QHash<int, QByteArray> ReceivedCommentsModel::roleNames() const { return {{iconRole, "icon"}, {textRole, "text"}}; }

QString ReceivedCommentsModel::iconFor(const CoupleComment& comment)
{
    if (comment.kind != u"emoji"_s)
        return u"chat_bubble"_s;
    // A missing or unknown emoji falls through to the heart here, and to the matching verb "喜欢" in
    // describe.
    const QString emoji = comment.emoji.value_or(QString());
    if (isLike(emoji))
        return u"thumb_up"_s;
    return isCheer(emoji) ? u"celebration"_s : u"favorite"_s;
}

QString ReceivedCommentsModel::describe(const CoupleComment& comment, const QString& partnerName, const AppStore& store,
                                        bool accountCopyLocked)
{
    const QString target = targetOf(comment, store, accountCopyLocked);
    if (comment.kind == u"emoji"_s) {
        const QString emoji = comment.emoji.value_or(QString());
        const QString verb = isLike(emoji) ? u"赞"_s : isCheer(emoji) ? u"祝贺"_s : u"喜欢"_s;
        return partnerName + u" "_s + verb + u"了你的"_s + target;
    }
    return partnerName + u" 评价了你的"_s + target + u"："_s + comment.text;
}

void ReceivedCommentsModel::rebuild(const SyncService& sync, const AppStore& store)
{
    QList<Line> lines;
    const QString own = sync.accountId.value_or(QString());
    for (const CoupleComment& comment : sync.comments) {
        // The limit counts lines kept, not comments looked at: comments on the partner's items are
        // skipped without using up one of the places.
        if (lines.size() == maxShown)
            break;
        // Without an own account id nothing is listed; otherwise a comment with an empty owner
        // would match.
        if (own.isEmpty() || comment.targetOwnerAccountId != own)
            continue;
        // Nothing proves who left it: it is not told in the partner's name.
        if (comment.unverified)
            lines.append({u"error_outline"_s,
                          describe(comment, message_board::unverifiedLabel() + u" ·"_s, store, sync.pendingUnlock)});
        else
            lines.append({iconFor(comment), describe(comment, sync.partnerName, store, sync.pendingUnlock)});
    }
    // Equal lines leave the model untouched, because a reset makes attached views build their rows
    // anew.
    if (lines == _lines)
        return;
    // Compared before the move overwrites the old lines, and announced after the reset, so a
    // listener reads the new count.
    const bool countChanges = lines.size() != _lines.size();
    beginResetModel();
    _lines = std::move(lines);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

// Both weeks' progress counts the week that holds today, and a done undated task counts in the
// week its last change falls in, in the zone of now.
CoupleOverviewController::CoupleOverviewController(QObject* parent) : QObject(parent)
{
    TodaySource::followLocalTimes(this, &CoupleOverviewController::rebuild);
}

void CoupleOverviewController::setSync(SyncService* sync)
{
    if (rewire(this, _sync, sync, &SyncService::changed, &CoupleOverviewController::rebuild))
        onSourceSet();
}

void CoupleOverviewController::setStore(AppStore* store)
{
    if (rewire(this, _store, store, &AppStore::changed, &CoupleOverviewController::onStoreChanged))
        onSourceSet();
}

void CoupleOverviewController::onSourceSet()
{
    emit sourcesChanged();
    rebuild();
}

void CoupleOverviewController::rebuild()
{
    // Taken once, so both figures cover the same week even if midnight passes during the rebuild.
    const QDate monday = weekStartOf(today());
    // Cleared first, so the figure of a removed store does not linger.
    _mine = {};
    if (_store) {
        _myWeek.recount(*_store, monday);
        _mine = _myWeek.stat();
    }
    _partner
        = _sync && _sync->partner ? AppStore::weekStatOf(_sync->partner->data.tasks, monday) : AppStore::WeekStat{};
    if (_sync && _store)
        _comments.rebuild(*_sync, *_store);
    // Sent without comparing, since the status line, its flags and the key hint may have changed
    // while the week figures did not.
    emit changed();
}

void CoupleOverviewController::onStoreChanged(AppStore::Kinds kinds)
{
    if (kinds & AppStore::Kind::tasks) {
        _myWeek.follow(*_store, weekStartOf(today()));
        // A renamed task can leave the week's figure equal: then changed stays silent, yet the
        // comments below are still rebuilt for the new title.
        if (const AppStore::WeekStat mine = _myWeek.stat(); mine != _mine) {
            _mine = mine;
            emit changed();
        }
    }
    // The comments name the tasks and habits they were left on.
    if (_sync && (kinds & (AppStore::Kind::tasks | AppStore::Kind::habits)))
        _comments.rebuild(*_sync, *_store);
}

QString CoupleOverviewController::statusLine() const { return _sync ? _sync->syncStatusLine() : QString(); }

bool CoupleOverviewController::statusError() const { return _sync && _sync->health() == SyncHealth::error; }

bool CoupleOverviewController::statusRetries() const
{
    if (!_sync)
        return false;
    // An engine in the error state is not among these, so statusError and statusRetries do not
    // hold together.
    const SyncHealth health = _sync->health();
    return health == SyncHealth::serverDown || health == SyncHealth::offline;
}

bool CoupleOverviewController::keyHint() const { return !keyHintText().isEmpty(); }

QString CoupleOverviewController::keyHintText() const
{
    // A device that waits for the account's couple key (a second one before its backup is
    // unlocked) cannot tell which key the couple is on.
    if (!_sync || _sync->status != CoupleStatus::bound || _sync->coupleKey.isEmpty())
        return {};
    // The version is tested first, so an old key gets the advice to pair again even if the second
    // condition holds too. From version 2 on, a secured pairing with a bind key still shows the
    // other hint while bindKeyRetiredAt is 0, and none once it is set.
    if (_sync->coupleKeyVer < 2)
        return u"更强加密需解绑后重新配对"_s;
    // Until then the bind-code key, which the server could compute, still opens partner content.
    if (!_sync->pairingSecured() || (!_sync->bindKeyKid.isEmpty() && _sync->bindKeyRetiredAt == 0))
        return u"配对尚未完成加密升级"_s;
    return {};
}

void CoupleOverviewController::retry()
{
    // Tested again at the tap, as the connection may have recovered meanwhile; it also guarantees
    // an engine for the call below.
    if (!statusRetries())
        return;
    Haptics::current().selectionClick();
    (void)_sync->retryNow();
}

} // namespace veyra

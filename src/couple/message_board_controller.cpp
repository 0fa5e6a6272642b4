/*
 * Joins the message model to what the view reports about scrolling. A changed message count or
 * sync state announces the empty state and the warning lines again, while fresh arrivals raise the
 * jump count only as long as the list is scrolled away. The model gets both sources together,
 * whichever of them was set.
 */
#include "couple/message_board_controller.h"

#include "couple/board_session.h"
#include "sync/sync_service.h"
#include "util/rewire.h"

using namespace Qt::Literals::StringLiterals;

namespace veyra {

MessageBoardController::MessageBoardController(QObject* parent) : QObject(parent)
{
    connect(&_messages, &MessageBoardModel::countChanged, this, &MessageBoardController::stateChanged);
    connect(&_messages, &MessageBoardModel::freshArrived, this, &MessageBoardController::onFresh);
}

void MessageBoardController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &MessageBoardController::stateChanged))
        return;
    _messages.setSources(_sync, _session);
    emit sourcesChanged();
    emit stateChanged();
}

void MessageBoardController::setSession(BoardSession* session)
{
    if (_session == session)
        return;
    // No stateChanged here: the title and warnings read only the sync, and the model reports a
    // changed count itself.
    _session = session;
    _messages.setSources(_sync, _session);
    emit sourcesChanged();
}

QString MessageBoardController::emptyTitle() const
{
    return u"和 "_s + (_sync ? _sync->partnerName : u"TA"_s) + u" 说点什么吧"_s;
}

bool MessageBoardController::truncatedNotice() const { return !empty() && _sync && _sync->messagesTruncated(); }

bool MessageBoardController::identityWarning() const { return !empty() && _sync && _sync->identityKeyChanged; }

QString MessageBoardController::jumpBadge() const { return _newCount >= 100 ? u"99+"_s : QString::number(_newCount); }

void MessageBoardController::scrolled(qreal distanceFromLatest)
{
    // Without a scroll position yet, and while overscrolled past the newest message, the
    // distance is negative: both count as at the latest.
    const bool atLatest = distanceFromLatest <= latestSlack;
    const bool showJump = !atLatest;
    // With 3 new messages, moving from a distance of 200 to 30 hides the button and clears the
    // count in one signal; further moves within the slack stay silent.
    if (showJump == _showJump && (!atLatest || _newCount == 0))
        return;
    _showJump = showJump;
    if (atLatest)
        _newCount = 0;
    emit jumpChanged();
}

void MessageBoardController::jumpToLatest()
{
    // _showJump is left to scrolled(), which clears it once the view has really reached the newest
    // message.
    if (_newCount == 0)
        return;
    _newCount = 0;
    emit jumpChanged();
}

void MessageBoardController::onFresh(int count)
{
    if (!_showJump)
        return;
    _newCount += count;
    emit jumpChanged();
}

} // namespace veyra

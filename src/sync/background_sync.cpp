/*
 * Runs sync passes and partner notices from a background process. backgroundSyncAlarmEntry makes a
 * single runAlarmPass, while keepAliveEntry repeats it and waits longer whenever the main engine's
 * heartbeat in the prefs is fresh. Both set the background flag, build their own BackgroundEngine
 * and finish init before the first pass. Whether onCoupleEvent is set decides who shows the
 * notices: that callback, or the pass itself.
 */
#include "sync/background_sync.h"

#include "data/app_store.h"
#include "platform/prefs_store.h"
#include "platform/secret_store.h"
#include "sync/notify.h"
#include "platform/prefs_keys.h"
#include "sync/sync_service.h"
#include "util/clock.h"

#include <QCoroTimer>
#include <QPointer>
#include <QSet>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int maxNoticesPerKind = 3;

// The stores and the engine of one background process.
struct BackgroundEngine {
    explicit BackgroundEngine(const BackgroundHost& host)
        : prefs(host.prefsPath), store(AttachmentFiles(host.documentsDir)), secrets(host.makeSecrets()),
          sync(store, prefs, *secrets, host.supportDir)
    {
        store.load(&prefs);
    }

    // Members are built in this order and destroyed in reverse. sync is handed the three above it,
    // so it must stay last.
    PrefsStore prefs;
    AppStore store;
    std::unique_ptr<SecretStore> secrets;
    SyncService sync;
};

} // namespace

bool SyncService::mainEngineAlive(const PrefsStore& prefs)
{
    // A missing beat reads as 0 and fails the test for at least 1. An age of exactly
    // mainEngineAliveMs no longer counts as alive.
    const qint64 beat = prefs.integer(prefsKeys::mainBeat).valueOr(0);
    const qint64 age = Clock::current().nowMs() - beat;
    // A beat from the future was written before the clock was set back: a live main engine
    // writes a new one at its next tick, so it tells nothing about now.
    return beat >= 1 && age >= 0 && age < mainEngineAliveMs;
}

void SyncService::_setAlarmEnabled(bool)
{
    // This host has no periodic alarm service: while hidden, the main process keeps syncing.
}

std::pair<QString, QString> commentNotice(const QString& partnerName, const CoupleComment& comment)
{
    const QString label = commentTargetLabel(comment.targetKind);
    QString body;
    if (comment.kind == u"emoji"_s) {
        body = reactionVerb(comment.emoji.value_or(QString())) + u" 了你的"_s + label;
    } else {
        body = comment.text.isEmpty() ? u"点击查看"_s : comment.text;
    }
    return {partnerName + u" 评价了你的"_s + label, body};
}

QCoro::Task<void> runAlarmPass(SyncService& service, AlarmPassSteps steps)
{
    // The service may be destroyed while the pass is suspended. The pointer then reads null, which
    // is why it is tested again after the sync.
    QPointer<SyncService> sync(&service);
    if (!sync->isLoggedIn() || sync->isBusy())
        co_return;
    if (SyncService::mainEngineAlive(sync->prefs()))
        co_return;

    // Taken before the sync, to tell new records from known ones: messages by the time of the last
    // in the list, comments by id. With no messages the mark is 0, so any partner message with a
    // later time counts as new.
    const qint64 notedAt = sync->messages.isEmpty() ? 0 : sync->messages.constLast().createdAt;
    QSet<QString> notedComments;
    for (const CoupleComment& comment : std::as_const(sync->comments))
        notedComments.insert(comment.id);

    co_await steps.syncNow(sync->dirty);
    if (!sync || sync->status != CoupleStatus::bound)
        co_return;

    if (sync->onCoupleEvent) {
        // The keep-alive engine's callback has shown this cycle's events.
        if (sync->unreadMessages < 1 && sync->unseen < 1)
            co_return;
        sync->unreadMessages = 0;
        sync->unseen = 0;
    } else {
        const QString partnerId = sync->partnerAccountId.value_or(QString());
        int messagesShown = 0;
        int candidates = 0;
        for (const CoupleMessage& message : std::as_const(sync->messages)) {
            if (candidates == maxNoticesPerKind)
                break;
            if (message.isSystem() || message.byAccountId == sync->accountId || message.byAccountId != partnerId
                || message.createdAt <= notedAt)
                continue;
            // Counted before the check for earlier notices, so the limit applies to messages
            // considered, not shown. If the first three were already notified elsewhere, a fourth
            // is not looked at in this pass.
            ++candidates;
            const QString key = u"msg:"_s + message.id;
            if (steps.alreadyNotified(key))
                continue;
            steps.showMessage(sync->partnerName, message.text, key);
            ++messagesShown;
        }
        int commentsShown = 0;
        candidates = 0;
        for (const CoupleComment& comment : std::as_const(sync->comments)) {
            if (candidates == maxNoticesPerKind)
                break;
            if (notedComments.contains(comment.id) || comment.byAccountId != partnerId)
                continue;
            ++candidates;
            const auto [title, body] = commentNotice(sync->partnerName, comment);
            // This step checks and marks the key itself, so no separate alreadyNotified call is
            // needed. The "cmt:" prefix keeps comment keys apart from message keys.
            if (steps.notifyEventOnce(CoupleEvent{.title = title, .body = body, .isMessage = false},
                                      u"cmt:"_s + comment.id))
                ++commentsShown;
        }
        if (messagesShown + commentsShown == 0)
            co_return;
        // Five unread with three shown leaves two. The floor of 0 covers a counter smaller than
        // the number shown.
        if (sync->unreadMessages > 0)
            sync->unreadMessages = std::max(0, sync->unreadMessages - messagesShown);
        if (sync->unseen > 0)
            sync->unseen = std::max(0, sync->unseen - commentsShown); // messages count among the unread
    }
    co_await sync->_persist();
}

QCoro::Task<void> backgroundSyncAlarmEntry(BackgroundHost host)
{
    // A background engine runs no loop and so writes no heartbeat: its own heartbeat would
    // otherwise read as a live main engine and end the pass before it started.
    SyncService::setBackgroundEngine(true);
    BackgroundEngine engine(host);
    co_await engine.sync.init();
    co_await runAlarmPass(engine.sync, host.passSteps(engine.sync));
}

QCoro::Task<void> keepAliveEntry(BackgroundHost host)
{
    SyncService::setBackgroundEngine(true);
    Notify::instance().init();
    BackgroundEngine engine(host);
    const AlarmPassSteps steps = host.passSteps(engine.sync);
    // The callback keeps its own copy of the function, because steps is declared after engine and
    // is destroyed before it. Setting it ahead of init means events raised from then on find it,
    // and it sends runAlarmPass down the branch that clears the counters.
    engine.sync.onCoupleEvent = [notifyEventOnce = steps.notifyEventOnce](const CoupleEvent& event) {
        notifyEventOnce(event, event.notificationKey());
    };
    co_await engine.sync.init();
    // Asked once a round, so a stop takes effect only after the current pass and its pause are
    // over.
    while (host.keepRunning()) {
        // runAlarmPass makes the same check, but testing here picks the longer wait: 10 seconds by
        // default, against 1 second after a pass.
        if (SyncService::mainEngineAlive(engine.prefs)) {
            co_await QCoro::sleepFor(host.aliveRecheck);
            continue;
        }
        co_await runAlarmPass(engine.sync, steps);
        co_await QCoro::sleepFor(host.passPause);
    }
}

BackgroundEntry backgroundEntryNamed(const QString& name)
{
    // Names must match exactly, and a new entry point needs a branch here to be found.
    if (name == u"backgroundSyncAlarmEntry"_s)
        return &backgroundSyncAlarmEntry;
    if (name == u"keepAliveEntry"_s)
        return &keepAliveEntry;
    return nullptr;
}

void KeepAliveBridge::markNoticeHintDone(PrefsStore& prefs) { prefs.setFlag(prefsKeys::noticeHintDone, true); }

} // namespace veyra

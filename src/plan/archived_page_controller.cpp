/*
 * Feeds the two lists of the archive page from the task store and the sync engine, and passes the
 * user's actions back to them. A change signal or a newly set source rebuilds the whole list of
 * maps, and the model applies it to its rows. The actions therefore edit no list themselves: a row
 * goes once its source reports the change. Messages are also rebuilt through TodaySource, because
 * their dates are worded relative to today.
 */
#include "plan/archived_page_controller.h"

#include "components/top_toast.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <QDateTime>
#include <QJsonValue>

#include <cmath>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The entry's value as text: a number as its digits, anything that is not a value as nothing.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // The number 5 reads as "5" and true as "true", while null, an array or an object gives an
    // empty text.
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return {};
}

} // namespace

ArchivedPageController::ArchivedPageController(QObject* parent) : QObject(parent)
{
    // The archived messages' days are named from today, in the local calendar of now.
    TodaySource::followLocalTimes(this, &ArchivedPageController::rebuildMessages);
}

void ArchivedPageController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &ArchivedPageController::rebuildTasks))
        return;
    // Rebuilt before storeChanged, so its handlers find the new store's tasks; a null store
    // empties the list.
    rebuildTasks();
    emit storeChanged();
}

void ArchivedPageController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &ArchivedPageController::rebuildMessages))
        return;
    rebuildMessages();
    emit syncChanged();
}

QList<PlanTask> ArchivedPageController::archivedTasks(const AppData& data)
{
    QList<PlanTask> archived;
    for (const PlanTask& task : data.tasks) {
        if (task.archived)
            archived.append(task);
    }
    return archived;
}

QString ArchivedPageController::archiveDate(const QJsonValue& createdAt, QDate today)
{
    if (!createdAt.isDouble())
        return {};
    const double ms = createdAt.toDouble();
    if (ms <= 0 || std::trunc(ms) != ms)
        return {};
    // Calendar days are compared, not elapsed hours: a message sent at 23:50 and viewed at 00:10
    // reads "昨天" after twenty minutes.
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(ms), Clock::current().zone()).date();
    if (day == today)
        return u"今天"_s;
    if (day == today.addDays(-1))
        return u"昨天"_s;
    return monthDay(day);
}

QVariantMap ArchivedPageController::messageEntry(const QJsonObject& entry, QDate today)
{
    // This id also keys the row in _messages, and unarchive expects it back.
    return {{u"messageId"_s, SyncService::archiveEntryId(entry)},
            {u"sender"_s, textOf(entry.value("sender"_L1))},
            {u"text"_s, textOf(entry.value("text"_L1))},
            {u"date"_s, archiveDate(entry.value("createdAt"_L1), today)}};
}

void ArchivedPageController::restore(const QString& taskId)
{
    if (_store)
        _store->restoreTask(taskId);
}

void ArchivedPageController::purge(const QString& taskId)
{
    if (_store)
        _store->deleteTask(taskId);
}

// Dropping the task handle does not stop takeOut, which reports a failure itself.
void ArchivedPageController::unarchive(const QString& messageId) { (void)takeOut(messageId); }

// The id is taken by value, since the reference given to unarchive may be gone once the coroutine
// suspends.
QCoro::Task<void> ArchivedPageController::takeOut(QString messageId)
{
    QPointer<SyncService> sync = _sync;
    if (!sync)
        co_return;
    QPointer<ArchivedPageController> self(this);
    const bool done = co_await sync->unarchiveMessage(messageId);
    // No toast appears when the page's controller was destroyed during the wait.
    if (!done && self)
        showTopToast(u"取消归档失败，请稍后再试"_s);
}

void ArchivedPageController::rebuildTasks()
{
    QVariantList tasks;
    if (_store) {
        for (const PlanTask& task : archivedTasks(_store->data()))
            tasks.append(QVariantMap{
                {u"taskId"_s, task.id}, {u"title"_s, task.title}, {u"note"_s, task.note}, {u"done"_s, task.done}});
    }
    _tasks.setEntries(tasks);
}

void ArchivedPageController::rebuildMessages()
{
    QVariantList messages;
    if (_sync) {
        // Read once, so all messages of one rebuild are dated from the same day.
        const QDate now = today();
        for (const QJsonObject& entry : _sync->messageArchive())
            messages.append(messageEntry(entry, now));
    }
    _messages.setEntries(messages);
}

} // namespace veyra

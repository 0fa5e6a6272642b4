/*
 * Keeps a time-ordered queue of reminders, mirrored as JSON in the preferences, and hands them to
 * a callback when the clock reaches them. One timer serves the whole queue: when it fires,
 * takeDue() shows or drops the due items at the front, and arm() sets it for the next. The two are
 * separate so that cancel() can take due items before it removes one. start() belongs before any
 * queueing, because it empties the queue and loads the stored one.
 */
#include "reminders/reminder_scheduler.h"

#include "platform/clock_change_watcher.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "reminders/reminders_logging.h"
#include "sync/notify.h"
#include "util/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The timer is re-armed at least this often: its monotonic clock stands still while the machine
// sleeps, so a longer wait would show a reminder late by that much after a wake.
constexpr qint64 maxTimerMs = 60 * 1000;

QJsonObject toJson(const ScheduledReminder& reminder)
{
    return {{u"id"_s, reminder.id},
            {u"title"_s, reminder.title},
            {u"body"_s, reminder.body},
            {u"payload"_s, reminder.payload},
            {u"at"_s, QString::number(reminder.atMs)}};
}

std::optional<ScheduledReminder> fromJson(const QJsonValue& value)
{
    const QJsonObject json = value.toObject();
    const QJsonValue id = json.value("id"_L1);
    bool atOk = false;
    const qint64 at = json.value("at"_L1).toString().toLongLong(&atOk);
    // Nothing is repaired: one wrong field rejects the entry. The id must be a whole number in int
    // range; toInt() gives 0 for a value such as 1.5, which then differs from it.
    if (!value.isObject() || !id.isDouble() || id.toDouble() != double(id.toInt()) || !atOk
        || !json.value("title"_L1).isString() || !json.value("body"_L1).isString()
        || !json.value("payload"_L1).isString())
        return std::nullopt;
    return ScheduledReminder{id.toInt(), json.value("title"_L1).toString(), json.value("body"_L1).toString(),
                             json.value("payload"_L1).toString(), at};
}

bool onDayOf(qint64 atMs, const QDateTime& now)
{
    // Both days are taken in the zone of now, so at 00:10 a reminder for 23:50 counts as
    // yesterday's although only 20 minutes have passed.
    return QDateTime::fromMSecsSinceEpoch(atMs, now.timeZone()).date() == now.date();
}

} // namespace

ReminderScheduler::ReminderScheduler(PrefsStore& prefs, Show show) : _prefs(prefs), _show(std::move(show))
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &ReminderScheduler::showDue);
}

ReminderScheduler::Show ReminderScheduler::showThrough(Notify& notify)
{
    // The lambda holds a reference, so notify must outlive the scheduler that gets it.
    return [&notify](const ScheduledReminder& reminder) {
        notify.show(reminder.id, reminder.title, reminder.body, reminder.payload);
    };
}

void ReminderScheduler::start()
{
    _queue.clear();
    _queueLost = false;
    const PrefsRead<QString> stored = _prefs.text(prefsKeys::reminderQueue);
    if (stored.isWrongType()) {
        _queueLost = true;
    } else if (stored.hasValue()) {
        const QJsonDocument document = QJsonDocument::fromJson(stored.value().toUtf8());
        _queueLost = !document.isArray();
        // A text that is no JSON array gives an empty one here, so the loop does nothing and only
        // the flag records the loss.
        for (const QJsonValue& entry : document.array()) {
            if (const std::optional<ScheduledReminder> reminder = fromJson(entry))
                _queue.append(*reminder);
            else
                _queueLost = true;
        }
    }
    if (_queueLost)
        qCDebug(lcReminders).noquote() << u"stored queue unreadable, kept %1"_s.arg(_queue.size());
    // takeDue() and arm() look only at the front, so the queue must be in order of time; the
    // stored order breaks ties.
    std::stable_sort(_queue.begin(), _queue.end(), [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
    showDue();
}

void ReminderScheduler::followClockChanges(ClockChangeWatcher& watcher)
{
    connect(&watcher, &ClockChangeWatcher::changed, this, &ReminderScheduler::showDue);
}

QString ReminderScheduler::zonedSchedule(int id, const QString& title, const QString& body, const QString& payload,
                                         const QDateTime& at)
{
    if (!at.isValid())
        return u"invalid time"_s;
    _queue.removeIf([id](const ScheduledReminder& reminder) { return reminder.id == id; });
    const ScheduledReminder reminder{id, title, body, payload, at.toMSecsSinceEpoch()};
    // Goes behind reminders with the same moment, so equal ones are shown in the order they were
    // queued.
    const auto place = std::upper_bound(_queue.begin(), _queue.end(), reminder.atMs,
                                        [](qint64 atMs, const ScheduledReminder& other) { return atMs < other.atMs; });
    _queue.insert(place, reminder);
    arm();
    return persist();
}

QString ReminderScheduler::cancel(int id)
{
    // A reminder whose timer was late (a sleeping machine) is shown rather than cancelled unseen.
    takeDue();
    if (_queue.removeIf([id](const ScheduledReminder& reminder) { return reminder.id == id; }) == 0)
        return {};
    arm();
    return persist();
}

QList<int> ReminderScheduler::ids() const
{
    QList<int> ids;
    for (const ScheduledReminder& reminder : _queue)
        ids.append(reminder.id);
    return ids;
}

std::optional<qint64> ReminderScheduler::timerIntervalMs() const
{
    if (!_timer.isActive())
        return std::nullopt;
    return _timer.interval();
}

void ReminderScheduler::showDue()
{
    takeDue();
    arm();
}

void ReminderScheduler::takeDue()
{
    const QDateTime now = Clock::current().now();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    bool changed = false;
    while (!_queue.isEmpty() && _queue.first().atMs <= nowMs) {
        // Taken off before it is shown, so a callback that comes back into the scheduler does not
        // meet it again.
        const ScheduledReminder due = _queue.takeFirst();
        changed = true;
        if (onDayOf(due.atMs, now))
            _show(due);
        else
            qCDebug(lcReminders).noquote() << u"missed id=%1 dropped"_s.arg(due.id);
    }
    // One write covers the whole batch; without it a restart on the same day would show these
    // again.
    if (changed)
        (void)persist();
}

void ReminderScheduler::arm()
{
    if (_queue.isEmpty()) {
        _timer.stop();
        return;
    }
    const qint64 untilDue = _queue.first().atMs - Clock::current().nowMs();
    // A reminder five minutes away arms 60000 ms; that timeout finds nothing due and arms again.
    // One already past arms 0, so it is shown from the event loop, not inside this call.
    _timer.start(int(std::clamp<qint64>(untilDue, 0, maxTimerMs)));
}

QString ReminderScheduler::persist()
{
    QJsonArray entries;
    for (const ScheduledReminder& reminder : std::as_const(_queue))
        entries.append(toJson(reminder));
    // The change stays in the queue in memory even so; the error tells the caller that it was not
    // stored.
    if (!_prefs.isReady())
        return u"preferences not available"_s;
    (void)_prefs.setText(prefsKeys::reminderQueue,
                         QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
    return {};
}

} // namespace veyra

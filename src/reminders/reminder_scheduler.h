#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace veyra {

class ClockChangeWatcher;
class Notify;
class PrefsStore;

// One notification waiting for its moment.
struct ScheduledReminder {
    int id = 0;
    QString title;
    QString body;
    QString payload;
    qint64 atMs = 0; // when it is shown, ms since the epoch

    friend bool operator==(const ScheduledReminder&, const ScheduledReminder&) = default;
};

// Notifications at a chosen moment, which this desktop does not offer itself: a queue of due
// reminders kept in the preferences store, so it outlives the process, and one timer for the next
// due item. A reminder whose moment passed while the application was not running is still shown
// at start when its moment lies on the current local day; older ones are dropped, since their
// texts ("今天", "还有 1 天") would no longer be true.
class ReminderScheduler : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const ScheduledReminder&)>;

    ReminderScheduler(PrefsStore& prefs, Show show);

    // Shows each due reminder as a desktop notification under its id, with its payload.
    [[nodiscard]] static Show showThrough(Notify& notify);

    // Loads the stored queue, shows what was missed today and arms the timer.
    void start();
    // Looks at once whenever the clock or the zone is set: the timer counts elapsed time, so a
    // reminder the clock was set past would wait for the timer's next look, up to a minute.
    void followClockChanges(ClockChangeWatcher& watcher);
    // True when a stored queue existed but could not be read at start.
    [[nodiscard]] bool queueLost() const { return _queueLost; }

    // Queues the reminder (replacing one with the same id); an empty text on success.
    QString zonedSchedule(int id, const QString& title, const QString& body, const QString& payload,
                          const QDateTime& at);
    // Removes the reminder; an empty text on success, also when nothing had that id. Shows what has
    // become due first, so a reminder whose timer is late (a sleeping machine) is never dropped.
    QString cancel(int id);

    [[nodiscard]] QList<int> ids() const;
    [[nodiscard]] const QList<ScheduledReminder>& queue() const { return _queue; }
    // Milliseconds until the timer fires, or none without a queued reminder.
    [[nodiscard]] std::optional<qint64> timerIntervalMs() const;

    // Shows every reminder whose moment has come (the timer's step; tests call it after moving the
    // clock) and arms the timer for the next.
    void showDue();

private:
    // Shows and drops every reminder whose moment has come, without arming the timer.
    void takeDue();
    [[nodiscard]] QString persist();
    void arm();

    PrefsStore& _prefs;
    Show _show;
    QList<ScheduledReminder> _queue; // in order of their moments
    QTimer _timer;
    bool _queueLost = false;
};

} // namespace veyra

#pragma once

#include "data/milestone.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace veyra {

class AppStore;
class PrefsStore;
class ReminderScheduler;
struct AppData;

// One reminder to schedule; all fields enter the signature, the first four reach the notification.
struct PendingReminder {
    QString title;
    QString body;
    bool milestone = false;          // payload "milestone", else "plan"
    QDateTime time;                  // when it fires
    std::optional<QDateTime> target; // the moment it refers to
    std::optional<QDateTime> liveStart;
    std::optional<QDateTime> liveEnd;
};

// A habit's daily check-in reminder.
struct HabitSlot {
    QString key; // the habit's id
    QString name;
    QString time; // "HH:mm"; "20:00" when the habit has none
};

// What the reminders are built from at one moment.
struct ReminderInputs {
    QDateTime now; // in the local zone
    QTimeZone zone;
    bool task = true;
    bool milestone = true;
    bool habit = false;
};

// Turns the document into scheduled notifications: task reminders for today and the next seven
// days with their end warnings, the weekly nudge, milestone countdowns and habit check-ins. A run
// that finds the same signature as the last complete run does nothing; when the day turns or the
// time zone is set (see TodaySource) the reminders are built again, in the zone of that moment:
// day labels and the eight-day window move with the date, and a 09:00 is the new zone's 09:00.
class Reminders : public QObject {
    Q_OBJECT
public:
    static constexpr int firstId = 2000000000;
    static constexpr int habitIdEnd = 2000000030; // habit ids lie below
    static constexpr int lastId = 2000000079;

    Reminders(PrefsStore& prefs, ReminderScheduler& scheduler);

    // Chooses the local zone (once) and loads the ids of the last run.
    void initTimezones();
    void rescheduleAll(const AppStore& store, bool task, bool milestone, bool habit,
                       const QList<Milestone>& partnerMilestones, bool force = false);
    // Cancels every reminder this application scheduled and forgets the signature.
    void cancelPending();

    [[nodiscard]] bool tzReady() const { return _tzReady; }
    [[nodiscard]] const QTimeZone& zone() const { return _zone; }
    [[nodiscard]] const QList<int>& scheduled() const { return _scheduled; }
    // The run of a new day or zone: the last run's inputs on the day and in the zone of now.
    void rescheduleInLocalTime();

    // "HH:mm" with an hour 0-23 and a minute 0-59 (one-digit parts allowed); none otherwise.
    [[nodiscard]] static std::optional<QTime> parseClockTime(const QString& text);
    [[nodiscard]] static QList<PendingReminder> pendingReminders(const AppData& data, const QList<Milestone>& partner,
                                                                 const ReminderInputs& inputs);
    [[nodiscard]] static QList<HabitSlot> habitSlots(const AppData& data);
    // SHA-256 of every field in an encoding where no two different sets give the same text.
    [[nodiscard]] static QString signature(const QString& zoneName, const QList<PendingReminder>& pending,
                                           const QList<HabitSlot>& habits);

private:
    // Cancels every id of the last run and every id the scheduler still holds; false on a failure.
    [[nodiscard]] bool cancelAll();
    void saveIds();

    PrefsStore& _prefs;
    ReminderScheduler& _scheduler;
    bool _tzReady = false;
    QTimeZone _zone;
    QList<int> _scheduled;

    struct LastRun {
        const AppStore* store = nullptr;
        bool task = true;
        bool milestone = true;
        bool habit = false;
        QList<Milestone> partner;
    };
    std::optional<LastRun> _lastRun;
};

} // namespace veyra

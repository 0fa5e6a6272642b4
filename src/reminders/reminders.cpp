/*
 * Turns tasks, milestones and habits into numbered entries of the scheduler's queue, and does so
 * again only when the result would differ or a run is forced. rescheduleAll() builds the pending
 * list and the habit slots, hashes them into a signature and stops if the stored one matches;
 * otherwise it cancels the old entries and numbers new ones from firstId. The zone must be known
 * first, so initTimezones() runs ahead of the rest. Ids and signature are kept in the preferences,
 * so that a later process can recognise and cancel what this one queued.
 */
#include "reminders/reminders.h"

#include "data/app_store.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "reminders/reminder_scheduler.h"
#include "reminders/reminders_logging.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/today_source.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString scheduleMode = u"AndroidScheduleMode.exactAllowWhileIdle"_s;

constexpr qsizetype maxPending = 80;
constexpr int habitDays = 7;
constexpr int taskDays = 8;
// A warning further ahead than this is not a reminder of the task's end.
constexpr qint64 maxRemindBeforeMinutes = 366LL * 24 * 60;
const QTime milestoneTime(9, 30);
const QTime weekNudgeTime(20, 0);

void log(const QString& line) { qCDebug(lcReminders).noquote() << line; }

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

QString dayLabel(QDate day, QDate today)
{
    if (day == today)
        return u"今天"_s;
    if (day == today.addDays(1))
        return u"明天"_s;
    return monthDay(day);
}

// Goes day by day, then task by task, so when the limit is reached the nearest days have their
// reminders. A task can yield two entries for a day: one at its start, or at its end if it has no
// start, and a warning before its end.
void addTaskReminders(const AppData& data, const ReminderInputs& in, QList<PendingReminder>& pending)
{
    const QDate today = in.now.date();
    for (int offset = 0; offset < taskDays; ++offset) {
        const CalendarDay shown = today.addDays(offset); // calendar days: a day with a clock change is still one day
        const QDate day = shown.date;
        for (const PlanTask& task : data.tasks) {
            // A task with neither a date nor a repeat belongs to no day; addWeekReminder() counts
            // those. Without a start or an end there is no moment to remind of.
            if (task.archived || (task.date.isEmpty() && !task.repeats()) || !task.occursOn(shown)
                || task.isDoneOn(shown) || (task.start.isEmpty() && task.end.isEmpty()))
                continue;
            const std::optional<QTime> at = Reminders::parseClockTime(task.start.isEmpty() ? task.end : task.start);
            if (!at)
                continue;
            // Leaves only the inner loop; later days stop in the same way at their first task with
            // a readable time.
            if (pending.size() >= maxPending)
                break;
            const QString body = task.timeLabel().isEmpty() ? task.title : task.timeLabel() + u"  "_s + task.title;
            const QDateTime moment = wallClockMoment(day, *at, in.zone);
            if (moment >= in.now) {
                const std::optional<QTime> start = Reminders::parseClockTime(task.start);
                const std::optional<QTime> end = Reminders::parseClockTime(task.end);
                // Only a range that ends after it starts on the same day counts, so 22:00 to 01:00
                // gets no live times.
                const bool ranged = start && end && *end > *start;
                pending.append(
                    {.title = u"计划提醒 · "_s + dayLabel(day, today),
                     .body = body,
                     .time = moment,
                     .target = moment,
                     .liveStart = ranged ? std::optional(wallClockMoment(day, *start, in.zone)) : std::nullopt,
                     .liveEnd = ranged ? std::optional(wallClockMoment(day, *end, in.zone)) : std::nullopt});
            }
            // Checked apart from the first reminder: at 12:00 a task from 09:00 to 18:00 with
            // remindBefore 30 has missed its start but still gets the warning at 17:30.
            const std::optional<QTime> end = Reminders::parseClockTime(task.end);
            if (task.remindBefore > 0 && task.remindBefore <= maxRemindBeforeMinutes && end) {
                const QDateTime endMoment = wallClockMoment(day, *end, in.zone);
                const QDateTime warning = endMoment.addSecs(-task.remindBefore * 60);
                if (warning >= in.now && pending.size() < maxPending)
                    pending.append({.title = u"计划即将结束 · "_s + dayLabel(day, today),
                                    .body = body,
                                    .time = warning,
                                    .target = endMoment});
            }
        }
    }
}

void addWeekReminder(const AppData& data, const ReminderInputs& in, QList<PendingReminder>& pending)
{
    const auto open = std::count_if(data.tasks.cbegin(), data.tasks.cend(), [](const PlanTask& task) {
        return task.date.isEmpty() && !task.repeats() && !task.archived && !task.done;
    });
    // The nudge falls six days after the start of the week; once that evening has passed there is
    // none until the next week begins.
    const QDateTime sunday = wallClockMoment(weekStartOf(in.now.date()).addDays(6), weekNudgeTime, in.zone);
    if (open > 0 && sunday > in.now)
        pending.append(
            {.title = u"周计划提醒"_s, .body = u"本周还有 %1 项周计划未完成，别忘了"_s.arg(open), .time = sunday});
}

// False when the list is full and no further milestone may be added.
bool addMilestoneReminders(const Milestone& milestone, const ReminderInputs& in, QList<PendingReminder>& pending)
{
    if (milestone.date.size() != 10 || milestone.reminds.isEmpty())
        return true;
    const std::optional<QDate> occurrence = milestone.nextOccurrence(in.now.date());
    if (!occurrence)
        return true;
    const QDateTime target = wallClockMoment(*occurrence, milestoneTime, in.zone);
    // The set drops duplicate leads and puts the longest first.
    const std::set<int, std::greater<>> offsets(milestone.reminds.cbegin(), milestone.reminds.cend());
    std::set<int> used;
    for (int lead : offsets) {
        if (pending.size() >= maxPending)
            return false;
        QDateTime moment = wallClockMoment(occurrence->addDays(-lead), milestoneTime, in.zone);
        // A lead whose moment has passed turns into a reminder on the day itself, and used keeps
        // that to one. With the event two days off and leads 7, 3 and 1, the 7 becomes lead 0, the
        // 3 does too and is skipped, and the 1 is kept, which gives two reminders.
        if (moment <= in.now && lead > 0) {
            moment = target;
            lead = 0;
        }
        // Also skips an event of today whose 09:30 has passed, because moving to target did not
        // bring it ahead of now.
        if (moment <= in.now || !used.insert(lead).second)
            continue;
        const bool onTheDay = lead <= 0;
        pending.append({.title = onTheDay ? u"「%1」就是今天"_s.arg(milestone.title)
                                          : u"「%1」还有 %2 天"_s.arg(milestone.title).arg(lead),
                        .body = onTheDay ? u"记得和 TA 说一声"_s : u"倒数日快到了，提前准备一下吧"_s,
                        .milestone = true,
                        .time = moment,
                        .target = target});
    }
    return true;
}

} // namespace

Reminders::Reminders(PrefsStore& prefs, ReminderScheduler& scheduler) : _prefs(prefs), _scheduler(scheduler)
{
    TodaySource::followLocalTimes(this, &Reminders::rescheduleInLocalTime);
}

std::optional<QTime> Reminders::parseClockTime(const QString& text)
{
    static const QRegularExpression clock(u"^([0-9]{1,2}):([0-9]{1,2})$"_s);
    const QRegularExpressionMatch match = clock.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // One-digit parts are allowed, so "9:5" is 09:05; "24:00" fits the pattern but is no valid
    // QTime and gives none.
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    return time.isValid() ? std::optional(time) : std::nullopt;
}

void Reminders::initTimezones()
{
    // The body runs until a zone is found, then never again; a later zone comes in through
    // rescheduleInLocalTime().
    if (!_tzReady) {
        // The zone is the system's own, by its name: an offset alone cannot tell zones apart that
        // change their clocks on different days.
        QTimeZone zone = Clock::current().zone();
        if (!zone.isValid() || zone.id().isEmpty())
            zone = QTimeZone("Asia/Shanghai");
        if (zone.isValid()) {
            _zone = zone;
            _tzReady = true;
        }
        _scheduled.clear();
        const PrefsRead<QStringList> ids = _prefs.textList(prefsKeys::reminderIds);
        for (const QString& text : ids.value()) {
            bool ok = false;
            const int id = text.toInt(&ok);
            if (!ok) {
                // One unreadable entry discards the whole list; cancelAll() still finds queued
                // entries by their id range.
                _scheduled.clear();
                break;
            }
            _scheduled.append(id);
        }
    }
}

QList<PendingReminder> Reminders::pendingReminders(const AppData& data, const QList<Milestone>& partner,
                                                   const ReminderInputs& inputs)
{
    // The order decides who gets the limited places: tasks first, then the user's own milestones,
    // then the partner's.
    QList<PendingReminder> pending;
    if (inputs.task) {
        addTaskReminders(data, inputs, pending);
        addWeekReminder(data, inputs, pending);
    }
    if (inputs.milestone) {
        QList<Milestone> all = data.milestones;
        all.append(partner);
        for (const Milestone& milestone : std::as_const(all)) {
            if (!addMilestoneReminders(milestone, inputs, pending))
                break;
        }
    }
    return pending;
}

QList<HabitSlot> Reminders::habitSlots(const AppData& data)
{
    QList<HabitSlot> habitList;
    for (const Habit& habit : data.habits) {
        if (habit.remind)
            habitList.append({habit.id, habit.name, habit.time.isEmpty() ? u"20:00"_s : habit.time});
    }
    return habitList;
}

QString Reminders::signature(const QString& zoneName, const QList<PendingReminder>& pending,
                             const QList<HabitSlot>& habits)
{
    // An absent target reads as the reminder's own time and absent live times as 0, so each entry
    // has the same seven fields.
    const auto ms = [](const std::optional<QDateTime>& at, qint64 fallback) {
        return QString::number(at ? at->toMSecsSinceEpoch() : fallback);
    };
    // Every field is its own JSON text, so a "|" or a line break inside a title cannot make two
    // different sets read alike. A habit's name is left out on purpose: renaming alone changes nothing.
    QJsonArray lines{zoneName, scheduleMode, u"false"_s};
    for (const PendingReminder& reminder : pending) {
        const qint64 time = reminder.time.toMSecsSinceEpoch();
        lines.append(QJsonArray{QString::number(time), reminder.title, reminder.body, flag(reminder.milestone),
                                ms(reminder.target, time), ms(reminder.liveStart, 0), ms(reminder.liveEnd, 0)});
    }
    for (const HabitSlot& slot : habits)
        lines.append(QJsonArray{u"habit"_s, slot.key, slot.time});
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(lines).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

bool Reminders::cancelAll()
{
    QList<int> ids = _scheduled;
    // Adds what the queue holds in this class's id range, in case the remembered list lacks it;
    // other queued ids are not added.
    for (const int id : _scheduler.ids()) {
        if (id >= firstId && id <= lastId && !ids.contains(id))
            ids.append(id);
    }
    bool ok = true;
    for (const int id : std::as_const(ids)) {
        const QString error = _scheduler.cancel(id);
        if (!error.isEmpty()) {
            log(u"cancel fail id=%1: %2"_s.arg(id).arg(error));
            ok = false;
        }
    }
    _scheduled.clear();
    return ok;
}

void Reminders::saveIds()
{
    QStringList ids;
    for (const int id : std::as_const(_scheduled))
        ids.append(QString::number(id));
    (void)_prefs.setTextList(prefsKeys::reminderIds, ids);
}

void Reminders::cancelPending()
{
    // Loads the ids of an earlier process, so that its entries are cancelled even when this one
    // has scheduled nothing.
    initTimezones();
    (void)cancelAll();
    saveIds();
    (void)_prefs.setText(prefsKeys::scheduleSignature, QString());
}

void Reminders::rescheduleAll(const AppStore& store, bool task, bool milestone, bool habit,
                              const QList<Milestone>& partnerMilestones, bool force)
{
    initTimezones();
    log(u"rescheduleAll force=%1 tzReady=%2 task=%3 ms=%4 habit=%5"_s.arg(flag(force), flag(_tzReady), flag(task),
                                                                          flag(milestone), flag(habit)));
    if (!_tzReady)
        return;
    // Kept for rescheduleInLocalTime(). It holds the address of the store, which must stay alive
    // as long as such a call can come.
    _lastRun = LastRun{&store, task, milestone, habit, partnerMilestones};
    if (!task && !milestone && !habit) {
        cancelPending();
        return;
    }

    const QDateTime now = QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs(), _zone);
    const ReminderInputs inputs{.now = now, .zone = _zone, .task = task, .milestone = milestone, .habit = habit};
    const QList<PendingReminder> pending = pendingReminders(store.data(), partnerMilestones, inputs);
    const QList<HabitSlot> habitList = habit ? habitSlots(store.data()) : QList<HabitSlot>();

    const QString sig = signature(QString::fromUtf8(_zone.id()), pending, habitList);
    const PrefsRead<QString> stored = _prefs.text(prefsKeys::scheduleSignature);
    // A queue that could not be read at start holds less than the signature describes.
    const bool unchanged = !force && stored.hasValue() && stored.value() == sig && !_scheduler.queueLost();
    log(u"sig=%1 stored=%2 unchanged=%3"_s.arg(sig.left(8), stored.hasValue() ? stored.value().left(8) : u"null"_s,
                                               flag(unchanged)));
    if (unchanged)
        return;

    // Must come before numbering starts again at firstId: an old entry with a high id would
    // otherwise stay queued when the new set is smaller.
    bool failed = !cancelAll();
    int next = firstId;
    for (const HabitSlot& slot : habitList) {
        if (next >= habitIdEnd)
            break;
        const std::optional<QTime> at = parseClockTime(slot.time);
        if (!at)
            continue;
        QDateTime moment = wallClockMoment(now.date(), *at, _zone);
        // At 21:00 a habit for 20:00 starts tomorrow and still gets seven days, if the ids last.
        if (moment <= now)
            moment = wallClockMoment(now.date().addDays(1), *at, _zone);
        for (int day = 0; day < habitDays && next < habitIdEnd; ++day) {
            const QString error = _scheduler.zonedSchedule(
                next, u"习惯打卡 · "_s + slot.name, u"到了 %1，去打个卡吧"_s.arg(slot.time), u"habits"_s, moment);
            // The id moves on only after a success, so a failed entry's id serves the next
            // attempt, where zonedSchedule() replaces one already queued under it.
            if (error.isEmpty()) {
                _scheduled.append(next++);
            } else {
                log(u"habit zonedSchedule fail id=%1: %2"_s.arg(next).arg(error));
                failed = true;
            }
            // Built from the date and the wall time again, not by adding 24 hours, which would
            // shift the hour across a clock change.
            moment = wallClockMoment(moment.date().addDays(1), *at, _zone);
        }
    }
    for (const PendingReminder& reminder : pending) {
        // Habits took the first ids, and these use the rest up to lastId; entries beyond that are
        // left out.
        if (next > lastId)
            break;
        const QString error = _scheduler.zonedSchedule(next, reminder.title, reminder.body,
                                                       reminder.milestone ? u"milestone"_s : u"plan"_s, reminder.time);
        if (error.isEmpty()) {
            _scheduled.append(next++);
        } else {
            log(u"zonedSchedule fail id=%1: %2"_s.arg(next).arg(error));
            failed = true;
        }
    }
    log(u"done, scheduled=%1"_s.arg(_scheduled.size()));
    saveIds();
    // Without a stored signature the next run cannot count as unchanged, so it tries everything
    // again.
    if (failed) {
        (void)_prefs.remove(prefsKeys::scheduleSignature);
        log(u"schedule failed, sig not saved"_s);
    } else {
        (void)_prefs.setText(prefsKeys::scheduleSignature, sig);
        log(u"sig saved: "_s + sig.left(8));
    }
}

void Reminders::rescheduleInLocalTime()
{
    if (!_lastRun)
        return;
    // The signature names the zone, so a new one schedules everything again.
    const QTimeZone zone = Clock::current().zone();
    if (zone.isValid() && !zone.id().isEmpty())
        _zone = zone;
    // A copy, because rescheduleAll() assigns _lastRun while it still reads the partner list
    // passed by reference.
    const LastRun run = *_lastRun;
    rescheduleAll(*run.store, run.task, run.milestone, run.habit, run.partner);
}

} // namespace veyra

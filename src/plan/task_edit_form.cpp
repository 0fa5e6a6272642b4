/*
 * Keeps the values of one task sheet, new or existing, apart from the store until save() writes
 * them. load() opens a session and fills the fields, the tap and pick methods change them and emit
 * changed(), and save(), deleteTask() or finish() closes the form. Recognising a text and loading
 * the AI settings run as coroutines, which check after their wait that their session is still
 * current. A recognised task fills the fields, whereas a countdown, habit or list goes straight to
 * the store and closes the sheet.
 */
#include "plan/task_edit_form.h"

#include "ai/ai_quick_entry.h"
#include "data/app_store.h"
#include "platform/haptics.h"
#include "util/dates.h"
#include "util/today_source.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace veyra {

namespace {

// A control character that typed text hardly contains, so neighbouring fields cannot run together:
// "ab" and "c" sign differently from "a" and "bc".
constexpr QChar signatureSeparator = QChar(0x1F);
constexpr int countdownDefaultDays = 7;

PickerDays pickerDays() { return PickerDays::aroundToday(365, 730); }
const QString habitDefaultColor = u"3E6B4F"_s;

struct RemindChoice {
    const char16_t* label;
    int minutes;
};
// Feeds both remindChoices() and isCustomRemind(), so a preset added here also stops counting as
// custom. The array size has to grow with it.
constexpr std::array<RemindChoice, 6> remindPresets{{
    {u"关闭", 0},
    {u"15分钟", 15},
    {u"30分钟", 30},
    {u"1小时", 60},
    {u"2小时", 120},
    {u"1天", 1440},
}};

// Minutes since midnight of an "HH:mm" text.
int minutesOfDay(const QString& time)
{
    // "09:30" gives 570. A missing or unreadable part counts as 0, so an empty text would read as
    // midnight; timeInvalid() rules empty times out first.
    const QStringList parts = time.split(u':');
    return parts.value(0).toInt() * 60 + parts.value(1).toInt();
}

QString timeText(int hour, int minute)
{
    // Pads both parts with zeros, 9 and 5 giving "09:05", the five-character form isClockTime()
    // expects.
    return u"%1:%2"_s.arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

// A real time of day written "HH:mm".
bool isClockTime(const QString& text) { return text.size() == 5 && QTime::fromString(text, u"HH:mm"_s).isValid(); }

// Two parts around ":", as the form takes a picked time.
bool hasTwoTimeParts(const QString& text) { return !text.isEmpty() && text.split(u':').size() == 2; }

} // namespace

// An open sheet keeps the chosen day; which quick date names it moves with today.
TaskEditForm::TaskEditForm(QObject* parent) : QObject(parent) { TodaySource::follow(this, &TaskEditForm::changed); }

TaskEditForm::~TaskEditForm() = default;

void TaskEditForm::setStore(AppStore* store)
{
    if (store == _store)
        return;
    _store = store;
    emit storeChanged();
}

AiQuickEntry* TaskEditForm::aiEntry() const { return _ai; }

void TaskEditForm::setAiEntry(AiQuickEntry* entry)
{
    if (entry == _ai)
        return;
    _ai = entry;
    emit storeChanged();
}

bool TaskEditForm::load(const QString& taskId, const QString& defaultDate)
{
    std::optional<PlanTask> task;
    if (!taskId.isEmpty()) {
        task = _store ? _store->taskById(taskId) : std::nullopt;
        // Leaves before any field is touched, so an unknown id keeps the form and its session as
        // they were.
        if (!task)
            return false;
    }
    // Marks the start of a new session, so an answer still on its way for the former one can be
    // told apart.
    ++_session;
    _open = true;
    // A recognition whose session has ended returns without clearing this flag, so it is cleared
    // here.
    _recognizing = false;
    _taskId = taskId;
    _title = task ? task->title : QString();
    _note = task ? task->note : QString();
    _date = task ? task->date : defaultDate;
    _repeat = task ? task->repeatMode : TaskRepeatMode::none;
    _weekdays = task ? task->repeatWeekdays : QList<int>();
    _starred = task && task->starred;
    _start = task ? task->start : QString();
    _end = task ? task->end : QString();
    // The stored 64-bit value is brought into int range: a negative one becomes 0, one too large
    // the greatest int.
    _remind = task ? int(std::clamp<qint64>(task->remindBefore, 0, std::numeric_limits<int>::max())) : 0;
    // The cached settings give an immediate answer; refreshAiConfigured() below corrects it once
    // the settings are loaded.
    _aiConfigured = _ai && _ai->cachedConfig().isConfigured();
    // Taken after the last field is set, as the state that later edits are measured against.
    _initialSignature = signature();
    emit changed();
    refreshAiConfigured();
    return true;
}

void TaskEditForm::finish()
{
    _open = false;
    _recognizing = false;
    // A question left unanswered ends with the sheet, so its pick cannot be applied to the next
    // one.
    _pendingPick.reset();
    emit changed();
}

void TaskEditForm::setTitle(const QString& title)
{
    if (title == _title)
        return;
    _title = title;
    emit changed();
}

void TaskEditForm::setNote(const QString& note)
{
    if (note == _note)
        return;
    _note = note;
    emit changed();
}

QString TaskEditForm::repeat() const { return repeatModeName(_repeat); }

void TaskEditForm::chooseQuickDate(int days)
{
    const QString key = dateKey(today().addDays(days));
    // A second tap on the same quick date takes it back and leaves the task undated.
    _date = _date == key ? QString() : key;
    Haptics::current().selectionClick();
    emit changed();
}

bool TaskEditForm::tapCustomDate()
{
    // True means there was no custom date to clear, so the caller can go on to the picker; false
    // means this tap cleared one.
    if (!isCustomDate())
        return true;
    _date.clear();
    Haptics::current().selectionClick();
    emit changed();
    return false;
}

QString TaskEditForm::datePickerFirst() const { return dateKey(pickerDays().first); }

QString TaskEditForm::datePickerLast() const { return dateKey(pickerDays().last); }

QString TaskEditForm::datePickerInitial() const { return dateKey(pickerDays().openingDay(dateFromKey(_date))); }

void TaskEditForm::pickDate(const QString& key)
{
    // A picker may answer after the sheet has closed, and its key may lie outside the range
    // offered.
    if (!_open || !pickerDays().contains(dateFromKey(key)))
        return;
    _date = key;
    emit changed();
}

void TaskEditForm::tapRepeat(const QString& mode)
{
    // Any mode text other than the two below counts as no repetition.
    TaskRepeatMode chosen = TaskRepeatMode::none;
    if (mode == u"daily"_s)
        chosen = TaskRepeatMode::daily;
    else if (mode == u"weekly"_s)
        chosen = TaskRepeatMode::weekly;
    // Tapping the active mode switches repetition off.
    _repeat = chosen == _repeat ? TaskRepeatMode::none : chosen;
    // Weekdays exist just for the weekly mode. Entering it with none chosen starts from today's
    // weekday, {3} on a Wednesday, and leaving it forgets the choice, so coming back starts over.
    if (_repeat != TaskRepeatMode::weekly)
        _weekdays.clear();
    else if (_weekdays.isEmpty())
        _weekdays = {today().dayOfWeek()};
    Haptics::current().selectionClick();
    emit changed();
}

void TaskEditForm::tapWeekday(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return;
    // removeOne() reports whether the day was there, which makes this a toggle: a day not found is
    // added.
    if (!_weekdays.removeOne(weekday))
        _weekdays.append(weekday);
    std::sort(_weekdays.begin(), _weekdays.end());
    Haptics::current().selectionClick();
    emit changed();
}

bool TaskEditForm::tapTime(bool end)
{
    QString& time = end ? _end : _start;
    // As in tapCustomDate(), true means nothing was set and a time can be picked, false that the
    // tap cleared it.
    if (time.isEmpty())
        return true;
    time.clear();
    Haptics::current().selectionClick();
    emit changed();
    return false;
}

void TaskEditForm::pickTime(bool end, int hour, int minute)
{
    if (!_open || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    (end ? _end : _start) = timeText(hour, minute);
    emit changed();
}

void TaskEditForm::pickTimeText(bool end, const QString& time)
{
    // The check guarantees five characters with the colon in the middle, so the fixed positions
    // hold: "07:45" gives 7 and 45. Other text is ignored.
    if (isClockTime(time))
        pickTime(end, time.left(2).toInt(), time.mid(3).toInt());
}

void TaskEditForm::setRemind(int minutes)
{
    if (minutes < 0 || minutes > maxRemindMinutes || minutes == _remind)
        return;
    _remind = minutes;
    Haptics::current().selectionClick();
    emit changed();
}

QStringList TaskEditForm::customRemindFields() const
{
    // 90 gives "1" and "30", 45 gives an empty field and "45", 60 gives "1" and "0". With the
    // reminder off both fields are empty.
    return {_remind >= 60 ? QString::number(_remind / 60) : QString(),
            _remind >= 1 ? QString::number(_remind % 60) : QString()};
}

QString TaskEditForm::applyCustomRemind(const QString& hours, const QString& minutes)
{
    // The fields take at most three digits; anything else counts as nothing.
    const auto count = [](const QString& text) { return text.size() <= 3 ? text.toInt() : 0; };
    // "2" and "15" give 135, while "1000" has four digits and adds nothing. The digit limit also
    // keeps the sum far within int.
    const int total = count(hours) * 60 + count(minutes);
    // The returned text is the message to show; an empty one means the value was taken.
    if (total < 1 || total > maxRemindMinutes)
        return u"请输入 1 分钟到 7 天之间的提前量"_s;
    _remind = total;
    Haptics::current().selectionClick();
    emit changed();
    return {};
}

bool TaskEditForm::save()
{
    if (!_open || !canSave() || !_store)
        return false;
    // Without an end time the reminder is stored as 0 below, so the user is told before it
    // disappears.
    if (_end.isEmpty() && _remind > 0)
        emit toastRequested(u"结束时间已清空，提醒已关闭"_s);
    // A repeating task without a date is stored from today on; a single one may stay undated.
    const QString storedDate = isRecurring() && _date.isEmpty() ? dateKey(today()) : _date;
    const qint64 storedRemind = _end.isEmpty() ? 0 : _remind;
    const QString title = _title.trimmed();
    const QString note = _note.trimmed();
    if (isEdit()) {
        _store->updateTask(_taskId, note,
                           {.title = title,
                            .date = storedDate,
                            .start = _start,
                            .end = _end,
                            .repeatMode = _repeat,
                            .repeatWeekdays = _weekdays,
                            .starred = _starred,
                            .remindBefore = storedRemind});
    } else {
        const PlanTask added = _store->addTask(storedDate, title, _repeat, _weekdays, _start, _end, storedRemind);
        // addTask() takes no note, so it follows in a second step under the id just given.
        if (!note.isEmpty())
            _store->updateTask(added.id, note);
    }
    // Set before the signal, so a second save() or deleteTask() during closing is refused.
    _open = false;
    emit closeRequested();
    return true;
}

QString TaskEditForm::deleteQuestionText() const
{
    // Asks about the stored task rather than the form's repeat choice, which may be unsaved:
    // deleting affects what is stored.
    const std::optional<PlanTask> stored = _store ? _store->taskById(_taskId) : std::nullopt;
    return stored && stored->repeats() ? u"重复计划的全部记录都会被删除"_s : u"删除后无法恢复"_s;
}

void TaskEditForm::deleteTask()
{
    if (!_open || !isEdit() || !_store)
        return;
    _store->deleteTask(_taskId);
    _open = false;
    emit closeRequested();
}

void TaskEditForm::recognize()
{
    if (_recognizing || !_open)
        return;
    if (_title.trimmed().isEmpty()) {
        emit toastRequested(u"先在输入框写下要做的事，再点 ✨ 识别"_s);
        return;
    }
    if (!_ai)
        return;
    // Passed untrimmed, because _applyPick() compares it with _title to see whether the user typed
    // on meanwhile.
    _recognize(_title);
}

// The text is taken by value: the coroutine outlives the call, and a reference to _title would
// follow later typing.
QCoro::Task<void> TaskEditForm::_recognize(QString text)
{
    // The form may be destroyed during the wait, and this pointer then turns null. Until it has
    // been checked, no member may be touched after the co_await.
    QPointer<TaskEditForm> self(this);
    const quint64 session = _session;
    QPointer<AiQuickEntry> ai = _ai;
    _recognizing = true;
    emit changed();
    AiPick pick;
    try {
        pick = co_await ai->recognize(text);
    } catch (...) {
        // An exception becomes a failed pick, so both kinds of failure take the same path below.
        pick = AiPick::failure(u"AI 识别失败，请稍后再试"_s);
    }
    // A late answer leaves _recognizing alone, since the flag may by now belong to another
    // session.
    if (!self || !self->current(session))
        co_return;
    _recognizing = false;
    // The service's own error takes precedence; a pick without one is still checked for unusable
    // dates and times.
    if (!pick.error)
        pick.error = pickProblem(pick);
    if (pick.error) {
        emit changed();
        emit toastRequested(*pick.error);
        co_return;
    }
    // Applying such a pick closes the sheet and would lose unsaved edits of an existing task, so
    // it waits for the user's answer. A new task is not asked about.
    if (isEdit() && dirty() && isOtherKind(pick)) {
        _pendingPick = pick;
        emit changed();
        emit discardQuestionRequested();
        co_return;
    }
    if (_applyPick(pick, text)) {
        _open = false;
        emit changed();
        emit closeRequested();
        co_return;
    }
    emit changed();
}

void TaskEditForm::applyPendingPick()
{
    if (!_pendingPick || !_open)
        return;
    // Emptied before it is applied, so a pick cannot be applied twice. The empty title passed next
    // has no effect, since only kinds that return before the title comparison are kept pending.
    const AiPick pick = *std::exchange(_pendingPick, std::nullopt);
    (void)_applyPick(pick, {});
    _open = false;
    emit changed();
    emit closeRequested();
}

void TaskEditForm::dropPendingPick() { _pendingPick.reset(); }

bool TaskEditForm::isOtherKind(const AiPick& pick)
{
    // Any other type, an unknown one included, is treated as a task for this form.
    return pick.type == u"countdown"_s || pick.type == u"habit"_s || pick.type == u"list"_s;
}

std::optional<QString> TaskEditForm::pickProblem(const AiPick& pick)
{
    // Habits and list items take no date or time from the pick.
    if (pick.type == u"habit"_s || pick.type == u"list"_s)
        return std::nullopt;
    // An empty date passes, as _applyPick() has a fallback for it: the default day for a
    // countdown, the form's own date for a task.
    if (!pick.date.isEmpty() && !dateFromKey(pick.date).isValid())
        return u"AI 给出的日期「"_s + pick.date + u"」无效，请重新识别或手动选择日期"_s;
    if (pick.type == u"countdown"_s)
        return std::nullopt;
    for (const QString& time : {pick.time, pick.endTime}) {
        // An empty time means that none was recognised and is no error.
        if (!time.isEmpty() && !isClockTime(time))
            return u"AI 给出的时间「"_s + time + u"」无效，请重新识别或手动选择时间"_s;
    }
    return std::nullopt;
}

// Expects a pick that pickProblem() let through. True means it was stored as something else and
// the sheet is done; false means it went into the fields and the sheet stays open.
bool TaskEditForm::_applyPick(const AiPick& pick, const QString& askedTitle)
{
    if (pick.type == u"countdown"_s) {
        // Without a date the countdown aims 7 days ahead: recognised on 3 March, it lands on 10
        // March.
        const QDate day = pick.date.isEmpty() ? today().addDays(countdownDefaultDays) : dateFromKey(pick.date);
        _store->addMilestone(day, pick.title);
        return true;
    }
    if (pick.type == u"habit"_s) {
        _store->addHabit(pick.title, habitDefaultColor);
        return true;
    }
    if (pick.type == u"list"_s) {
        // The catch-all list takes the items; it is made again when it is missing, so that the
        // recognised items are never dropped while the sheet closes as if they were kept.
        const QString listId = _store->ensureUnfiled().id;
        // A list pick without items becomes one item, its title.
        for (const QString& item : pick.items.isEmpty() ? QStringList{pick.title} : pick.items)
            _store->addListItem(listId, item);
        return true;
    }
    // What the user typed while the answer was on its way is theirs.
    if (_title == askedTitle)
        _title = pick.title;
    // What the pick leaves empty keeps the form's value.
    if (!pick.date.isEmpty())
        _date = pick.date;
    // An end time is taken just together with a start; a pick with an end alone changes neither.
    if (hasTwoTimeParts(pick.time)) {
        _start = pick.time;
        if (hasTwoTimeParts(pick.endTime))
            _end = pick.endTime;
    }
    // The place goes into a blank note and does not overwrite one already written.
    if (!pick.location.isEmpty() && _note.trimmed().isEmpty())
        _note = u"地点："_s + pick.location;
    return false;
}

void TaskEditForm::refreshAiConfigured()
{
    // The coroutine uses the entry without a check of its own.
    if (_ai)
        _refreshAiConfigured();
}

QCoro::Task<void> TaskEditForm::_refreshAiConfigured()
{
    QPointer<TaskEditForm> self(this);
    const quint64 session = _session;
    QPointer<AiQuickEntry> ai = _ai;
    bool configured = false;
    try {
        const AiConfig config = co_await ai->loadConfig();
        configured = config.isConfigured();
    } catch (...) {
        co_return; // the button stays as the cached settings have it
    }
    // The form may be gone or may show another task by now; the answer then no longer concerns it.
    if (self && self->current(session))
        _setAiConfigured(configured);
}

void TaskEditForm::_setAiConfigured(bool configured)
{
    if (configured == _aiConfigured)
        return;
    _aiConfigured = configured;
    emit changed();
}

QString TaskEditForm::heading() const { return isEdit() ? u"编辑计划"_s : u"新任务"_s; }

QString TaskEditForm::saveLabel() const { return isEdit() ? u"保存"_s : u"创建"_s; }

int TaskEditForm::quickDateOffset() const
{
    // -1 stands both for no date and for one that is no quick date, so isCustomDate() has to test
    // for emptiness itself.
    if (_date.isEmpty())
        return -1;
    const QDate now = today();
    for (int days : {0, 1, 7}) {
        // Compared with today at each call: a date that gives 1 now gives 0 tomorrow.
        if (_date == dateKey(now.addDays(days)))
            return days;
    }
    return -1;
}

bool TaskEditForm::isCustomDate() const { return !_date.isEmpty() && quickDateOffset() < 0; }

QString TaskEditForm::customDateLabel() const { return isCustomDate() ? friendlyDateLabel(_date) : u"选择日期…"_s; }

bool TaskEditForm::timeInvalid() const
{
    // Equal times are invalid too, and so is a span over midnight: 23:00 to 01:00 compares 1380
    // with 60. One time alone is fine.
    return !_start.isEmpty() && !_end.isEmpty() && minutesOfDay(_start) >= minutesOfDay(_end);
}

QString TaskEditForm::timeHint() const
{
    return timeInvalid() ? u"结束时间需要晚于开始时间"_s : u"开始、结束可只设一个"_s;
}

QString TaskEditForm::remindHint() const
{
    if (!_end.isEmpty())
        return {};
    // A reminder can be chosen before the end time; the second text says that it waits for one.
    return _remind < 1 ? u"先设置结束时间"_s : u"设置结束时间后生效"_s;
}

QVariantList TaskEditForm::remindChoices()
{
    QVariantList choices;
    for (const RemindChoice& choice : remindPresets)
        choices.append(QVariantMap{{u"label"_s, QString::fromUtf16(choice.label)}, {u"minutes"_s, choice.minutes}});
    return choices;
}

bool TaskEditForm::isCustomRemind() const
{
    // 0 means off and is not custom; 45 is custom, 30 is a preset.
    return _remind >= 1 && std::none_of(remindPresets.begin(), remindPresets.end(), [this](const RemindChoice& choice) {
               return choice.minutes == _remind;
           });
}

QString TaskEditForm::customRemindLabel() const { return isCustomRemind() ? remindBeforeHuman(_remind) : u"自定义…"_s; }

bool TaskEditForm::canSave() const { return !_title.trimmed().isEmpty() && !weeklyInvalid() && !timeInvalid(); }

QString TaskEditForm::signature() const
{
    // Sorted in a copy, so a stored order such as {5, 1} signs like {1, 5}. Otherwise tapping a
    // day on and off, which sorts the list, would look like an edit.
    QList<int> sorted = _weekdays;
    std::sort(sorted.begin(), sorted.end());
    QStringList weekdays;
    for (int weekday : sorted)
        weekdays.append(QString::number(weekday));
    return QStringList{_title, _note, _date, _start, _end, repeat(), weekdays.join(u','), QString::number(_remind)}
        .join(signatureSeparator);
}

} // namespace veyra

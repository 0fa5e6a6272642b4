/*
 * Decides on which days a task occurs and is done, and carries tasks to and from JSON. A one-off
 * task keeps its state in done and a repeating one in doneDates, with repeats() choosing between
 * them for both reading and setting. toJson and writeJson must stay in step field by field, while
 * readTask reads both parsed forms through one template and works out the repeat mode from the
 * weekdays before it looks at the stored name.
 */
#include "data/plan_task.h"

#include "data/enum_names.h"
#include "data/json_readers.h"
#include "data/json_text_writer.h"
#include "util/dates.h"

#include <QJsonArray>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The names stand in enumerator order, because writeJson picks one by the enum's value: weekly is
// 2 and gives "weekly".
constexpr EnumNames<TaskRepeatMode, 3> repeatModeNames{"TaskRepeatMode"_L1, {"none"_L1, "daily"_L1, "weekly"_L1}};

} // namespace

QString repeatModeName(TaskRepeatMode mode) { return repeatModeNames.nameOf(mode); }

QString toString(TaskRepeatMode mode) { return repeatModeNames.diagnostic(mode); }

bool PlanTask::occursOn(const CalendarDay& day) const
{
    // A week task has an empty date and so falls on no day.
    if (repeatMode == TaskRepeatMode::none)
        return !date.isEmpty() && date == day.key;
    // Keys are compared as text, which relies on their text order being day order. A repeating
    // task without a date has no first day and is not held back here.
    if (!date.isEmpty() && day.key < date)
        return false;
    // dayOfWeek counts from 1 for Monday, as repeatWeekdays does: with 1 and 3 stored, a Wednesday
    // matches and a Tuesday does not. An empty list matches no day.
    if (repeatMode == TaskRepeatMode::weekly)
        return repeatWeekdays.contains(day.date.dayOfWeek());
    return true;
}

bool PlanTask::isDoneOn(const CalendarDay& day) const { return repeats() ? doneDates.contains(day.key) : done; }

void PlanTask::setDoneOn(QDate day, bool isDone)
{
    if (!repeats()) {
        done = isDone;
        return;
    }
    const QString key = dateKey(day);
    // Removing first keeps a second tick from adding the day again, and moves it to the end:
    // ticking A in A, B gives B, A.
    doneDates.removeOne(key);
    if (isDone)
        doneDates.append(key);
}

QString PlanTask::timeLabel() const
{
    if (!start.isEmpty() && !end.isEmpty())
        return start + u'-' + end;
    if (!start.isEmpty())
        return start;
    if (!end.isEmpty())
        return end + u" 前"_s;
    return {};
}

QJsonObject PlanTask::toJson() const
{
    QJsonArray weekdays;
    for (int weekday : repeatWeekdays)
        weekdays.append(weekday);
    QJsonObject json{
        {"id"_L1, id},
        {"title"_L1, title},
        {"u"_L1, updatedAt},
        {"date"_L1, date},
        {"repeatMode"_L1, repeatModeName(repeatMode)},
        {"repeatWeekdays"_L1, weekdays},
        {"start"_L1, start},
        {"end"_L1, end},
        {"done"_L1, done},
        {"doneDates"_L1, toJsonArray(doneDates)},
        {"note"_L1, note},
        {"starred"_L1, starred},
        {"archived"_L1, archived},
        {"remindBefore"_L1, remindBefore},
        {"sort"_L1, sort},
    };
    // Left out when empty, as doneAt is when 0; writeJson makes the same tests, so both forms
    // carry the same members.
    if (!dayStamps.isEmpty())
        json.insert(dayStampsMember, dayStampsJson(dayStamps));
    if (doneAt != 0)
        json.insert("doneAt"_L1, doneAt);
    return json;
}

void PlanTask::writeJson(JsonTextWriter& out) const
{
    // Members are written in ascending key order, the order QJsonObject keeps, so a new field
    // belongs at its sorted place: "starred" precedes "start" because r sorts before t.
    out.startObject();
    out.member("archived"_L1, archived);
    out.member("date"_L1, date);
    if (!dayStamps.isEmpty())
        writeDayStamps(out, dayStamps);
    out.member("done"_L1, done);
    if (doneAt != 0)
        out.member("doneAt"_L1, doneAt);
    out.member("doneDates"_L1, doneDates);
    out.member("end"_L1, end);
    out.member("id"_L1, id);
    out.member("note"_L1, note);
    out.member("remindBefore"_L1, remindBefore);
    out.member("repeatMode"_L1, repeatModeNames.names[std::size_t(repeatMode)]);
    out.key("repeatWeekdays"_L1);
    out.startArray();
    for (int weekday : repeatWeekdays)
        out.value(weekday);
    out.endArray();
    out.member("sort"_L1, sort);
    out.member("starred"_L1, starred);
    out.member("start"_L1, start);
    out.member("title"_L1, title);
    out.member("u"_L1, updatedAt);
    out.endObject();
}

namespace {

template <typename Object>
std::optional<PlanTask> readTask(const Object& json)
{
    const auto weekdayValues = jArrayOrAbsent(json, "repeatWeekdays"_L1);
    const std::optional<QStringList> doneDates = jStringList(json, "doneDates"_L1);
    // Checked before anything is filled in, so a list of the wrong type rejects the whole task
    // instead of quietly losing its days.
    if (!weekdayValues || !doneDates)
        return std::nullopt;

    PlanTask task;
    // Earlier versions marked week tasks with "kind": they have no day and never repeat, so any
    // weekdays they carry are dropped rather than turning them weekly at the next save.
    const bool legacyWeekTask = jStr(json, "kind"_L1) == u"week";
    if (!legacyWeekTask) {
        for (const auto& value : *weekdayValues) {
            if (value.isDouble())
                task.repeatWeekdays.append(clampToInt(jsonToInt(value)));
        }
    }
    // Weekdays outrank the stored name: "daily" with weekday 1 reads as weekly, while "weekly"
    // without weekdays stays at none.
    if (!task.repeatWeekdays.isEmpty())
        task.repeatMode = TaskRepeatMode::weekly;
    else if (!legacyWeekTask && repeatModeNames.fromName(jStr(json, "repeatMode"_L1)) == TaskRepeatMode::daily)
        task.repeatMode = TaskRepeatMode::daily;

    task.archived = jBool(json, "archived"_L1);
    task.date = legacyWeekTask ? QString() : jStr(json, "date"_L1);
    task.done = jBool(json, "done"_L1);
    task.doneAt = jInt(json, "doneAt"_L1);
    task.doneDates = *doneDates;
    task.dayStamps = readDayStamps(json);
    task.end = jStr(json, "end"_L1);
    task.id = jStr(json, "id"_L1);
    task.note = jStr(json, "note"_L1);
    task.remindBefore = jInt(json, "remindBefore"_L1);
    task.sort = jInt(json, "sort"_L1);
    task.starred = jBool(json, "starred"_L1);
    task.start = jStr(json, "start"_L1);
    task.title = jStr(json, "title"_L1);
    task.updatedAt = jInt(json, "u"_L1);
    return task;
}

} // namespace

std::optional<PlanTask> PlanTask::fromJson(const QJsonObject& json) { return readTask(json); }

std::optional<PlanTask> PlanTask::fromJson(const TapeObject& json) { return readTask(json); }

} // namespace veyra

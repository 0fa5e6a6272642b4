#pragma once

#include "data/day_stamps.h"
#include "util/dates.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

class JsonTextWriter;
class TapeObject;

enum class TaskRepeatMode { none, daily, weekly };

// "none", "daily", "weekly": the stored form.
[[nodiscard]] QString repeatModeName(TaskRepeatMode mode);
// "TaskRepeatMode.weekly": the diagnostic form.
[[nodiscard]] QString toString(TaskRepeatMode mode);

// A task of the plan. A non-repeating task without a date is a week task: it belongs to the
// current week and to no day. For a repeating task `date` is the first day it occurs on.
struct PlanTask {
    QString id;
    qint64 updatedAt = 0; // change stamp in ms; set only by the store
    QString title;
    QString date; // date key or empty
    TaskRepeatMode repeatMode = TaskRepeatMode::none;
    QList<int> repeatWeekdays; // 1 = Monday … 7 = Sunday, for weekly tasks
    QString start;             // "HH:mm" or empty
    QString end;               // "HH:mm" or empty
    bool done = false;         // done state of a non-repeating task
    qint64 doneAt = 0;         // when it was done (ms); 0 = not done or not known
    QString note;
    bool starred = false;
    bool archived = false;
    QStringList doneDates;   // days a repeating task was done, in ticking order
    DayStamps dayStamps;     // when each of its days was last ticked or cleared
    qint64 remindBefore = 0; // minutes before the end time; 0 or less: no reminder
    qint64 sort = 0;         // manual position among siblings; 0 = none

    [[nodiscard]] bool occursOn(const CalendarDay& day) const;
    [[nodiscard]] bool isDoneOn(const CalendarDay& day) const;
    // Changes the done state of that day only; the store stamps and saves.
    void setDoneOn(QDate day, bool isDone);
    // "09:00-10:00", "09:00", "18:00 前" or empty.
    [[nodiscard]] QString timeLabel() const;
    [[nodiscard]] bool repeats() const { return repeatMode != TaskRepeatMode::none; }

    [[nodiscard]] QJsonObject toJson() const;
    // The same object as toJson, streamed.
    void writeJson(JsonTextWriter& out) const;
    // Nothing when a list-valued field holds something other than an array.
    [[nodiscard]] static std::optional<PlanTask> fromJson(const QJsonObject& json);
    [[nodiscard]] static std::optional<PlanTask> fromJson(const TapeObject& json);

    friend bool operator==(const PlanTask&, const PlanTask&) = default;
};

} // namespace veyra

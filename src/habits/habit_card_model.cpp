/*
 * Turns habits into finished card rows and serves them to QML by role. setHabits works out each
 * label and mark up front from the habits, the week and today, so data only looks values up. A
 * changed record or a new day therefore shows only after setHabits is called again.
 */
#include "habit_card_model.h"

#include "data/colors.h"
#include "util/dates.h"

namespace veyra {

HabitCardModel::HabitCardModel(HabitOwner owner, QObject* parent) : KeyedRowModel(parent), _owner(owner) {}

void HabitCardModel::setHabits(const QList<Habit>& habits, const QList<QDate>& weekDays, QDate today)
{
    QList<HabitCardRow> rows;
    rows.reserve(habits.size());
    for (const Habit& habit : habits) {
        HabitCardRow row{.id = habit.id, .habit = habit, .weekLabel = weekCountLabel(habit, weekDays)};
        // One mark per entry of weekDays, in its order: the strip has seven marks from Monday only
        // if the caller passes the week that way.
        for (QDate day : weekDays)
            row.marks.append(dayMarkName(dayMark(habit, day, today, _owner)));
        // Read for today itself, not from the marks, so it stays right when weekDays holds a week
        // without today.
        row.todayDone = habitRecordOn(habit, dateKey(today)) == HabitStatus::done;
        rows.append(std::move(row));
    }
    if (applyRows(rows))
        emit countChanged();
}

QVariant HabitCardModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HabitCardRow& row = rowAt(index.row());
    switch (role) {
    case IdRole: return row.id;
    case NameRole: return row.habit.name;
    case ColorRole: return row.habit.color;
    case ColorValueRole: return colorFromHex(row.habit.color);
    case TimeRole: return row.habit.time;
    case RemindRole: return row.habit.remind;
    case WeekLabelRole: return row.weekLabel;
    case MarksRole: return row.marks;
    case TodayDoneRole: return row.todayDone;
    default: return {};
    }
}

QHash<int, QByteArray> HabitCardModel::roleNames() const
{
    return {
        {IdRole, "habitId"},          {NameRole, "name"},
        {ColorRole, "colorText"},     {ColorValueRole, "habitColor"},
        {TimeRole, "time"},           {RemindRole, "remind"},
        {WeekLabelRole, "weekLabel"}, {MarksRole, "marks"},
        {TodayDoneRole, "todayDone"},
    };
}

} // namespace veyra

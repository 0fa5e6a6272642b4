#include "habit_record_model.h"

#include "habit_days.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

void HabitRecordModel::setHabit(const Habit& habit, QDate today)
{
    QList<HabitRecordRow> rows;
    rows.reserve(habit.records.size());
    for (const auto& [key, status] : habit.records)
        rows.append({.id = key, .label = recordDayLabel(key, today), .done = status == HabitStatus::done});
    std::sort(rows.begin(), rows.end(), [](const HabitRecordRow& a, const HabitRecordRow& b) { return a.id > b.id; });
    if (applyRows(rows))
        emit countChanged();
}

QStringList HabitRecordModel::keys() const
{
    QStringList keys;
    for (const HabitRecordRow& row : rows())
        keys.append(row.id);
    return keys;
}

QVariant HabitRecordModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HabitRecordRow& row = rowAt(index.row());
    switch (role) {
    case DayKeyRole: return row.id;
    case LabelRole: return row.label;
    case DoneRole: return row.done;
    case StateTextRole: return row.done ? u"已打卡"_s : u"错过"_s;
    default: return {};
    }
}

QHash<int, QByteArray> HabitRecordModel::roleNames() const
{
    return {{DayKeyRole, "dayKey"}, {LabelRole, "label"}, {DoneRole, "done"}, {StateTextRole, "stateText"}};
}

} // namespace veyra

/*
 * Lists a habit's records, newest first, for the detail page. setHabit rebuilds the rows from the
 * records; a row holds only its key and whether it is done, while the label is made in data from
 * the remembered today. A change of day therefore alters labels without altering rows, and is
 * announced separately.
 */
#include "habit_record_model.h"

#include "habit_days.h"

#include <algorithm>
#include <utility>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

void HabitRecordModel::setHabit(const Habit& habit, QDate today)
{
    QList<HabitRecordRow> rows;
    rows.reserve(habit.records.size());
    for (const auto& [key, status] : habit.records)
        rows.append({.id = key, .done = status == HabitStatus::done});
    // Compares keys as text, which is right only while their text order is also date order.
    std::sort(rows.begin(), rows.end(), [](const HabitRecordRow& a, const HabitRecordRow& b) { return a.id > b.id; });
    const bool countChanged = applyRows(rows);
    // Labels are made as they are shown; a new day renames today's and yesterday's rows.
    if (today != std::exchange(_today, today) && count() > 0)
        emit dataChanged(index(0), index(count() - 1), {LabelRole});
    // Emitted last, once rows and _today are both current. The local flag hides the signal of the
    // same name, hence this->.
    if (countChanged)
        emit this->countChanged();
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
    case LabelRole: return recordDayLabel(row.id, _today);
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

#include "plan/day_view_task_model.h"

#include <QSet>

#include <algorithm>

namespace veyra {

DayViewTaskModel::DayViewTaskModel(QObject* parent) : QAbstractListModel(parent) {}

void DayViewTaskModel::setTasks(const QList<PlanTask>& tasks, QDate day)
{
    const qsizetype countBefore = _rows.size();
    QSet<QString> wanted;
    for (const PlanTask& task : tasks)
        wanted.insert(task.id);
    for (qsizetype row = _rows.size() - 1; row >= 0; --row) {
        if (!wanted.contains(_rows.at(row).task.id))
            removeRow(row);
    }

    for (qsizetype row = 0; row < tasks.size(); ++row) {
        const Row next{tasks.at(row), tasks.at(row).isDoneOn(day)};
        if (row >= _rows.size() || _rows.at(row).task.id != next.task.id) {
            qsizetype from = -1;
            for (qsizetype later = row + 1; later < _rows.size() && from < 0; ++later) {
                if (_rows.at(later).task.id == next.task.id)
                    from = later;
            }
            if (from < 0) {
                beginInsertRows({}, int(row), int(row));
                _rows.insert(row, next);
                endInsertRows();
                continue;
            }
            beginMoveRows({}, int(from), int(from), {}, int(row));
            _rows.move(from, row);
            endMoveRows();
        }
        if (_rows.at(row) != next) {
            _rows[row] = next;
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
    // Rows beyond the new list are left only by repeated ids.
    while (_rows.size() > tasks.size())
        removeRow(_rows.size() - 1);

    if (_rows.size() != countBefore)
        emit countChanged();
}

void DayViewTaskModel::removeRow(qsizetype row)
{
    beginRemoveRows({}, int(row), int(row));
    _rows.removeAt(row);
    endRemoveRows();
}

QStringList DayViewTaskModel::ids() const
{
    QStringList ids;
    for (const Row& row : _rows)
        ids.append(row.task.id);
    return ids;
}

bool DayViewTaskModel::holds(const QString& taskId) const
{
    return std::ranges::any_of(_rows, [&taskId](const Row& row) { return row.task.id == taskId; });
}

void DayViewTaskModel::addIdsTo(QSet<QString>& ids) const
{
    for (const Row& row : _rows)
        ids.insert(row.task.id);
}

int DayViewTaskModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant DayViewTaskModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows.at(index.row());
    const PlanTask& task = row.task;
    switch (role) {
    case IdRole: return task.id;
    case TitleRole: return task.title;
    case DateRole: return task.date;
    case RepeatModeRole: return repeatModeName(task.repeatMode);
    case RepeatsRole: return task.repeats();
    case StartRole: return task.start;
    case EndRole: return task.end;
    case TimeLabelRole: return task.timeLabel();
    case NoteRole: return task.note;
    case StarredRole: return task.starred;
    case DoneRole: return row.doneOnDay;
    case RemindBeforeRole: return task.remindBefore;
    case SortRole: return task.sort;
    case RecordRole: return task.toJson();
    default: return {};
    }
}

QHash<int, QByteArray> DayViewTaskModel::roleNames() const
{
    return {
        {IdRole, "taskId"},       {TitleRole, "title"},     {DateRole, "date"}, {RepeatModeRole, "repeatMode"},
        {RepeatsRole, "repeats"}, {StartRole, "start"},     {EndRole, "end"},   {TimeLabelRole, "timeLabel"},
        {NoteRole, "note"},       {StarredRole, "starred"}, {DoneRole, "done"}, {RemindBeforeRole, "remindBefore"},
        {SortRole, "sort"},       {RecordRole, "record"},
    };
}

} // namespace veyra

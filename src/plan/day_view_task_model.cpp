/*
 * Applies a new task list to the rows in place: rows whose id is gone are removed, then each
 * position from the top is settled by a move, an insertion or a data change. Rows are matched by
 * task id, and each one stores the done state worked out for the day passed in, so data() needs no
 * date. Structural changes run between the begin and end calls of QAbstractListModel, which is how
 * views follow them. The undone-first order is made by partitioning the list before it takes the
 * same path.
 */
#include "plan/day_view_task_model.h"

#include "util/dates.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace veyra {

DayViewTaskModel::DayViewTaskModel(QObject* parent) : QAbstractListModel(parent) {}

void DayViewTaskModel::setTasks(const QList<PlanTask>& tasks, QDate day)
{
    const qsizetype countBefore = _rows.size();
    QHash<QString, qsizetype> placeOf;
    placeOf.reserve(tasks.size());
    // From the end, so that a repeated id stands for its first place.
    for (qsizetype row = tasks.size() - 1; row >= 0; --row)
        placeOf.insert(tasks.at(row).id, row);
    // Walks from the end, so that a removal does not shift the rows still to be checked.
    for (qsizetype row = _rows.size() - 1; row >= 0; --row) {
        if (!placeOf.contains(_rows.at(row).task.id))
            removeRow(row);
    }

    // Rows sent down to their new place; each at most once, so that the loop ends.
    QSet<QString> sentDown;
    // Rows above this position already match the new list, so the searches and moves below touch
    // this row and later ones alone.
    for (qsizetype row = 0; row < tasks.size(); ++row) {
        const Row next{tasks.at(row), tasks.at(row).isDoneOn(day)};
        while (row < _rows.size() && _rows.at(row).task.id != next.task.id) {
            const qsizetype from = laterIndexOf(next.task.id, row + 1);
            if (from < 0)
                break;
            // Of the row in the way and the row wanted here, the one that travels further is
            // the one that moved: a ticked task goes down past the undone ones in one move,
            // instead of each of them coming up one place.
            const QString inTheWay = _rows.at(row).task.id;
            // Rows A B C becoming B C A: at row 0 A is in the way, B is found at 1 and A's new
            // place is 2, so A moves down once and B and C need no move. The cap keeps the target
            // within the present rows, which may still lack tasks to be inserted.
            const qsizetype to = std::min(placeOf.value(inTheWay), _rows.size() - 1);
            if (to > from && !sentDown.contains(inTheWay)) {
                sentDown.insert(inTheWay);
                moveRow(row, to);
            } else {
                // The wanted row comes up instead: for A B C becoming C A B, A's new place is 1
                // but C is found at 2, so C moves from 2 to 0.
                moveRow(from, row);
            }
        }
        // After the loop the row either holds the wanted id or that id is nowhere further down,
        // which makes it a new row.
        if (row >= _rows.size() || _rows.at(row).task.id != next.task.id) {
            beginInsertRows({}, int(row), int(row));
            _rows.insert(row, next);
            endInsertRows();
        } else if (_rows.at(row) != next) {
            _rows[row] = next;
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
    // Rows beyond the new list are left only by repeated ids.
    while (_rows.size() > tasks.size())
        removeRow(_rows.size() - 1);

    // Compared with the count at the start, so the passing sizes of the steps above are not
    // announced, and a list of equal length emits nothing here.
    if (_rows.size() != countBefore)
        emit countChanged();
}

int DayViewTaskModel::setUndoneThenDone(QList<PlanTask> tasks, QDate day)
{
    const CalendarDay shown = day;
    // The partition is stable: done a, undone b, done c, undone d becomes b, d, a, c, and the
    // result is 2, which is also the index of the first done row.
    const auto doneFrom = std::stable_partition(tasks.begin(), tasks.end(),
                                                [&shown](const PlanTask& task) { return !task.isDoneOn(shown); });
    const int undoneCount = int(doneFrom - tasks.begin());
    setTasks(tasks, day);
    return undoneCount;
}

qsizetype DayViewTaskModel::laterIndexOf(const QString& taskId, qsizetype from) const
{
    for (qsizetype row = from; row < _rows.size(); ++row) {
        if (_rows.at(row).task.id == taskId)
            return row;
    }
    return -1;
}

void DayViewTaskModel::moveRow(qsizetype from, qsizetype to)
{
    // beginMoveRows wants the row before which the moved one lands, counted before the move, while
    // QList::move wants the final index. Moving 0 to 2 therefore passes 3, and moving 2 to 0
    // passes 0.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    _rows.move(from, to);
    endMoveRows();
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

// The list is flat, so a valid parent, meaning a row, has no children.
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

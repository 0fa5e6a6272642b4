#pragma once

#include "data/plan_task.h"

#include <QAbstractListModel>
#include <QDate>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The tasks of a day section or of one of its parts, as rows whose roles carry the task's fields.
// A new list is applied as removals, moves, insertions and changed rows, so a row that stays
// keeps its delegate (and with it a running animation or the focus) while the rows around it
// change.
class DayViewTaskModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A day view's controller owns its task models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // "taskId": QML reserves "id"
        TitleRole,
        DateRole,
        RepeatModeRole, // "none", "daily" or "weekly"
        RepeatsRole,
        StartRole,
        EndRole,
        TimeLabelRole,
        NoteRole,
        StarredRole,
        DoneRole, // the task counts as done on the shown day
        RemindBeforeRole,
        SortRole,
        RecordRole, // the whole task in its stored JSON form
    };
    Q_ENUM(Role)

    explicit DayViewTaskModel(QObject* parent = nullptr);

    // The rows become these tasks, their done state as of `day`.
    void setTasks(const QList<PlanTask>& tasks, QDate day);
    // The same, with the tasks not done on `day` first and each part in its given order; gives the
    // number of those undone.
    int setUndoneThenDone(QList<PlanTask> tasks, QDate day);

    [[nodiscard]] int count() const { return int(_rows.size()); }
    [[nodiscard]] const PlanTask& taskAt(qsizetype row) const { return _rows.at(row).task; }
    // Ids of the rows in their order.
    [[nodiscard]] QStringList ids() const;
    [[nodiscard]] bool holds(const QString& taskId) const;
    // Adds the ids of the rows to `ids`.
    void addIdsTo(QSet<QString>& ids) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row {
        PlanTask task;
        bool doneOnDay = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    [[nodiscard]] qsizetype laterIndexOf(const QString& taskId, qsizetype from) const;
    void moveRow(qsizetype from, qsizetype to);
    void removeRow(qsizetype row);

    QList<Row> _rows;
};

} // namespace veyra

#pragma once

#include "plan/day_view_task_model.h"
#include "plan/plan_view_controller.h"

#include <QDate>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the day view: which of the day's tasks show and in what order (own tasks undone
// first, then done, in one list, so that a tick moves a row; the partner's tasks while paired),
// the empty card, the reorder mode of the own section and the actions of its long-press pill.
// Rebuilt from the store and the couple state on each of their changes that can touch the day; it
// keeps no task beyond the last rebuild.
class DayViewController : public veyra::PlanViewController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dayKey READ dayKey WRITE setDayKey NOTIFY dayKeyChanged)

    // The own tasks of the day: the undone ones, then from `undoneCount` on the done ones.
    Q_PROPERTY(veyra::DayViewTaskModel* ownTasks READ ownTasks CONSTANT)
    Q_PROPERTY(int undoneCount READ undoneCount NOTIFY undoneCountChanged)
    Q_PROPERTY(veyra::DayViewTaskModel* partnerTasks READ partnerTasks CONSTANT)
    Q_PROPERTY(bool ownSectionShown READ ownSectionShown NOTIFY rebuilt)
    Q_PROPERTY(bool partnerSectionShown READ partnerSectionShown NOTIFY rebuilt)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY rebuilt)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rebuilt)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY rebuilt)

public:
    explicit DayViewController(QObject* parent = nullptr);

    [[nodiscard]] QString dayKey() const { return _dayKey; }
    void setDayKey(const QString& dayKey);

    [[nodiscard]] DayViewTaskModel* ownTasks() { return &_own; }
    [[nodiscard]] int undoneCount() const { return _undoneCount; }
    [[nodiscard]] DayViewTaskModel* partnerTasks() { return &_partner; }
    [[nodiscard]] bool ownSectionShown() const;
    [[nodiscard]] bool partnerSectionShown() const { return _partner.count() > 0; }
    [[nodiscard]] bool emptyShown() const { return !ownSectionShown() && !partnerSectionShown(); }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptySubtitle() const;
    // The arrows are lost when the own section goes (no own tasks) or the day changes.
    [[nodiscard]] bool reorderEnabled() const override { return _undoneCount > 1; }

    // The partner's tasks of the day: undone first, starred first, then by start time.
    [[nodiscard]] static QList<PlanTask> partnerTasksOn(const AppData& partner, const CalendarDay& day);

    // Positions among the undone tasks, as the drag reports them.
    Q_INVOKABLE void reorder(int from, int to);
    // One place up (-1) or down (+1) among the undone tasks.
    Q_INVOKABLE void move(const QString& taskId, int step);
    // The long-press pill of the undone row at `index`, in order: "edit", "star" or "unstar",
    // "moveToToday" (only for a task that does not repeat), "archive", "delete".
    Q_INVOKABLE [[nodiscard]] QStringList pillActions(int index) const;
    // The same entries for any undone task of a rows section.
    [[nodiscard]] static QStringList pillActionsFor(const PlanTask& task);

signals:
    void dayKeyChanged();
    void undoneCountChanged();

private:
    void rebuild() override;
    [[nodiscard]] bool showsAnyOf(const QSet<QString>& taskIds) const override;
    // Looks at the tasks shown and those touched alone.
    void rebuildFor(const QSet<QString>& taskIds) override;
    // The own tasks of the day, as the store orders them.
    void showOwn(QList<PlanTask> tasks);
    void rebuildDone();

    QString _dayKey;
    QDate _day;
    DayViewTaskModel _own;
    int _undoneCount = 0;
    DayViewTaskModel _partner;
};

} // namespace veyra

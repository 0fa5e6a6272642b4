#pragma once

#include "plan/day_view_task_model.h"
#include "plan/plan_view_controller.h"
#include "plan/week_day_model.h"

#include <QDate>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the week view: the undated tasks of the week, and for each day of the shown week
// the own tasks (in the store's order) and the partner's (while paired), with the counts and dots
// of the week rail. Rebuilt from the store and the couple state on each of their changes that can touch the week.
class WeekViewController : public veyra::PlanViewController {
    Q_OBJECT
    QML_ELEMENT
    // Any day of the shown week, as a date key; the week runs from its Monday.
    Q_PROPERTY(QString weekStartKey READ weekStartKey WRITE setWeekStartKey NOTIFY weekStartKeyChanged)

    // The undated tasks of the week, the undone ones first, as one list: a tick moves a row.
    Q_PROPERTY(veyra::DayViewTaskModel* weekTasks READ weekTasks CONSTANT)
    Q_PROPERTY(int weekUndoneCount READ weekUndoneCount NOTIFY rebuilt)
    Q_PROPERTY(veyra::WeekDayModel* days READ days CONSTANT)
    // "本周计划" is shown while own tasks are.
    Q_PROPERTY(bool weekSectionShown READ weekSectionShown NOTIFY rebuilt)
    // The title of the undated tasks: "本周计划" for the current week, else the week's days,
    // "3月16日 – 3月22日".
    Q_PROPERTY(QString weekTitle READ weekTitle NOTIFY rebuilt)
    // Some day of the week has tasks: the rail takes space.
    Q_PROPERTY(bool railShown READ railShown NOTIFY rebuilt)

public:
    explicit WeekViewController(QObject* parent = nullptr);

    [[nodiscard]] QString weekStartKey() const;
    void setWeekStartKey(const QString& key);

    [[nodiscard]] DayViewTaskModel* weekTasks() { return &_weekTasks; }
    [[nodiscard]] int weekUndoneCount() const { return _weekUndoneCount; }
    [[nodiscard]] WeekDayModel* days() { return &_days; }
    [[nodiscard]] bool weekSectionShown() const { return ownShown(); }
    [[nodiscard]] QString weekTitle() const;
    [[nodiscard]] bool railShown() const;
    // Of the week tasks.
    [[nodiscard]] bool reorderEnabled() const override { return weekSectionShown() && _weekUndoneCount > 1; }

    // Among the undone week tasks.
    Q_INVOKABLE void reorderWeek(int from, int to);
    Q_INVOKABLE void moveWeek(const QString& taskId, int step);
    // The long-press pill of the undone week task at `index`, as the day view's.
    Q_INVOKABLE [[nodiscard]] QStringList weekPillActions(int index) const;
    // Among the undone own tasks of a day of the week.
    Q_INVOKABLE void reorderDay(const QString& dayKey, int from, int to);

signals:
    void weekStartKeyChanged();

private:
    void rebuild() override;
    [[nodiscard]] bool showsAnyOf(const QSet<QString>& taskIds) const override;
    // Looks at the tasks shown and those touched alone; the partner's days stay as they were.
    void rebuildFor(const QSet<QString>& taskIds) override;
    // The undated tasks of the shown week among these, in the store's order.
    void showWeekTasks(const QList<PlanTask>& tasks);
    void rebuildDone();

    QDate _weekStart;
    DayViewTaskModel _weekTasks;
    int _weekUndoneCount = 0;
    WeekDayModel _days;
};

} // namespace veyra

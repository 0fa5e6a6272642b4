#pragma once

#include "data/app_store.h"
#include "plan/day_view_task_model.h"
#include "plan/plan_page_controller.h"
#include "sync/sync_service.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the day view: which of the day's tasks show and in what order (own tasks split
// into undone and done, the partner's tasks while paired), the empty card, the reorder mode of
// the own section and the actions of its long-press pill. Rebuilt from the store and the couple
// state on each of their changes; it keeps no task beyond the last rebuild.
class DayViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(QString dayKey READ dayKey WRITE setDayKey NOTIFY dayKeyChanged)
    // The effective filter of the plan page.
    Q_PROPERTY(veyra::PlanPageController::Filter filter READ filter WRITE setFilter NOTIFY filterChanged)

    Q_PROPERTY(veyra::DayViewTaskModel* undoneTasks READ undoneTasks CONSTANT)
    Q_PROPERTY(veyra::DayViewTaskModel* doneTasks READ doneTasks CONSTANT)
    Q_PROPERTY(veyra::DayViewTaskModel* partnerTasks READ partnerTasks CONSTANT)
    Q_PROPERTY(bool paired READ paired NOTIFY rebuilt)
    Q_PROPERTY(bool ownSectionShown READ ownSectionShown NOTIFY rebuilt)
    Q_PROPERTY(bool partnerSectionShown READ partnerSectionShown NOTIFY rebuilt)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY rebuilt)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rebuilt)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY rebuilt)
    // The partner's display name, "TA" when empty.
    Q_PROPERTY(QString partnerName READ partnerName NOTIFY rebuilt)
    // The label of the filter button.
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY rebuilt)
    // Reordering needs two undone tasks.
    Q_PROPERTY(bool reorderEnabled READ reorderEnabled NOTIFY rebuilt)
    // The arrows are shown; lost when the own section goes (no own tasks) or the day changes.
    Q_PROPERTY(bool reorderMode READ reorderMode NOTIFY reorderModeChanged)

public:
    using Filter = PlanPageController::Filter;

    explicit DayViewController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QString dayKey() const { return _dayKey; }
    void setDayKey(const QString& dayKey);
    [[nodiscard]] Filter filter() const { return _filter; }
    void setFilter(Filter filter);

    [[nodiscard]] DayViewTaskModel* undoneTasks() { return &_undone; }
    [[nodiscard]] DayViewTaskModel* doneTasks() { return &_done; }
    [[nodiscard]] DayViewTaskModel* partnerTasks() { return &_partner; }
    [[nodiscard]] bool paired() const { return _paired; }
    [[nodiscard]] bool ownSectionShown() const;
    [[nodiscard]] bool partnerSectionShown() const;
    [[nodiscard]] bool emptyShown() const { return !ownSectionShown() && !partnerSectionShown(); }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptySubtitle() const;
    [[nodiscard]] QString partnerName() const { return _partnerName; }
    [[nodiscard]] QString filterLabel() const;
    [[nodiscard]] bool reorderEnabled() const { return _undone.count() > 1; }
    [[nodiscard]] bool reorderMode() const { return _reorderMode; }

    // "全部", "我的" or the partner's name.
    [[nodiscard]] static QString filterLabelFor(Filter filter, const QString& partnerName);
    // The partner's tasks of the day: undone first, starred first, then by start time.
    [[nodiscard]] static QList<PlanTask> partnerTasksOn(const AppData& partner, const CalendarDay& day);

    // A selection haptic and the other mode; nothing while reordering is not possible.
    Q_INVOKABLE void toggleReorderMode();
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
    void storeChanged();
    void syncChanged();
    void dayKeyChanged();
    void filterChanged();
    void rebuilt();
    void reorderModeChanged();

private:
    void rebuild();
    void setReorderMode(bool on);
    [[nodiscard]] bool ownShown() const { return _filter != Filter::Ta; }
    [[nodiscard]] bool partnerShown() const { return _filter != Filter::Mine; }

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QString _dayKey;
    QDate _day;
    Filter _filter = Filter::All;
    DayViewTaskModel _undone;
    DayViewTaskModel _done;
    DayViewTaskModel _partner;
    bool _paired = false;
    bool _partnerPresent = false;
    QString _partnerName = QStringLiteral("TA");
    bool _reorderMode = false;
};

} // namespace veyra

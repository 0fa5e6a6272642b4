#pragma once

#include "data/app_store.h"
#include "plan/day_view_task_model.h"
#include "plan/plan_page_controller.h"
#include "plan/week_day_model.h"
#include "sync/sync_service.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The rules of the week view: the undated tasks of the week, and for each day of the shown week
// the own tasks (in the store's order) and the partner's (while paired), with the counts and dots
// of the week rail. Rebuilt from the store and the couple state on each of their changes.
class WeekViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // Any day of the shown week, as a date key; the week runs from its Monday.
    Q_PROPERTY(QString weekStartKey READ weekStartKey WRITE setWeekStartKey NOTIFY weekStartKeyChanged)
    // The effective filter of the plan page.
    Q_PROPERTY(veyra::PlanPageController::Filter filter READ filter WRITE setFilter NOTIFY filterChanged)

    Q_PROPERTY(veyra::DayViewTaskModel* weekUndoneTasks READ weekUndoneTasks CONSTANT)
    Q_PROPERTY(veyra::DayViewTaskModel* weekDoneTasks READ weekDoneTasks CONSTANT)
    Q_PROPERTY(veyra::WeekDayModel* days READ days CONSTANT)
    Q_PROPERTY(bool paired READ paired NOTIFY rebuilt)
    Q_PROPERTY(QString partnerName READ partnerName NOTIFY rebuilt)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY rebuilt)
    // "本周计划" is shown while own tasks are.
    Q_PROPERTY(bool weekSectionShown READ weekSectionShown NOTIFY rebuilt)
    // Some day of the week has tasks: the rail takes space.
    Q_PROPERTY(bool railShown READ railShown NOTIFY rebuilt)
    Q_PROPERTY(bool reorderEnabled READ reorderEnabled NOTIFY rebuilt)
    Q_PROPERTY(bool reorderMode READ reorderMode NOTIFY reorderModeChanged)

public:
    using Filter = PlanPageController::Filter;

    explicit WeekViewController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QString weekStartKey() const;
    void setWeekStartKey(const QString& key);
    [[nodiscard]] Filter filter() const { return _filter; }
    void setFilter(Filter filter);

    [[nodiscard]] DayViewTaskModel* weekUndoneTasks() { return &_weekUndone; }
    [[nodiscard]] DayViewTaskModel* weekDoneTasks() { return &_weekDone; }
    [[nodiscard]] WeekDayModel* days() { return &_days; }
    [[nodiscard]] bool paired() const { return _paired; }
    [[nodiscard]] QString partnerName() const { return _partnerName; }
    [[nodiscard]] QString filterLabel() const;
    [[nodiscard]] bool weekSectionShown() const { return ownShown(); }
    [[nodiscard]] bool railShown() const;
    [[nodiscard]] bool reorderEnabled() const { return weekSectionShown() && _weekUndone.count() > 1; }
    [[nodiscard]] bool reorderMode() const { return _reorderMode; }

    // A selection haptic and the other mode of the week tasks; nothing while not possible.
    Q_INVOKABLE void toggleReorderMode();
    // Among the undone week tasks.
    Q_INVOKABLE void reorderWeek(int from, int to);
    Q_INVOKABLE void moveWeek(const QString& taskId, int step);
    // The long-press pill of the undone week task at `index`, as the day view's.
    Q_INVOKABLE [[nodiscard]] QStringList weekPillActions(int index) const;
    // Among the undone own tasks of a day of the week.
    Q_INVOKABLE void reorderDay(const QString& dayKey, int from, int to);

signals:
    void storeChanged();
    void syncChanged();
    void weekStartKeyChanged();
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
    QDate _weekStart;
    Filter _filter = Filter::All;
    DayViewTaskModel _weekUndone;
    DayViewTaskModel _weekDone;
    WeekDayModel _days;
    bool _paired = false;
    QString _partnerName = QStringLiteral("TA");
    bool _reorderMode = false;
};

} // namespace veyra

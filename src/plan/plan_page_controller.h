#pragma once

#include "data/app_store.h"
#include "data/week_progress.h"
#include "plan/plan_view_choices.h"
#include "sync/sync_service.h"
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The view state of the plan tab: the shown day, whose tasks it shows, and the week's progress.
// Days move by calendar days, so a step across a change of daylight saving lands on the next
// date rather than an hour beside midnight. When the day turns, a page that showed today (or, in
// week mode, this week) follows to the new day; one on another day or week stays there.
class PlanPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The couple state; without it the account counts as unpaired.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    // A selection haptic, then the other body; the shown day stays.
    Q_PROPERTY(veyra::PlanViewMode::Value mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString dayKey READ dayKey NOTIFY dayChanged)
    Q_PROPERTY(bool showingToday READ showingToday NOTIFY dayChanged)
    // Monday of the week that holds the shown day.
    Q_PROPERTY(QString weekStartKey READ weekStartKey NOTIFY dayChanged)
    Q_PROPERTY(bool isCurrentWeek READ isCurrentWeek NOTIFY dayChanged)
    // "3月7日 星期六".
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY dayChanged)
    Q_PROPERTY(bool paired READ paired NOTIFY pairedChanged)
    // The chosen filter; honoured only while paired (see effectiveFilter).
    Q_PROPERTY(veyra::PlanFilter::Value filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(veyra::PlanFilter::Value effectiveFilter READ effectiveFilter NOTIFY filterChanged)
    // Done and total task occurrences of the current week, whatever week is shown.
    Q_PROPERTY(int weekDone READ weekDone NOTIFY weekStatChanged)
    Q_PROPERTY(int weekTotal READ weekTotal NOTIFY weekStatChanged)

public:
    explicit PlanPageController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);

    [[nodiscard]] PlanViewMode::Value mode() const { return _mode; }
    void setMode(PlanViewMode::Value mode);
    [[nodiscard]] QDate day() const { return _date; }
    [[nodiscard]] QString dayKey() const;
    [[nodiscard]] bool showingToday() const;
    [[nodiscard]] QString weekStartKey() const;
    [[nodiscard]] bool isCurrentWeek() const;
    [[nodiscard]] QString dayTitle() const;
    [[nodiscard]] bool paired() const;
    [[nodiscard]] PlanFilter::Value filter() const { return _filter; }
    // A selection haptic, then the new filter.
    void setFilter(PlanFilter::Value filter);
    [[nodiscard]] PlanFilter::Value effectiveFilter() const { return paired() ? _filter : PlanFilter::All; }
    [[nodiscard]] int weekDone() const { return _weekDone; }
    [[nodiscard]] int weekTotal() const { return _weekTotal; }

    // A sideways fling over the page ended at this speed (logical pixels per second): fast enough
    // to the left the day gives way to the week, to the right the week to the day, each with a
    // selection haptic. Any other fling changes nothing.
    Q_INVOKABLE void flingEnded(qreal velocityX);
    static constexpr qreal switchingFlingSpeed = 350;

    Q_INVOKABLE void shiftDay(int days);
    // By whole weeks of calendar days.
    Q_INVOKABLE void shiftWeek(int weeks);
    Q_INVOKABLE void showToday();
    // An invalid key changes nothing.
    Q_INVOKABLE void showDay(const QString& dayKey);
    // The date picker behind the day's title: its range and first day, as date keys.
    [[nodiscard]] Q_INVOKABLE QString datePickerFirst() const;
    [[nodiscard]] Q_INVOKABLE QString datePickerLast() const;
    [[nodiscard]] Q_INVOKABLE QString datePickerInitial() const;

signals:
    void storeChanged();
    void syncChanged();
    void modeChanged();
    void dayChanged();
    void pairedChanged();
    void filterChanged();
    void weekStatChanged();

private:
    void setDay(QDate day);
    void followDay(QDate today, QDate previous);
    void onSyncChanged();
    // Follows a change step of the store; `recount` counts every task again.
    void updateWeekStat(bool recount);

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QDate _date;
    PlanViewMode::Value _mode = PlanViewMode::Day;
    PlanFilter::Value _filter = PlanFilter::All;
    bool _paired = false;
    WeekProgress _week;
    int _weekDone = 0;
    int _weekTotal = 0;
};

} // namespace veyra

#pragma once

#include "data/app_store.h"
#include "habit_heatmap.h"
#include "habit_record_model.h"
#include "habit_stats.h"
#include "sync/sync_service.h"
#include "util/delay_timer.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace veyra {

// The rules of a habit's detail page: its statistics, the last year as a heatmap, every record,
// and the selection of one recorded day that the heatmap and the record list share, which clears
// itself a while after the last selection. Reads the user's habit from the store, or the
// partner's from the couple state; it changes nothing.
class HabitDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(QString habitId READ habitId WRITE setHabitId NOTIFY habitIdChanged)
    // The habit is one of the partner's.
    Q_PROPERTY(bool partner READ partner WRITE setPartner NOTIFY partnerChanged)

    // The name, or "TA 的习惯 · " and the name for the partner's habit.
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(QString name READ name NOTIFY rebuilt)
    Q_PROPERTY(QColor habitColor READ habitColor NOTIFY rebuilt)
    Q_PROPERTY(QString time READ time NOTIFY rebuilt)
    // Six {label, value} pairs: "总打卡", "当前连续", "最长连续", "本月打卡", "记录天数", "完成率".
    Q_PROPERTY(QVariantList statCells READ statCells NOTIFY rebuilt)
    Q_PROPERTY(veyra::HabitRecordModel* records READ records CONSTANT)
    // "全部记录（12）".
    Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY rebuilt)
    // The selected date key; empty when none.
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    // The line above the heatmap: its hint, or what the selected day holds.
    Q_PROPERTY(QString heatmapTitle READ heatmapTitle NOTIFY selectionChanged)

public:
    static constexpr std::chrono::milliseconds selectionHold{4000};

    explicit HabitDetailController(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QString habitId() const { return _habitId; }
    void setHabitId(const QString& habitId);
    [[nodiscard]] bool partner() const { return _partner; }
    void setPartner(bool partner);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString name() const { return _habit.name; }
    [[nodiscard]] QColor habitColor() const;
    [[nodiscard]] QString time() const { return _habit.time; }
    [[nodiscard]] const HabitStats& stats() const { return _stats; }
    [[nodiscard]] QVariantList statCells() const;
    [[nodiscard]] HabitRecordModel* records() { return &_records; }
    [[nodiscard]] QString historyTitle() const;
    [[nodiscard]] const HabitHeatmap& heatmap() const { return _heatmap; }
    [[nodiscard]] QString selectedKey() const { return _selected; }
    [[nodiscard]] QString heatmapTitle() const;

    // Sets the selection (empty clears it) and restarts the wait after which it clears.
    Q_INVOKABLE void select(const QString& dayKey);
    // A tap on a recorded heatmap cell: selects it, or clears the selection when it is the
    // selected one.
    Q_INVOKABLE void toggleCell(const QString& dayKey);
    // A tap on a record row: a selection haptic and the day selected. The heatmap column of its
    // week, or -1 when the day lies outside the grid (the grid then stays where it is).
    Q_INVOKABLE int pickRecord(const QString& dayKey);
    // The offset that centres the column in a view `viewWidth` wide, within the grid's range.
    Q_INVOKABLE [[nodiscard]] static double scrollOffsetFor(int column, double viewWidth);
    // The recorded day under a point of the grid, or empty.
    Q_INVOKABLE [[nodiscard]] QString recordedKeyAt(double x, double y) const;

signals:
    void storeChanged();
    void syncChanged();
    void habitIdChanged();
    void partnerChanged();
    void rebuilt();
    void selectionChanged();

private:
    void rebuild();
    [[nodiscard]] std::optional<Habit> findHabit() const;

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QString _habitId;
    bool _partner = false;
    Habit _habit; // as last read; kept on screen when the habit goes away meanwhile
    QDate _today;
    HabitStats _stats;
    HabitHeatmap _heatmap;
    HabitRecordModel _records;
    QString _selected;
    std::unique_ptr<DelayTimer> _selectionTimer;
};

} // namespace veyra

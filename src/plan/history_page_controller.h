#pragma once

#include "data/app_store.h"
#include "sync/sync_service.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// One day of the history: the tasks done on it, in the store's day order.
struct HistoryDay {
    QDate date;
    QList<PlanTask> tasks;
};

// The days of one month, newest first; `label` reads "2026年3月".
struct HistoryMonth {
    QString key; // "2026-3"
    QString label;
    QList<HistoryDay> days;
};

// The history page: what was done on each of the 90 days before today, grouped by month, and this
// week's undated tasks, done or not. Rebuilt on every change of the store; nothing is kept.
//
// A task tile is a map {entryKey, taskId, title, timeLabel, done, added}, `added` once it was
// copied to today from that entry while the page is open; a day is {key, title ("3月14日 星期六"),
// count, tasks}; a month is {label, days}.
class HistoryPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // Asked to push at once after a copy to today.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(QVariantList weekTasks READ weekTasks NOTIFY changed)
    Q_PROPERTY(QVariantList months READ months NOTIFY changed)
    // No done day and no week task.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // The entry chosen in the two panes: a date key, "week" or empty.
    Q_PROPERTY(QString selectedKey READ selectedKey WRITE setSelectedKey NOTIFY selectedKeyChanged)
    // The entry the detail pane shows (see shownKeyFor) and its {title, subtitle, tasks}.
    Q_PROPERTY(QString shownKey READ shownKey NOTIFY shownChanged)
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)

public:
    static constexpr int daysBack = 90;
    // The entry key of the week tasks.
    static inline const QString weekKey = QStringLiteral("week");

    explicit HistoryPageController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] QVariantList weekTasks() const { return _weekTasks; }
    [[nodiscard]] QVariantList months() const { return _months; }
    [[nodiscard]] bool empty() const { return _months.isEmpty() && _weekTasks.isEmpty(); }
    [[nodiscard]] QString selectedKey() const { return _selectedKey; }
    void setSelectedKey(const QString& key);
    [[nodiscard]] QString shownKey() const { return shownKeyFor(_selectedKey); }
    [[nodiscard]] QVariantMap shown() const { return entry(shownKey()); }

    // The days from yesterday back to `today` minus 90 calendar days that have a done task,
    // newest first.
    [[nodiscard]] static QList<HistoryDay> doneDays(const AppStore& store, QDate today);
    [[nodiscard]] static QList<HistoryMonth> byMonth(const QList<HistoryDay>& days);

    // The entry the detail pane shows: `selectedKey` while it names a listed day or the week
    // tasks, else the newest day, else the week tasks; empty when the page is empty.
    [[nodiscard]] QString shownKeyFor(const QString& selectedKey) const;
    // {title, subtitle, tasks} of a day's key or of "week"; empty for anything else.
    Q_INVOKABLE [[nodiscard]] QVariantMap entry(const QString& key) const;
    // A fresh undone copy of the task on today, then the toast "已添加到今天"; once per entry.
    Q_INVOKABLE void addToToday(const QString& entryKey, const QString& taskId);

signals:
    void storeChanged();
    void syncChanged();
    void changed();
    void selectedKeyChanged();
    void shownChanged();

private:
    void rebuild();
    [[nodiscard]] QVariantMap tile(const QString& entryKey, const PlanTask& task, bool done) const;

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QVariantList _weekTasks;
    QVariantList _months;
    QHash<QString, QVariantMap> _days; // by date key
    QSet<QString> _added;              // entry key "/" task id
    QString _selectedKey;
};

} // namespace veyra

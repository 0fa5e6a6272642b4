#pragma once

#include "components/keyed_row_model.h"
#include "data/app_store.h"
#include "sync/sync_service.h"

#include <QDate>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace veyra {

struct FindOldTaskRow {
    QString id; // the old task's id
    PlanTask task;
    bool added = false;

    friend bool operator==(const FindOldTaskRow&, const FindOldTaskRow&) = default;
};

// The find-old-task sheet: overdue one-off tasks that were never done, one per title, each of
// which can be copied to today. The old task itself is left as it is. Rebuilt on each change of
// the store by rows, so the sheet keeps its place; the titles added while the sheet is open are
// kept until it closes.
class FindOldTasksModel : public VEYRA_KEYED_ROW_MODEL(FindOldTaskRow) {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    // Asked to push at once after a copy, so that it reaches the partner's devices soon.
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // "taskId"
        TitleRole,
        SubtitleRole, // "3月5日 · 09:00"
        AddedRole,    // copied to today while the sheet is open
    };
    Q_ENUM(Role)

    explicit FindOldTasksModel(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);

    // Overdue undone one-off tasks of the document, the latest of each title, latest date first.
    [[nodiscard]] static QList<PlanTask> candidates(const AppData& data, QDate today);
    // The day ("3月5日") and the start time, joined by " · "; "未设日期" with neither.
    [[nodiscard]] static QString subtitle(const PlanTask& task);

    // A fresh undone copy on today with the same title, times, reminder and note.
    Q_INVOKABLE void addToToday(const QString& taskId);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void storeChanged();
    void syncChanged();
    void countChanged();

private:
    void rebuild();

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    QSet<QString> _addedTitles;
};

} // namespace veyra

#pragma once

#include "data/app_store.h"
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// What a task row does to its task, always by id through the store: tick with an undo toast,
// star, take the tick back, move to today, and archive or delete once the row's animation has
// played. While an archive or delete is under way the row is busy and ignores further acts; a
// row that goes away meanwhile still completes it.
class TaskRowActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // The day the row stands for, as a date key.
    Q_PROPERTY(QString dayKey READ dayKey WRITE setDayKey NOTIFY dayKeyChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TaskRowActions(QObject* parent = nullptr);
    ~TaskRowActions() override;

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] QString taskId() const { return _taskId; }
    // Another task also ends a pending removal of the previous one's row state.
    void setTaskId(const QString& taskId);
    [[nodiscard]] QString dayKey() const { return _dayKey; }
    void setDayKey(const QString& dayKey);
    [[nodiscard]] bool busy() const { return _pending != Removal::none; }

    // Ticks or unticks the task on the row's day. A tick shows the toast whose action takes back
    // exactly this tick and returns true: the row then celebrates. An untick gives a light haptic.
    Q_INVOKABLE bool setDone(bool done);
    // Returns whether the task is starred now: a medium haptic then, a light one otherwise.
    Q_INVOKABLE bool toggleStar();
    // The done row's "取消完成": unticks the day with a light haptic, unless busy.
    Q_INVOKABLE void undoDone();
    Q_INVOKABLE void moveToToday();

    // Begins an archive or a delete: false (and nothing) while one is under way; otherwise busy
    // and a light haptic. The row plays its animation and then calls finishRemoval().
    Q_INVOKABLE bool beginArchive();
    Q_INVOKABLE bool beginDelete();
    // Archives or deletes the task as begun, right after the current event; also when the
    // animation was cut short.
    Q_INVOKABLE void finishRemoval();

signals:
    void storeChanged();
    void taskIdChanged();
    void dayKeyChanged();
    void busyChanged();

private:
    enum class Removal { none, archive, remove, done };

    bool begin(Removal removal);
    void performLater(Removal removal) const;
    void setPending(Removal removal);

    QPointer<AppStore> _store;
    QString _taskId;
    QString _dayKey;
    Removal _pending = Removal::none;
};

} // namespace veyra

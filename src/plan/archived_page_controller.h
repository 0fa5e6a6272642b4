#pragma once

#include "data/app_store.h"
#include "plan/archive_entry_model.h"
#include "sync/sync_service.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The archive page: the archived plan tasks of the store, which can be restored or deleted for
// good, and the partner messages archived on this device, which can be taken out again. Both
// follow every change of the store and of the sync engine row by row.
//
// A task is a map {taskId, title, note, done}; a message is {messageId, sender, text, date}, every
// part as text whatever the archive entry holds.
class ArchivedPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(veyra::ArchiveEntryModel* tasks READ tasks CONSTANT)
    Q_PROPERTY(veyra::ArchiveEntryModel* messages READ messages CONSTANT)

public:
    explicit ArchivedPageController(QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return _store; }
    void setStore(AppStore* store);
    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] ArchiveEntryModel* tasks() { return &_tasks; }
    [[nodiscard]] ArchiveEntryModel* messages() { return &_messages; }

    // The archived tasks in the store's order.
    [[nodiscard]] static QList<PlanTask> archivedTasks(const AppData& data);
    // The archive entry as the page shows it.
    [[nodiscard]] static QVariantMap messageEntry(const QJsonObject& entry, QDate today);
    // "今天", "昨天" or "3月5日" for a send time in ms; empty for anything but a positive integer.
    [[nodiscard]] static QString archiveDate(const QJsonValue& createdAt, QDate today);

    Q_INVOKABLE void restore(const QString& taskId);
    Q_INVOKABLE void purge(const QString& taskId);
    // Takes the message out of the archive; a failure keeps it and says so in a toast.
    Q_INVOKABLE void unarchive(const QString& messageId);

signals:
    void storeChanged();
    void syncChanged();

private:
    void rebuildTasks();
    void rebuildMessages();
    QCoro::Task<void> takeOut(QString messageId);

    QPointer<AppStore> _store;
    QPointer<SyncService> _sync;
    ArchiveEntryModel _tasks{QStringLiteral("taskId")};
    ArchiveEntryModel _messages{QStringLiteral("messageId")};
};

} // namespace veyra

#pragma once

#include "platform/prefs_database.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace veyra {

// Commits changes to a preferences file on its own thread, so that a caller never waits for a
// large value to reach the disk. Changes are taken in call order; pending changes of one key
// collapse to the newest, and every batch goes out in one transaction, so a later change never
// loses to an earlier one. Changes submitted together always share one transaction.
class PrefsWriter {
public:
    explicit PrefsWriter(std::unique_ptr<PrefsDatabase> database);
    // Commits what is still pending, then stops.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Queues a change; the future ends when the change (or a newer one of the same key) is
    // durable, or with the error of the failed transaction.
    QFuture<PrefsWriteResult> submit(PrefsDatabase::Change change);
    // Queues changes that become durable together or not at all; one future for all of them.
    QFuture<PrefsWriteResult> submit(std::vector<PrefsDatabase::Change> changes);

    // Blocks until every queued change has been committed or has failed, or the deadline has
    // passed; false in the last case.
    bool waitForWrites(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // A commit waiting for another process's lock fails at once, and so does every later one.
    void stopWaitingForLocks() { _database->stopWaitingForLocks(); }

private:
    struct Pending {
        std::optional<PrefsStoredValue> value;
        QString copyOf;
        std::vector<QPromise<PrefsWriteResult>> waiters;
    };

    void run();
    void commit(std::map<QString, Pending>& batch);

    std::unique_ptr<PrefsDatabase> _database;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::map<QString, Pending> _pending;
    bool _committing = false;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace veyra

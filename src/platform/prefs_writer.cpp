#include "platform/prefs_writer.h"

namespace veyra {

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsDatabase> database)
    : _database(std::move(database)), _thread([this] { run(); })
{
}

PrefsWriter::~PrefsWriter()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

QFuture<PrefsWriteResult> PrefsWriter::submit(PrefsDatabase::Change change)
{
    QPromise<PrefsWriteResult> promise;
    promise.start();
    QFuture<PrefsWriteResult> future = promise.future();
    {
        std::lock_guard lock(_mutex);
        Pending& pending = _pending[change.key];
        pending.value = std::move(change.value);
        pending.waiters.push_back(std::move(promise));
    }
    _wake.notify_one();
    return future;
}

void PrefsWriter::waitForWrites()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _pending.empty() && !_committing; });
}

void PrefsWriter::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_pending.empty(); });
        if (_pending.empty())
            return;
        std::map<QString, Pending> batch = std::exchange(_pending, {});
        _committing = true;
        lock.unlock();
        commit(batch);
        lock.lock();
        _committing = false;
        _idle.notify_all();
    }
}

void PrefsWriter::commit(std::map<QString, Pending>& batch)
{
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(batch.size());
    for (auto& [key, pending] : batch)
        changes.push_back({key, std::move(pending.value)});
    const PrefsWriteResult result{_database->commit(changes) ? QString() : _database->lastError()};
    for (auto& [key, pending] : batch) {
        for (QPromise<PrefsWriteResult>& waiter : pending.waiters) {
            waiter.addResult(result);
            waiter.finish();
        }
    }
}

} // namespace veyra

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
    std::vector<PrefsDatabase::Change> changes;
    changes.push_back(std::move(change));
    return submit(std::move(changes));
}

QFuture<PrefsWriteResult> PrefsWriter::submit(std::vector<PrefsDatabase::Change> changes)
{
    QPromise<PrefsWriteResult> promise;
    promise.start();
    QFuture<PrefsWriteResult> future = promise.future();
    if (changes.empty()) {
        promise.addResult(PrefsWriteResult{});
        promise.finish();
        return future;
    }
    {
        // Under one lock, so the writer thread takes all of them into the same batch; the one
        // waiter of the group learns the outcome of that batch.
        std::lock_guard lock(_mutex);
        for (PrefsDatabase::Change& change : changes) {
            Pending& pending = _pending[change.key];
            pending.value = std::move(change.value);
            pending.copyOf = std::move(change.copyOf);
        }
        _pending[changes.back().key].waiters.push_back(std::move(promise));
    }
    _wake.notify_one();
    return future;
}

bool PrefsWriter::waitForWrites(QDeadlineTimer deadline)
{
    std::unique_lock lock(_mutex);
    const auto idle = [this] { return _pending.empty() && !_committing; };
    if (deadline.isForever()) {
        _idle.wait(lock, idle);
        return true;
    }
    return _idle.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), idle);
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
    // Copies first: a copy takes the value its source had when the copy was asked for, and the
    // store hands in a copy only once every earlier write has been committed.
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(batch.size());
    for (const bool copies : {true, false}) {
        for (auto& [key, pending] : batch) {
            if (pending.copyOf.isEmpty() != copies)
                changes.push_back({key, pending.value, pending.copyOf});
        }
    }
    const PrefsWriteResult result{_database->commit(changes) ? QString() : _database->lastError()};
    for (auto& [key, pending] : batch) {
        for (QPromise<PrefsWriteResult>& waiter : pending.waiters) {
            waiter.addResult(result);
            waiter.finish();
        }
    }
}

} // namespace veyra

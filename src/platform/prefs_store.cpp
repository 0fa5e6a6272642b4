/*
 * Keeps an in-memory copy of the preferences file and passes each change on to a writer thread.
 * Opening fills the two key sets, one for readable values and one for unreadable ones, and creates
 * the writer only when the file is ready. A write without a writer is refused before memory
 * changes. Otherwise memory is updated first and the change queued after, so a read sees a value
 * before it is durable.
 */
#include "platform/prefs_store.h"

#include "platform/platform_logging.h"
#include "platform/prefs_writer.h"
#include "util/clock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr QLatin1StringView companionSuffixes[] = {"-wal"_L1, "-shm"_L1};

// The returned future has already finished, so a refused write never makes its caller wait.
QFuture<PrefsWriteResult> failedWrite(PrefsStore::Status status)
{
    return QtFuture::makeReadyFuture(PrefsWriteResult{status == PrefsStore::Status::ReadOnly
                                                          ? u"the preferences file cannot be written"_s
                                                          : u"the preferences store is not open"_s});
}

} // namespace

PrefsStore::PrefsStore(QString path, PrefsOptions options) : _path(std::move(path)), _options(options) { open(); }

// Defined here because the header only declares PrefsWriter. Destroying the writer commits what is
// pending and joins its thread, so this can block.
PrefsStore::~PrefsStore() = default;

void PrefsStore::open()
{
    auto database = std::make_unique<PrefsDatabase>();
    switch (database->open(_path, _options.busyTimeoutMs, _values, _unreadable)) {
    case PrefsDatabase::OpenResult::Ready:
        _status = Status::Ready;
        _errorText.clear();
        // From here on the writer owns the database. In the other outcomes it is released when
        // this function returns.
        _writer = std::make_unique<PrefsWriter>(std::move(database));
        return;
    case PrefsDatabase::OpenResult::ReadOnly:
        _status = Status::ReadOnly;
        _errorText = database->lastError();
        break;
    case PrefsDatabase::OpenResult::Corrupt:
        _status = Status::Corrupt;
        _errorText = database->lastError();
        setAside();
        break;
    case PrefsDatabase::OpenResult::Failed:
        _status = Status::Unavailable;
        _errorText = database->lastError();
        break;
    }
    qCWarning(lcPlatform) << "cannot use" << _path << ":" << _errorText;
}

void PrefsStore::setAside()
{
    // For example, "p.db" at 1700000000000 ms becomes "p.db.corrupt-1700000000000".
    const QString aside = u"%1.corrupt-%2"_s.arg(_path).arg(Clock::current().nowMs());
    if (!QFile::rename(_path, aside)) {
        _status = Status::Unavailable;
        _errorText += u"; it could not be moved aside"_s;
        return;
    }
    _setAsidePath = aside;
    // The companions follow only after the main file has moved. A write-ahead log left at the old
    // place could be taken for part of a new database there.
    for (QLatin1StringView suffix : companionSuffixes) {
        if (QFileInfo::exists(_path + suffix))
            QFile::rename(_path + suffix, aside + suffix);
    }
}

bool PrefsStore::startFresh()
{
    if (isReady())
        return true;
    // A successful setAside() has freed the path, so a corrupt store gets past this check; a
    // read-only file still in place does not.
    if (QFileInfo::exists(_path)) {
        _errorText = u"%1 is still there; it is not replaced"_s.arg(_path);
        return false;
    }
    open();
    return isReady();
}

QFuture<PrefsWriteResult> PrefsStore::set(const QString& key, const PrefsValue& value)
{
    if (!_writer)
        return failedWrite(_status);
    PrefsStoredValue stored = storedForm(value);
    _values.insert(key, stored);
    // A key is in at most one of the two sets, so a new value ends its unreadable state.
    _unreadable.remove(key);
    return _writer->submit({key, std::move(stored)});
}

QFuture<PrefsWriteResult> PrefsStore::remove(const QString& key)
{
    if (!_writer)
        return failedWrite(_status);
    _values.remove(key);
    _unreadable.remove(key);
    return _writer->submit({key, std::nullopt});
}

QFuture<PrefsWriteResult> PrefsStore::setMany(const QList<std::pair<QString, PrefsValue>>& values)
{
    QList<std::pair<QString, PrefsStoredValue>> stored;
    stored.reserve(values.size());
    for (const auto& [key, value] : values)
        stored.append({key, storedForm(value)});
    return submitMany(stored);
}

QFuture<PrefsWriteResult> PrefsStore::setUtf8Texts(const QList<std::pair<QString, QByteArray>>& texts)
{
    QList<std::pair<QString, PrefsStoredValue>> stored;
    stored.reserve(texts.size());
    for (const auto& [key, utf8] : texts)
        stored.append({key, utf8});
    return submitMany(stored);
}

QFuture<PrefsWriteResult> PrefsStore::submitMany(const QList<std::pair<QString, PrefsStoredValue>>& values)
{
    if (!_writer)
        return failedWrite(_status);
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(size_t(values.size()));
    // If a key occurs twice, the later value wins here and in the writer's queue alike.
    for (const auto& [key, value] : values) {
        _values.insert(key, value);
        _unreadable.remove(key);
        changes.push_back({key, value});
    }
    return _writer->submit(std::move(changes));
}

QFuture<PrefsWriteResult> PrefsStore::copy(const QString& from, const QString& to)
{
    if (!_writer)
        return failedWrite(_status);
    if (!contains(from))
        return QtFuture::makeReadyFuture(PrefsWriteResult{});
    // The copy reads the file, so the file must hold what memory holds.
    _writer->waitForWrites();
    // An unreadable source has no value in memory, so only its mark is carried over and the
    // target's old value is dropped.
    if (const auto found = _values.constFind(from); found != _values.cend()) {
        _values.insert(to, *found);
        _unreadable.remove(to);
    } else {
        _values.remove(to);
        _unreadable.insert(to);
    }
    return _writer->submit({to, std::nullopt, from});
}

// Without a writer nothing can be pending, which counts as done.
bool PrefsStore::waitForWrites(QDeadlineTimer deadline) { return !_writer || _writer->waitForWrites(deadline); }

bool PrefsStore::finishWrites(QDeadlineTimer deadline)
{
    if (waitForWrites(deadline))
        return true;
    _writer->stopWaitingForLocks();
    return false;
}

} // namespace veyra

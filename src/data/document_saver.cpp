/*
 * Carries a save through the phases idle, encoding and writing, and through waitingToRetry after a
 * failure. In normal running, timers and future watchers move it on from the event loop; flush()
 * takes the same steps in a blocking loop. Encoding runs on a pool thread with a snapshot of its
 * own, so the phase, the request flag and the unsaved texts are not touched from there. A request
 * made during a save stays set until the next snapshot takes it.
 */
#include "data/document_saver.h"

#include "data/store_logging.h"
#include "platform/prefs_store.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QDebug>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace veyra {

DocumentSaver::DocumentSaver(PrefsStore* prefs, Keys keys, Source source, QObject* parent)
    : QObject(parent), _prefs(prefs), _keys(std::move(keys)), _source(std::move(source))
{
    _startTimer.setSingleShot(true);
    _startTimer.setInterval(0);
    connect(&_startTimer, &QTimer::timeout, this, [this] {
        if (_phase == Phase::idle && _requested)
            startEncode();
    });
    _retryTimer.setSingleShot(true);
    connect(&_retryTimer, &QTimer::timeout, this, &DocumentSaver::retry);
    _roomWatch.setInterval(roomWatchMs);
    connect(&_roomWatch, &QTimer::timeout, this, &DocumentSaver::retryWhenRoomWasMade);
    // A flush may already have taken these results.
    connect(&_encoding, &QFutureWatcherBase::finished, this, [this] {
        if (_phase == Phase::encoding)
            encoded();
    });
    connect(&_writing, &QFutureWatcherBase::finished, this, [this] {
        if (_phase == Phase::writing)
            written(_writing.result());
    });
}

DocumentSaver::~DocumentSaver()
{
    if (_flushGaveUp)
        return;
    if (!flush())
        qCWarning(lcStore) << "the document could not be saved before closing:" << _lastError;
}

void DocumentSaver::requestSave()
{
    // Read before the request is set, since isBusy() counts it.
    const bool wasBusy = isBusy();
    _requested = true;
    _flushGaveUp = false;
    if (_phase == Phase::idle && !_startTimer.isActive())
        _startTimer.start();
    if (!wasBusy)
        emit stateChanged();
}

void DocumentSaver::startEncode()
{
    _startTimer.stop();
    SaveSnapshot snapshot = _source();
    // Cleared once the snapshot is taken, which holds the changes so far; a later change sets it
    // again.
    _requested = false;
    const bool withTombstones = snapshot.tombstonesVersion != _durableTombstonesVersion;
    if (!withTombstones)
        snapshot.tombstones = {}; // no share of the live map is kept while encoding
    _phase = Phase::encoding;
    _encoding.setFuture(QtConcurrent::run([snapshot = std::move(snapshot), withTombstones] {
        Encoded result{.step = snapshot.step,
                       .document = snapshot.document.encode(),
                       .tombstonesVersion = snapshot.tombstonesVersion};
        if (withTombstones)
            result.tombstones = encodeTombstones(snapshot.tombstones);
        return result;
    }));
}

void DocumentSaver::encoded()
{
    // Replaces a failed write's texts: tombstones that are not durable yet are in every new
    // snapshot, so nothing of that write is dropped.
    _unsaved = _encoding.result();
    _encoding.setFuture(QFuture<Encoded>());
    startWrite();
}

void DocumentSaver::startWrite()
{
    QList<std::pair<QString, QByteArray>> texts{{_keys.document, _unsaved->document}};
    if (_unsaved->tombstones)
        texts.append({_keys.tombstones, *_unsaved->tombstones});
    _phase = Phase::writing;
    _writing.setFuture(_prefs->setUtf8Texts(texts));
}

void DocumentSaver::written(const PrefsWriteResult& result)
{
    // The result is the caller's own copy, so the watcher can let go of its future first.
    _writing.setFuture(QFuture<PrefsWriteResult>());
    if (!result.ok()) {
        ++_failures;
        // Asked before _lastError is set, because isFailing() looks at that text; stateChanged
        // then goes out for the first failure in a row and not for the repeats.
        const bool wasFailing = isFailing();
        _lastError = result.error;
        qCWarning(lcStore) << "saving the document failed, retrying:" << result.error;
        _phase = Phase::waitingToRetry;
        _retryTimer.start(retryDelayMs());
        _freeAtFailure = freeBytes();
        _roomWatch.start();
        if (!wasFailing)
            emit stateChanged();
        return;
    }
    _roomWatch.stop();
    _durableStep = _unsaved->step;
    if (_unsaved->tombstones)
        _durableTombstonesVersion = _unsaved->tombstonesVersion;
    _unsaved.reset();
    _failures = 0;
    _lastError.clear();
    _phase = Phase::idle;
    // Started before the signals, so that a listener already sees isBusy() true when more changes
    // wait.
    if (_requested)
        startEncode();
    emit saved(_durableStep);
    emit stateChanged();
}

void DocumentSaver::retry()
{
    // Changes made since the failure are encoded anew; otherwise the same texts go again.
    if (_requested) {
        startEncode();
        return;
    }
    startWrite();
}

int DocumentSaver::retryDelayMs() const
{
    if (_delays.ms.isEmpty())
        return 0;
    // Needs at least one failure counted. With the default delays the first failure waits 250 ms,
    // the third 4000 ms, and a seventh takes index min(7, 5) - 1 = 4, so 60000 ms.
    return _delays.ms.at(qMin<qsizetype>(_failures, _delays.ms.size()) - 1);
}

qint64 DocumentSaver::freeBytes() const
{
    const QStorageInfo disk(QFileInfo(_prefs->path()).absolutePath());
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

void DocumentSaver::retryWhenRoomWasMade()
{
    // The watch keeps ticking while a retry is encoded or written; the phase test makes those
    // ticks do nothing.
    if (_phase != Phase::waitingToRetry || !_unsaved || _freeAtFailure < 0)
        return;
    // At least the bytes the texts take.
    qint64 needed = _unsaved->document.size();
    if (_unsaved->tombstones)
        needed += _unsaved->tombstones->size();
    // Growth since the failure counts, not the free space itself, so a write that fails on a disk
    // with plenty of room is not repeated at each tick. With 10000 bytes free at the failure and
    // 50000 needed, the retry comes at 60000.
    const qint64 free = freeBytes();
    if (free < 0 || free - _freeAtFailure < needed)
        return;
    // retry() does not check the phase, so a timer left running could start a second write beside
    // this one.
    _retryTimer.stop();
    retry();
}

bool DocumentSaver::flush()
{
    const QDeadlineTimer deadline(_delays.finalFlushMs);
    const int pause = _delays.ms.isEmpty() ? 0 : _delays.ms.first();
    bool failedHere = false; // a write waiting for its back-off goes once more at once
    for (;;) {
        switch (_phase) {
        case Phase::encoding:
            _encoding.waitForFinished();
            encoded();
            break;
        case Phase::writing:
            // A write held up by another process's lock or a slow disk may outlast the bound.
            if (!_prefs->waitForWrites(deadline))
                return giveUpFlush();
            written(_writing.result());
            failedHere = _phase == Phase::waitingToRetry;
            break;
        case Phase::waitingToRetry:
            if (deadline.hasExpired())
                return giveUpFlush();
            _retryTimer.stop();
            // With the default delays, a write that failed in this flush is followed by 250 ms of
            // sleep, cut short by the deadline.
            if (failedHere)
                QThread::msleep(static_cast<unsigned long>(qMin<qint64>(pause, deadline.remainingTime())));
            retry();
            break;
        case Phase::idle:
            if (!_requested)
                return true;
            startEncode();
            break;
        }
    }
}

bool DocumentSaver::giveUpFlush()
{
    // Keeps the destructor from blocking for another flush; requestSave() takes it back.
    _flushGaveUp = true;
    // The session goes on retrying as before, should the flush have come before a quit.
    if (_phase == Phase::waitingToRetry)
        _retryTimer.start(retryDelayMs());
    return false;
}

} // namespace veyra

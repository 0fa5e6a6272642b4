#pragma once

#include "data/app_data.h"
#include "data/tombstone_map.h"
#include "platform/prefs_value.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace veyra {

class PrefsStore;

// What one save writes: the document as of a change step, and the tombstones with the version
// they have reached (written only when that version is not durable yet).
struct SaveSnapshot {
    quint64 step = 0;
    AppData document;
    TombstoneMap tombstones;
    quint64 tombstonesVersion = 0;
};

// How long to wait before writing again after a failed write; the last delay repeats for as long
// as writes fail. The final flush writes once more at once, then again after the first delay, for
// at most `finalFlushMs` in all: nobody waits through a back-off at quit.
struct SaveRetryDelays {
    QList<int> ms{250, 1000, 4000, 15000, 60000};
    int finalFlushMs = 3000;
};

// Saves the document without holding up the caller: the snapshot is encoded on a worker thread
// and written to the preferences store, document and tombstones in one transaction, so that a
// crash never leaves one of them newer than the other. At most one save runs at a time; changes
// that arrive meanwhile are taken together by the next one, which takes its snapshot only when
// it starts, once the event loop has finished the current event: the change itself stays cheap,
// and a burst of changes is saved once. A failed write is retried after a delay; nothing counts as
// saved before its write is durable.
class DocumentSaver : public QObject {
    Q_OBJECT
public:
    struct Keys {
        QString document;
        QString tombstones;
    };
    using Source = std::function<SaveSnapshot()>;

    // The preferences store must outlive the saver; `source` gives the current state.
    DocumentSaver(PrefsStore* prefs, Keys keys, Source source, QObject* parent = nullptr);
    // Flushes, so the last change is not lost at shutdown, unless a flush has given up since the
    // last change: the caller has dealt with what is unsaved.
    ~DocumentSaver() override;

    void setRetryDelays(SaveRetryDelays delays) { _delays = std::move(delays); }

    // While a failed save waits for its retry, the room on the store's disk is looked at this
    // often: room made since the failure is taken at once, not at the end of a back-off that may
    // last a minute.
    static constexpr int roomWatchMs = 1000;

    // The state changed; it is saved soon.
    void requestSave();
    // Blocks until everything requested so far is durable, retrying failed writes within the
    // final bound. False when it could not be saved in that time.
    bool flush();

    // A save is requested, running or waiting for its retry.
    [[nodiscard]] bool isBusy() const { return _requested || _phase != Phase::idle; }
    // The last write failed and has not been followed by a durable one.
    [[nodiscard]] bool isFailing() const { return !_lastError.isEmpty(); }
    [[nodiscard]] QString lastError() const { return _lastError; }
    // The last change step whose state is durable.
    [[nodiscard]] quint64 durableStep() const { return _durableStep; }

signals:
    // Everything up to change step `step` is durable.
    void saved(quint64 step);
    // isBusy() or isFailing() changed.
    void stateChanged();

private:
    enum class Phase { idle, encoding, writing, waitingToRetry };
    struct Encoded {
        quint64 step = 0;
        // UTF-8, handed to the store as they are.
        QByteArray document;
        std::optional<QByteArray> tombstones;
        quint64 tombstonesVersion = 0;
    };

    void startEncode();
    void encoded();
    void startWrite();
    void written(const PrefsWriteResult& result);
    void retry();
    [[nodiscard]] int retryDelayMs() const;
    // Ends a flush that ran out of time; false.
    bool giveUpFlush();
    // Free bytes on the store's disk; -1 when that cannot be told.
    [[nodiscard]] qint64 freeBytes() const;
    // Retries at once when the disk has room for the texts that failed to go.
    void retryWhenRoomWasMade();

    PrefsStore* _prefs;
    Keys _keys;
    Source _source;
    SaveRetryDelays _delays;
    Phase _phase = Phase::idle;
    bool _requested = false;
    std::optional<Encoded> _unsaved; // encoded and not durable yet
    quint64 _durableStep = 0;
    quint64 _durableTombstonesVersion = 0;
    int _failures = 0;
    QString _lastError;
    bool _flushGaveUp = false;
    QFutureWatcher<Encoded> _encoding;
    QFutureWatcher<PrefsWriteResult> _writing;
    QTimer _startTimer;
    QTimer _retryTimer;
    QTimer _roomWatch;
    qint64 _freeAtFailure = -1;
};

} // namespace veyra

#pragma once

#include "platform/prefs_value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>

#include <optional>
#include <vector>

struct sqlite3;

namespace veyra {

// One SQLite connection to a preferences file: it sets the file up, reads every row once and
// commits batches of changes, each batch in one transaction. Keys and values only ever travel
// as bound parameters.
class PrefsDatabase {
public:
    enum class OpenResult {
        Ready,
        ReadOnly, // the rows are read, and the file cannot be written (a read-only file or folder)
        Corrupt,
        Failed,
    };

    // A change of one key; no value removes the key. A change with `copyOf` instead gives the
    // key the committed row of that key exactly as it is stored, also a row no reader understands
    // (nothing happens when that key has no row).
    struct Change {
        QString key;
        std::optional<PrefsStoredValue> value;
        QString copyOf;
    };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Opens (or creates) the file and reads every row into rows; the keys of rows whose value
    // cannot be read as their declared kind go to unreadable. On failure, and when the file can
    // only be read, the connection is closed and lastError() says why.
    OpenResult open(const QString& path, int busyTimeoutMs, QHash<QString, PrefsStoredValue>& rows,
                    QSet<QString>& unreadable);

    // Writes all changes atomically; false (and lastError()) when nothing of them was written.
    bool commit(const std::vector<Change>& changes);

    [[nodiscard]] QString lastError() const { return _lastError; }

    // From any thread: a write waiting for another process's lock gives up at once, and so does
    // every later one, so that the connection can close without sitting out the busy timeout.
    void stopWaitingForLocks() { _stopWaiting = true; }

private:
    // Reads the rows of a file that cannot be written, without changing anything beside it.
    bool readWithoutWriting(const QString& path, QHash<QString, PrefsStoredValue>& rows, QSet<QString>& unreadable);
    bool exec(const char* sql);
    bool fail(const char* what);
    bool readAll(QHash<QString, PrefsStoredValue>& rows, QSet<QString>& unreadable);
    bool write(const Change& change);
    bool copy(const Change& change);
    void close();

    static int waitForLock(void* database, int attempt);

    sqlite3* _db = nullptr;
    int _busyTimeoutMs = 0;
    std::atomic<bool> _stopWaiting = false;
    int _lastCode = 0;
    QString _lastError;
};

} // namespace veyra

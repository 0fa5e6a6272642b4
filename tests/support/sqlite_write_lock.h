#pragma once

#include <QString>

#include <sqlite3.h>

namespace veyra::test {

// Holds the write lock of an SQLite file through a connection of its own, as another process
// in the middle of a long write would; writers of the file fail once their busy wait is over.
class SqliteWriteLock {
public:
    explicit SqliteWriteLock(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &_db);
        _held = sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~SqliteWriteLock()
    {
        release();
        sqlite3_close(_db);
    }
    SqliteWriteLock(const SqliteWriteLock&) = delete;
    SqliteWriteLock& operator=(const SqliteWriteLock&) = delete;

    [[nodiscard]] bool held() const { return _held; }

    void release()
    {
        if (_held)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        _held = false;
    }

private:
    sqlite3* _db = nullptr;
    bool _held = false;
};

} // namespace veyra::test

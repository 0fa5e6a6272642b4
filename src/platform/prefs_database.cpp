/*
 * Stores typed preferences in one SQLite table. open() configures the file, loads its rows into
 * the caller's map and falls back to a read-only load where writing is refused; commit() then
 * applies a batch of changes in one transaction. SQLite errors pass through fail(), which notes
 * code and message at once, because the next call on the connection can replace them. An open that
 * ends in anything but Ready leaves no connection, so a later commit() is refused.
 */
#include "platform/prefs_database.h"
#include "platform/platform_logging.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

// Large values (the user document) span many pages; 64 KiB pages halve their write time. The
// size only takes effect on a new file, before it switches to WAL.
constexpr const char* setupSql[] = {
    "PRAGMA page_size = 65536",
    "PRAGMA journal_mode = WAL",
    // A commit is durable when it returns, also across a power cut.
    "PRAGMA synchronous = FULL",
    // Checkpoint after about 8 MiB of log and shrink the log back afterwards, so that a large
    // value saved on every change does not leave a log of many times its size.
    "PRAGMA wal_autocheckpoint = 128",
    "PRAGMA journal_size_limit = 16777216",
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
};

// Written by the value's index in PrefsStoredValue and read back by a cast to PrefsType, so the
// order must match both. The names are stored in the file: renaming one makes existing rows of
// that type unreadable.
constexpr const char* typeNames[] = {"text", "flag", "integer", "number", "textlist"};

std::optional<PrefsType> typeNamed(const char* name)
{
    for (size_t i = 0; i < std::size(typeNames); ++i) {
        if (qstrcmp(name, typeNames[i]) == 0)
            return static_cast<PrefsType>(i);
    }
    return std::nullopt;
}

QString columnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length, since fetching may convert the value to UTF-8 and the
    // byte count must describe the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// A text column's bytes as they are stored.
QByteArray columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QByteArray(text, sqlite3_column_bytes(statement, column));
}

// Puts the value of a row into rows, when its stored form matches its declared type.
bool takeValue(sqlite3_stmt* statement, PrefsType type, const QString& key, QHash<QString, PrefsStoredValue>& rows)
{
    // Asked before the value is fetched, because a conversion during the fetch would leave the
    // reported type meaningless.
    const int stored = sqlite3_column_type(statement, 2);
    switch (type) {
    case PrefsType::Text:
        if (stored != SQLITE_TEXT)
            return false;
        rows.insert(key, columnBytes(statement, 2));
        return true;
    case PrefsType::Flag:
        if (stored != SQLITE_INTEGER)
            return false;
        rows.insert(key, sqlite3_column_int64(statement, 2) != 0);
        return true;
    case PrefsType::Integer:
        if (stored != SQLITE_INTEGER)
            return false;
        rows.insert(key, qint64(sqlite3_column_int64(statement, 2)));
        return true;
    case PrefsType::Number:
        // The value column is declared without a type, so SQLite keeps a bound double as a float:
        // 2.0 does not come back as an integer.
        if (stored != SQLITE_FLOAT)
            return false;
        rows.insert(key, sqlite3_column_double(statement, 2));
        return true;
    case PrefsType::TextList: {
        // Broken JSON gives a null document and an object gives one that is no array; both make
        // the row unreadable.
        const QJsonDocument json
            = stored == SQLITE_TEXT ? QJsonDocument::fromJson(columnText(statement, 2).toUtf8()) : QJsonDocument();
        if (!json.isArray())
            return false;
        QStringList list;
        for (const QJsonValue& item : json.array())
            list.append(item.toString());
        rows.insert(key, list);
        return true;
    }
    }
    return false;
}

// Closes a prepared statement when it goes out of scope.
class Statement {
public:
    // After a failed prepare the statement stays null, which sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) { _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool prepared() const { return _code == SQLITE_OK; }
    [[nodiscard]] sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _code;
};

bool isCorruption(int code)
{
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file that exists and cannot be opened for writing: a read-only file or folder.
bool isWriteRefused(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

} // namespace

PrefsDatabase::~PrefsDatabase() { close(); }

void PrefsDatabase::close()
{
    // Closing a null handle does nothing, so close() may run any number of times.
    sqlite3_close_v2(_db);
    _db = nullptr;
}

bool PrefsDatabase::fail(const char* what)
{
    // SQLite leaves the handle null only when it could not allocate one, hence the out-of-memory
    // code. The result is false in each case, so that callers can write "|| fail(...)".
    _lastCode = _db ? sqlite3_extended_errcode(_db) : SQLITE_NOMEM;
    _lastError
        = u"%1: %2"_s.arg(QLatin1StringView(what), _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : u"out of memory"_s);
    return false;
}

int PrefsDatabase::waitForLock(void* database, int attempt)
{
    // Short naps, so that a stop is noticed within one of them.
    constexpr int napMs = 10;
    const auto* self = static_cast<const PrefsDatabase*>(database);
    // Attempts count from 0. With a timeout of 50 ms, attempts 0 to 4 nap and attempt 5 gives up,
    // as 5 * 10 >= 50. Returning 0 makes the blocked statement fail as busy.
    if (self->_stopWaiting || qint64(attempt) * napMs >= self->_busyTimeoutMs)
        return 0;
    sqlite3_sleep(napMs);
    return 1;
}

bool PrefsDatabase::exec(const char* sql)
{
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(sql);
}

PrefsDatabase::OpenResult PrefsDatabase::open(const QString& path, int busyTimeoutMs,
                                              QHash<QString, PrefsStoredValue>& rows, QSet<QString>& unreadable)
{
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // A failed open can still yield a handle; it carries the error for fail() and is released by
    // close() further down.
    bool ready = sqlite3_open_v2(path.toUtf8().constData(), &_db, flags, nullptr) == SQLITE_OK || fail("open");
    if (ready) {
        sqlite3_extended_result_codes(_db, 1);
        _busyTimeoutMs = busyTimeoutMs;
        // Installed before the setup statements, since switching the journal mode or creating the
        // table can already meet another process's lock.
        sqlite3_busy_handler(_db, &PrefsDatabase::waitForLock, this);
        for (const char* sql : setupSql) {
            ready = exec(sql);
            if (!ready)
                break;
        }
    }
    rows.clear();
    unreadable.clear();
    if (ready && readAll(rows, unreadable)) {
        // SQLite opens a write-protected file for reading only, and says so only here.
        if (sqlite3_db_readonly(_db, "main") != 1)
            return OpenResult::Ready;
        _lastError = u"the file cannot be written"_s;
        close();
        return OpenResult::ReadOnly;
    }
    // A read that broke off may have left some rows behind, so they are dropped. close() leaves
    // _lastCode and _lastError alone, and the cause is judged from them.
    close();
    rows.clear();
    unreadable.clear();
    if (isCorruption(_lastCode))
        return OpenResult::Corrupt;
    // The second attempt can overwrite the message through readAll(), while the caller needs to
    // hear why the normal open failed.
    const QString error = _lastError;
    // SQLITE_CANTOPEN also comes from a missing folder, where there is no file to read; the
    // existence test sorts that out.
    if (isWriteRefused(_lastCode) && QFileInfo::exists(path) && readWithoutWriting(path, rows, unreadable)) {
        _lastError = error;
        return OpenResult::ReadOnly;
    }
    _lastError = error;
    return OpenResult::Failed;
}

bool PrefsDatabase::readWithoutWriting(const QString& path, QHash<QString, PrefsStoredValue>& rows,
                                       QSet<QString>& unreadable)
{
    // Read-only access to a WAL file needs its companion files; where they cannot be made, the
    // file alone is read as it is (the log's last commits then stay unseen).
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // The order matters: mode=ro still honours locks and sees the log, while immutable=1 ignores
    // both and is only the last resort.
    for (const QString& options : {u"?mode=ro"_s, u"?immutable=1"_s}) {
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
        const bool opened = sqlite3_open_v2((uri + options).toUtf8().constData(), &_db, flags, nullptr) == SQLITE_OK;
        const bool read = opened && readAll(rows, unreadable);
        close();
        if (read)
            return true;
        rows.clear();
        unreadable.clear();
    }
    return false;
}

bool PrefsDatabase::readAll(QHash<QString, PrefsStoredValue>& rows, QSet<QString>& unreadable)
{
    Statement select(_db, "SELECT key, type, value FROM prefs");
    if (!select.prepared())
        return fail("read");
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        const QString key = columnText(select.get(), 0);
        const auto* typeName = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        // A missing or unknown type name marks just this row as unreadable, so one odd row does
        // not cost the caller the others.
        const std::optional<PrefsType> type = typeName ? typeNamed(typeName) : std::nullopt;
        if (!type || !takeValue(select.get(), *type, key, rows)) {
            qCWarning(lcPlatform) << "the value of" << key << "cannot be read";
            unreadable.insert(key);
        }
    }
    // The loop also ends on an error, such as a damaged page; only SQLITE_DONE proves that the
    // last row was reached.
    return step == SQLITE_DONE || fail("read");
}

bool PrefsDatabase::copy(const Change& change)
{
    // The row is copied inside SQLite, so its type and value are not interpreted here. The source
    // is read within the batch's transaction and shows changes made earlier in the batch. Without
    // a source row nothing is inserted and the step still ends in SQLITE_DONE.
    Statement copy(_db, "INSERT INTO prefs (key, type, value) SELECT ?1, type, value FROM prefs WHERE key = ?2 "
                        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    // SQLITE_STATIC makes SQLite use these bytes in place, so both arrays must live until the step
    // has run.
    const QByteArray key = change.key.toUtf8();
    const QByteArray from = change.copyOf.toUtf8();
    return (copy.prepared()
            && sqlite3_bind_text(copy.get(), 1, key.constData(), int(key.size()), SQLITE_STATIC) == SQLITE_OK
            && sqlite3_bind_text(copy.get(), 2, from.constData(), int(from.size()), SQLITE_STATIC) == SQLITE_OK
            && sqlite3_step(copy.get()) == SQLITE_DONE)
           || fail("copy");
}

bool PrefsDatabase::write(const Change& change)
{
    if (!change.copyOf.isEmpty())
        return copy(change);
    // Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
    if (!change.value) {
        Statement remove(_db, "DELETE FROM prefs WHERE key = ?1");
        const QByteArray key = change.key.toUtf8();
        return (remove.prepared()
                && sqlite3_bind_text(remove.get(), 1, key.constData(), int(key.size()), SQLITE_STATIC) == SQLITE_OK
                && sqlite3_step(remove.get()) == SQLITE_DONE)
               || fail("remove");
    }

    Statement upsert(_db, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    if (!upsert.prepared())
        return fail("write");
    sqlite3_stmt* s = upsert.get();
    const QByteArray key = change.key.toUtf8();
    const PrefsStoredValue& value = *change.value;
    // Declared outside the switch because the list's JSON is bound without a copy and must last
    // until the step at the end.
    QByteArray list;
    int bound = sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    if (bound == SQLITE_OK)
        bound = sqlite3_bind_text(s, 2, typeNames[value.index()], -1, SQLITE_STATIC);
    if (bound == SQLITE_OK) {
        switch (typeOf(value)) {
        case PrefsType::Text: {
            const QByteArray& text = std::get<QByteArray>(value);
            // The 64-bit variant takes the length without narrowing it to int, as the key's
            // binding does.
            bound
                = sqlite3_bind_text64(s, 3, text.constData(), sqlite3_uint64(text.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        case PrefsType::Flag: bound = sqlite3_bind_int64(s, 3, std::get<bool>(value) ? 1 : 0); break;
        case PrefsType::Integer: bound = sqlite3_bind_int64(s, 3, std::get<qint64>(value)); break;
        case PrefsType::Number: bound = sqlite3_bind_double(s, 3, std::get<double>(value)); break;
        case PrefsType::TextList:
            list = QJsonDocument(QJsonArray::fromStringList(std::get<QStringList>(value)))
                       .toJson(QJsonDocument::Compact);
            bound
                = sqlite3_bind_text64(s, 3, list.constData(), sqlite3_uint64(list.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
    }
    return (bound == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE) || fail("write");
}

bool PrefsDatabase::commit(const std::vector<Change>& changes)
{
    if (!_db) {
        _lastError = u"the preferences file is not open"_s;
        return false;
    }
    // IMMEDIATE takes the write lock up front, so waiting for another process happens before the
    // first change. If it fails, no transaction has begun and none needs rolling back.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    for (const Change& change : changes) {
        if (!write(change)) {
            // SQLite may already have rolled back by itself, for instance on a full disk; ROLLBACK
            // then fails and would replace the message that explains the loss.
            const QString error = _lastError;
            exec("ROLLBACK");
            _lastError = error;
            return false;
        }
    }
    if (exec("COMMIT"))
        return true;
    // A COMMIT refused as busy leaves the transaction open, and the next BEGIN would then fail;
    // the rollback ends it.
    const QString error = _lastError;
    exec("ROLLBACK");
    _lastError = error;
    return false;
}

} // namespace veyra

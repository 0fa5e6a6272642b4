/*
 * Exercises the preferences store against real SQLite files in a temporary folder. The usual path
 * is to write through one store, let its inner block end so that it is destroyed, and then read
 * through a second store opened on the same file, which can only know what reached the disk.
 * Writes hand back futures, so a test waits on the future, or on the store, wherever the outcome
 * of a write matters. Where the store's own view is not enough, tests go round it with raw SQLite
 * calls or raw file bytes, to plant rows and damage or to check exactly what was stored.
 */
#include "platform/prefs_store.h"
#include "support/sqlite_write_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <optional>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own fixture object and so its own folder. Stores opened within one test share
// one file, and nothing carries over to the next test.
class PrefsStoreTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath(u"prefs.sqlite"_s); }

    // A file that cannot be opened reads as empty bytes. These never equal the damaged contents
    // they are compared with, so a missing file fails the comparison.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // ReadWrite creates a missing file but does not truncate an existing one, so bytes can be
    // patched into the middle of a real store. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes, qint64 at = 0)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(at);
        file.write(bytes);
    }

    // Deleted with the fixture, which is after the stores local to a test body have been
    // destroyed.
    QTemporaryDir _dir;
};

// One value of each kind, written with its own setter and read back with its own getter.
struct TypedValue {
    // Also serves as the key of the row, so two entries must not share a name.
    const char* name;
    PrefsValue value;
};

// The values sit where a careless conversion shows. -9'007'199'254'740'993 is -(2^53 + 1), which a
// double cannot hold: a detour through one would return a number ending in 992. The text with a
// NUL has three characters and would shrink to "a" as a C string. The empty text and the empty
// list must come back as present values, not as absent ones.
const TypedValue typedValues[] = {
    {"text", u"你好, \"world\"; it's\n"_s},
    {"text with a NUL", QString(u"a\0b"_s)},
    {"empty text", QString()},
    {"flag true", true},
    {"flag false", false},
    {"integer", qint64(-9'007'199'254'740'993)},
    {"integer max", std::numeric_limits<qint64>::max()},
    {"number", 0.35},
    {"number negative", -1e300},
    {"text list", QStringList{u"a"_s, u""_s, u"日记"_s}},
    {"empty text list", QStringList()},
};

// The value under key read with the getter of kind, as a PrefsValue; nothing when absent; the
// text "wrong type" when the getter reports a type error.
std::optional<PrefsValue> load(const PrefsStore& prefs, const QString& key, PrefsType kind)
{
    // Generic because the getters return different read types. The type error is asked for first
    // so that it stays distinct from an absent key, which becomes nullopt.
    const auto unwrap = [](const auto& read) -> std::optional<PrefsValue> {
        if (read.isWrongType())
            return PrefsValue(u"wrong type"_s);
        return read.hasValue() ? std::optional<PrefsValue>(read.value()) : std::nullopt;
    };
    switch (kind) {
    case PrefsType::Text: return unwrap(prefs.text(key));
    case PrefsType::Flag: return unwrap(prefs.flag(key));
    case PrefsType::Integer: return unwrap(prefs.integer(key));
    case PrefsType::Number: return unwrap(prefs.number(key));
    case PrefsType::TextList: return unwrap(prefs.textList(key));
    }
    // Reached only when kind holds none of the five values handled above.
    return std::nullopt;
}

constexpr PrefsType allTypes[]
    = {PrefsType::Text, PrefsType::Flag, PrefsType::Integer, PrefsType::Number, PrefsType::TextList};

} // namespace

TEST_F(PrefsStoreTest, EveryKindOfValueKeepsItsKindAcrossReopening)
{
    {
        PrefsStore prefs(path());
        ASSERT_TRUE(prefs.isReady()) << prefs.errorText().toStdString();
        for (const TypedValue& c : typedValues) {
            prefs.set(QString::fromLatin1(c.name), c.value);
            // Nothing waits before this read: a value must be readable as soon as set returns,
            // whether or not it is on disk yet.
            EXPECT_EQ(load(prefs, QString::fromLatin1(c.name), typeOf(c.value)), c.value) << c.name << " before saving";
        }
    }
    // No test code waited for the writes, so this also checks that destroying the first store
    // completes them.
    PrefsStore reopened(path());
    ASSERT_TRUE(reopened.isReady());
    for (const TypedValue& c : typedValues) {
        const QString key = QString::fromLatin1(c.name);
        // Eleven values read as five kinds make 55 reads, and for each value exactly one kind may
        // succeed. The integer read as a Number, for instance, has to be a type error and not a
        // converted value.
        for (PrefsType kind : allTypes) {
            const std::optional<PrefsValue> expected = kind == typeOf(c.value) ? c.value : PrefsValue(u"wrong type"_s);
            EXPECT_EQ(load(reopened, key, kind), expected) << c.name << " read as kind " << int(kind);
        }
    }
    EXPECT_EQ(load(reopened, u"never set"_s, PrefsType::Flag), std::nullopt);
    EXPECT_TRUE(reopened.flag(u"never set"_s).isAbsent());
}

TEST_F(PrefsStoreTest, OverwritesChangeTheKindAndRemovalsLast)
{
    {
        PrefsStore prefs(path());
        prefs.setInteger(u"k"_s, 3);
        prefs.setText(u"gone"_s, u"x"_s);
        // Makes both rows durable first, so the calls below have to replace and delete stored rows
        // and not merely change writes still waiting.
        prefs.waitForWrites();
        prefs.setNumber(u"k"_s, 2.5);
        prefs.remove(u"gone"_s);
        EXPECT_FALSE(prefs.contains(u"gone"_s));
        EXPECT_TRUE(prefs.integer(u"k"_s).isWrongType());
    }
    PrefsStore reopened(path());
    // Had the row kept its integer kind, this read would yield the fallback 0 and the comparison
    // with 2.5 would fail.
    EXPECT_EQ(reopened.number(u"k"_s).valueOr(0), 2.5);
    EXPECT_TRUE(reopened.text(u"gone"_s).isAbsent());
}

TEST_F(PrefsStoreTest, TheLastOfManyQuickWritesWinsAndEveryWriteCompletes)
{
    std::vector<QFuture<PrefsWriteResult>> writes;
    {
        PrefsStore prefs(path());
        // Queues 400 writes for two keys without waiting. The last pass leaves a text of 200 * 100
        // = 20'000 characters and the number 200.
        for (int i = 1; i <= 200; ++i) {
            writes.push_back(prefs.setText(u"doc"_s, QString(i * 100, u'x')));
            writes.push_back(prefs.setInteger(u"n"_s, i));
        }
        prefs.waitForWrites();
        for (const QFuture<PrefsWriteResult>& write : writes) {
            // Checked before result(), which blocks on an unfinished future: a write that was
            // overtaken and never completed would hang the test instead of failing it.
            ASSERT_TRUE(write.isFinished());
            EXPECT_TRUE(write.result().ok());
        }
    }
    PrefsStore reopened(path());
    EXPECT_EQ(reopened.text(u"doc"_s).value().size(), 20'000);
    EXPECT_EQ(reopened.integer(u"n"_s).value(), 200);
}

TEST_F(PrefsStoreTest, KeysAndValuesNeverChangeTheStatement)
{
    // Pasted into a quoted SQL string, the first characters would close the string and the rest
    // would drop the table. It is used both as key and as value, and the second row shows that the
    // table survived.
    const QString hostile = u"k'); DROP TABLE prefs; --"_s;
    {
        PrefsStore prefs(path());
        prefs.setText(hostile, hostile);
        prefs.setText(u"other"_s, u"kept"_s);
    }
    PrefsStore reopened(path());
    EXPECT_EQ(reopened.text(hostile).value(), hostile);
    EXPECT_EQ(reopened.text(u"other"_s).value(), u"kept"_s);
}

TEST_F(PrefsStoreTest, AnotherConnectionSeesCommittedValuesWhenItOpens)
{
    PrefsStore ui(path());
    // Opened before anything is written, so this store starts from an empty file and keeps that
    // view even after the other one commits.
    PrefsStore background(path());
    ui.setInteger(u"lm2_main_beat"_s, 42);
    ui.waitForWrites();
    EXPECT_TRUE(background.integer(u"lm2_main_beat"_s).isAbsent()) << "no live sync between processes";
    background.setFlag(u"from background"_s, true);
    background.waitForWrites();
    PrefsStore later(path());
    // The background store never saw this row, yet its own commit must not have undone it.
    EXPECT_EQ(later.integer(u"lm2_main_beat"_s).value(), 42);
    EXPECT_TRUE(later.flag(u"from background"_s).value());
}

TEST_F(PrefsStoreTest, AWriteBlockedByAnotherWriterFailsWithAnErrorAndLaterWritesSucceed)
{
    // The short timeout makes the blocked write give up after about 20 ms. The lock is taken only
    // once the store is open, so that the write is what meets it.
    PrefsStore prefs(path(), {.busyTimeoutMs = 20});
    test::SqliteWriteLock lock(path());
    ASSERT_TRUE(lock.held());
    QFuture<PrefsWriteResult> blocked = prefs.setFlag(u"f"_s, true);
    blocked.waitForFinished();
    EXPECT_FALSE(blocked.result().ok());
    EXPECT_FALSE(blocked.result().error.isEmpty());

    lock.release();
    // Uses the same key as the failed write, to show that one failure neither blocks the key nor
    // stops the writes after it.
    QFuture<PrefsWriteResult> later = prefs.setFlag(u"f"_s, false);
    later.waitForFinished();
    EXPECT_TRUE(later.result().ok()) << later.result().error.toStdString();
}

// Quitting while another process holds the lock: past the deadline the waiting write gives up,
// and the store closes without sitting out a busy timeout that here would last ten minutes.
TEST_F(PrefsStoreTest, FinishingWritesPastTheDeadlineStopsWaitingForALock)
{
    // Held in an optional so that the store can be destroyed in the middle of the test, while the
    // lock is still held.
    std::optional<PrefsStore> prefs(std::in_place, path(), PrefsOptions{.busyTimeoutMs = 600'000});
    ASSERT_TRUE(prefs->setFlag(u"before"_s, true).isValid());
    // This value has to be durable before the lock is taken; at the end it tells a saved write
    // from the abandoned ones.
    ASSERT_TRUE(prefs->waitForWrites());
    test::SqliteWriteLock lock(path());
    ASSERT_TRUE(lock.held());
    QFuture<PrefsWriteResult> blocked = prefs->setFlag(u"f"_s, true);

    // False says that not everything was written by the 50 ms deadline.
    EXPECT_FALSE(prefs->finishWrites(QDeadlineTimer(50)));
    blocked.waitForFinished();
    EXPECT_FALSE(blocked.result().ok());
    QFuture<PrefsWriteResult> later = prefs->setFlag(u"g"_s, true);
    // If the passed deadline counted only for writes already queued, this wait could last the full
    // ten minutes.
    later.waitForFinished();
    EXPECT_FALSE(later.result().ok()) << "a later write gives up too";
    // Destruction happens under the lock on purpose: closing must not wait for it either.
    prefs.reset();

    lock.release();
    PrefsStore reopened(path());
    EXPECT_TRUE(reopened.flag(u"before"_s).hasValue());
    EXPECT_FALSE(reopened.flag(u"f"_s).hasValue());
    // With no deadline, this call would only return if there is really nothing left to wait for.
    EXPECT_TRUE(reopened.finishWrites(QDeadlineTimer(QDeadlineTimer::Forever))) << "nothing is pending";
}

TEST_F(PrefsStoreTest, AnUnreadableFileIsMovedAsideKeptWholeAndReplacedOnlyOnRequest)
{
    struct Case {
        const char* name;
        bool fromRealStore; // damage a real store file instead of writing one from nothing
        QByteArray bytes;
        qint64 at;
    };
    // The first case fails as a database from its first byte. The second overwrites bytes 65'536
    // to 131'071 and leaves the start of the file, with SQLite's header, intact, so the damage
    // lies behind a valid beginning.
    const Case cases[] = {
        {"not a database", false, QByteArray(4096, 'z'), 0},
        // The second page holds the table: its rows can no longer be read.
        {"damaged table page", true, QByteArray(65536, '\xff'), 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ends with a fresh store at this path, which must not become the base of
        // this one.
        QFile::remove(path());
        if (c.fromRealStore) {
            PrefsStore prefs(path());
            // 200'000 characters make the file longer than 131'072 bytes, so the patch lands
            // inside it and does not just extend it.
            prefs.setText(u"doc"_s, QString(200'000, u'd'));
        }
        writeFile(path(), c.bytes, c.at);
        // Taken before the store touches the file, as the reference for the copy it sets aside.
        const QByteArray damaged = readFile(path());

        PrefsStore prefs(path());
        EXPECT_EQ(prefs.status(), PrefsStore::Status::Corrupt);
        EXPECT_FALSE(prefs.errorText().isEmpty());
        ASSERT_FALSE(prefs.setAsidePath().isEmpty());
        EXPECT_EQ(readFile(prefs.setAsidePath()), damaged);
        EXPECT_FALSE(QFile::exists(path()));
        // Until a fresh file is asked for, a write fails and, as the next line checks, leaves no
        // value in memory either.
        EXPECT_FALSE(prefs.setText(u"k"_s, u"v"_s).result().ok());
        EXPECT_TRUE(prefs.text(u"k"_s).isAbsent());

        ASSERT_TRUE(prefs.startFresh());
        EXPECT_TRUE(prefs.setText(u"k"_s, u"v"_s).result().ok());
        // Writing to the new file must leave the copy set aside byte for byte as it was.
        EXPECT_EQ(readFile(prefs.setAsidePath()), damaged);
        QFile::remove(prefs.setAsidePath());
    }
}

TEST_F(PrefsStoreTest, AFileThatCannotBeOpenedIsReportedAndNeverReplaced)
{
    // A folder at the store's path cannot be opened as a file. That says nothing about damaged
    // contents, so the status is Unavailable, nothing is set aside and startFresh refuses.
    ASSERT_TRUE(QDir(_dir.path()).mkdir(u"prefs.sqlite"_s));
    PrefsStore prefs(path());
    EXPECT_EQ(prefs.status(), PrefsStore::Status::Unavailable);
    EXPECT_FALSE(prefs.errorText().isEmpty());
    EXPECT_TRUE(prefs.setAsidePath().isEmpty());
    EXPECT_FALSE(prefs.startFresh());
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // Here the parent of the store's path is a regular file, so no store can exist or be created
    // below it.
    writeFile(_dir.filePath(u"plain"_s), "x");
    PrefsStore inAFile(_dir.filePath(u"plain/prefs.sqlite"_s));
    EXPECT_EQ(inAFile.status(), PrefsStore::Status::Unavailable);
    EXPECT_FALSE(inAFile.setFlag(u"f"_s, true).result().ok());
}

TEST_F(PrefsStoreTest, ValuesWrittenTogetherAreDurableTogetherOrNotAtAll)
{
    const QList<std::pair<QString, PrefsValue>> pair{{u"doc"_s, u"v2"_s}, {u"tombs"_s, u"{}"_s}};
    {
        PrefsStore prefs(path(), {.busyTimeoutMs = 20});
        test::SqliteWriteLock lock(path());
        ASSERT_TRUE(lock.held());
        QFuture<PrefsWriteResult> blocked = prefs.setMany(pair);
        blocked.waitForFinished();
        EXPECT_FALSE(blocked.result().ok());
    }
    {
        // Read through a new store, so the answer comes from the file and not from values the
        // first store may hold in memory.
        PrefsStore reopened(path());
        EXPECT_TRUE(reopened.text(u"doc"_s).isAbsent());
        EXPECT_TRUE(reopened.text(u"tombs"_s).isAbsent());
        // The same pair goes through once the lock is gone, so the failure above was due to the
        // lock and not to the values.
        QFuture<PrefsWriteResult> written = reopened.setMany(pair);
        written.waitForFinished();
        EXPECT_TRUE(written.result().ok()) << written.result().error.toStdString();
    }
    PrefsStore reopened(path());
    EXPECT_EQ(reopened.text(u"doc"_s).value(), u"v2"_s);
    EXPECT_EQ(reopened.text(u"tombs"_s).value(), u"{}"_s);
}

// A text given as UTF-8 is the same value as the text itself: the file holds the same bytes, in
// memory and after reopening either getter reads it, and a row the store did not write (as an
// earlier version of it did, with SQL of its own) reads the same way.
TEST_F(PrefsStoreTest, TextsGivenAsUtf8AreStoredAndReadAsTheSameTexts)
{
    const QString texts[] = {
        u"{\"tasks\":[]}"_s,
        u"买菜 🥕 \x01\n"_s,
        QString(u"a\0b"_s),
        QString(),
    };
    // Reads one row past the store and joins its declared type, SQLite's storage class and its raw
    // bytes with slashes, as in "text/text/2". A value stored as a blob would show as
    // "text/blob/...". A missing row gives empty bytes.
    const auto rawRow = [this](const QString& key) {
        sqlite3* db = nullptr;
        sqlite3_open(path().toUtf8().constData(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, typeof(value), value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        const QByteArray utf8Key = key.toUtf8();
        sqlite3_bind_text(statement, 1, utf8Key.constData(), int(utf8Key.size()), SQLITE_TRANSIENT);
        QByteArray row;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The first two columns are plain C strings. The value is taken with its byte count,
            // since "a", NUL, "b" would otherwise end after one byte.
            row = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + '/'
                  + reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)) + '/'
                  + QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 2)),
                               sqlite3_column_bytes(statement, 2));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return row;
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        {
            PrefsStore prefs(path());
            prefs.setText(u"as text"_s, text);
            QFuture<PrefsWriteResult> written
                = prefs.setUtf8Texts({{u"as utf8"_s, text.toUtf8()}, {u"second"_s, QByteArrayLiteral("2")}});
            // Each text is read with the getter of the other form, before the write is waited for.
            EXPECT_EQ(prefs.text(u"as utf8"_s).value(), text);
            EXPECT_EQ(prefs.utf8Text(u"as text"_s).value(), text.toUtf8());
            written.waitForFinished();
            EXPECT_TRUE(written.result().ok()) << written.result().error.toStdString();
        }
        const QByteArray expectedRow = "text/text/" + text.toUtf8();
        EXPECT_EQ(rawRow(u"as text"_s), expectedRow);
        EXPECT_EQ(rawRow(u"as utf8"_s), expectedRow);
        EXPECT_EQ(rawRow(u"second"_s), "text/text/2");

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        // The key is inserted once per text into the same file, so later passes replace the row of
        // the pass before.
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('written by SQL', 'text', ?1)",
                           -1, &insert, nullptr);
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(insert, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);

        // Opened only after the foreign row is in the file, because a store does not notice rows
        // that others add later.
        PrefsStore reopened(path());
        for (const QString& key : {u"as text"_s, u"as utf8"_s, u"written by SQL"_s}) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(reopened.text(key).value(), text);
            EXPECT_EQ(reopened.utf8Text(key).value(), text.toUtf8());
        }
        EXPECT_TRUE(reopened.utf8Text(u"never set"_s).isAbsent());
    }
    PrefsStore prefs(path());
    prefs.setInteger(u"number"_s, 3);
    EXPECT_TRUE(prefs.utf8Text(u"number"_s).isWrongType());
}

// A row that no reader understands is still there: typed reads report a type error, and a copy
// keeps it exactly as stored.
TEST_F(PrefsStoreTest, UnreadableRowsArePresentAndCopiedAsTheyAre)
{
    {
        // Creates the table as well, which the raw INSERT below needs.
        PrefsStore prefs(path());
        prefs.setTextList(u"list"_s, {u"a"_s});
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        // The first row claims to be text but holds a blob; the second has a type name that no
        // getter knows.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO prefs (key, type, value) VALUES ('blob', 'text', x'00ff10'),"
                               " ('odd', 'mystery', 'x')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    struct Case {
        const char* key;
        bool readableAsList;
    };
    const Case cases[] = {{"list", true}, {"blob", false}, {"odd", false}};
    {
        PrefsStore prefs(path());
        for (const Case& c : cases) {
            const QString key = QString::fromLatin1(c.key);
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(prefs.contains(key));
            // Holds for all three rows for different reasons: another kind, a wrong storage class
            // and an unknown type.
            EXPECT_TRUE(prefs.text(key).isWrongType());
            EXPECT_EQ(prefs.textList(key).hasValue(), c.readableAsList);
            QFuture<PrefsWriteResult> copied = prefs.copy(key, key + u":copy"_s);
            copied.waitForFinished();
            EXPECT_TRUE(copied.result().ok()) << copied.result().error.toStdString();
            EXPECT_TRUE(prefs.text(key + u":copy"_s).isWrongType());
        }
        // Copying an absent key succeeds and creates nothing.
        EXPECT_TRUE(prefs.copy(u"never set"_s, u"elsewhere"_s).result().ok());
        EXPECT_FALSE(prefs.contains(u"elsewhere"_s));
    }
    PrefsStore reopened(path());
    EXPECT_EQ(reopened.textList(u"list:copy"_s).value(), QStringList{u"a"_s});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Pairs each row with its copy, as 'list' with 'list:copy', and counts the pairs equal in type
    // and value. SQLite never treats a text and a blob as equal, so a copy that changed the
    // storage class would bring the count below 3.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT count(*) FROM prefs p JOIN prefs c ON c.key = p.key || ':copy' "
                                 "WHERE c.type = p.type AND c.value = p.value",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 3);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

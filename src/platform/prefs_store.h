#pragma once

#include "platform/prefs_value.h"

#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <type_traits>
#include <utility>

namespace veyra {

class PrefsWriter;

struct PrefsOptions {
    // How long a write waits for another process that holds the file's write lock.
    int busyTimeoutMs = 5000;
};

// The preferences store: typed values under text keys in one SQLite file (one table, WAL).
// Every key is read into memory when the store opens; reads are served from memory at once,
// writes update memory at once and reach the file on a writer thread, in call order. Several
// processes may open the same file; each sees the others' committed values when it opens.
// One store is used from one thread (its writer thread is internal).
//
// A file that is not a readable database is never replaced: it is moved aside next to its
// place, the store reports it, and it starts an empty file only when the caller asks.
class PrefsStore {
public:
    enum class Status {
        Ready,
        ReadOnly,    // the values are read; the file cannot be written, so every write fails
        Corrupt,     // the file was not a readable database and now lies at setAsidePath()
        Unavailable, // the file could not be opened (a folder that cannot be written, a lock, …)
    };

    explicit PrefsStore(QString path, PrefsOptions options = {});
    // Commits pending writes before it returns.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    [[nodiscard]] Status status() const { return _status; }
    // Ready for reads and writes.
    [[nodiscard]] bool isReady() const { return _status == Status::Ready; }
    // What went wrong on opening, for the application to show; empty when ready.
    [[nodiscard]] QString errorText() const { return _errorText; }
    // Where an unreadable file was moved; empty when nothing was moved.
    [[nodiscard]] QString setAsidePath() const { return _setAsidePath; }
    [[nodiscard]] QString path() const { return _path; }

    // After a failed open, creates an empty file in the store's place, unless a file is still
    // there (an unavailable file is never replaced). Returns whether the store is now ready.
    bool startFresh();

    // Typed reads: absent, the value, or a type error when the key holds another kind of value
    // or a value that cannot be read at all.
    [[nodiscard]] PrefsRead<QString> text(const QString& key) const { return read<QString>(key); }
    [[nodiscard]] PrefsRead<bool> flag(const QString& key) const { return read<bool>(key); }
    [[nodiscard]] PrefsRead<qint64> integer(const QString& key) const { return read<qint64>(key); }
    [[nodiscard]] PrefsRead<double> number(const QString& key) const { return read<double>(key); }
    [[nodiscard]] PrefsRead<QStringList> textList(const QString& key) const { return read<QStringList>(key); }
    // A text as the UTF-8 bytes it is stored as, shared rather than converted: for a large text.
    [[nodiscard]] PrefsRead<QByteArray> utf8Text(const QString& key) const { return read<QByteArray>(key); }
    [[nodiscard]] bool contains(const QString& key) const { return _values.contains(key) || _unreadable.contains(key); }

    // Writes: the new value is read back at once; the future ends when it is durable (or with
    // the error). Callers that do not need to know may drop the future. A store that is not
    // ready keeps nothing and reports an error.
    QFuture<PrefsWriteResult> setText(const QString& key, const QString& value) { return set(key, value); }
    QFuture<PrefsWriteResult> setFlag(const QString& key, bool value) { return set(key, value); }
    QFuture<PrefsWriteResult> setInteger(const QString& key, qint64 value) { return set(key, value); }
    QFuture<PrefsWriteResult> setNumber(const QString& key, double value) { return set(key, value); }
    QFuture<PrefsWriteResult> setTextList(const QString& key, const QStringList& value) { return set(key, value); }
    // A value of any kind, which it keeps.
    QFuture<PrefsWriteResult> set(const QString& key, const PrefsValue& value);
    QFuture<PrefsWriteResult> remove(const QString& key);
    // Values that become durable together: after a crash either all of them are new or none.
    QFuture<PrefsWriteResult> setMany(const QList<std::pair<QString, PrefsValue>>& values);
    // Texts given as their UTF-8 bytes (which must be valid UTF-8), kept and written as they are,
    // durable together like setMany(): a large text encoded already needs no other copy.
    QFuture<PrefsWriteResult> setUtf8Texts(const QList<std::pair<QString, QByteArray>>& texts);
    // Gives `to` the stored value of `from` exactly as it is, also one that cannot be read;
    // nothing changes when `from` is absent. Waits for the earlier writes first.
    QFuture<PrefsWriteResult> copy(const QString& from, const QString& to);

    // Blocks until every write so far is durable or has failed, or the deadline has passed (false
    // then); for shutdown and tests.
    bool waitForWrites(QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // For quitting: waits for the writes so far until the deadline. Past it, a write held up by
    // another process's lock gives up, and so does every later one, so that closing the store
    // takes no longer than that. False when not everything was written.
    bool finishWrites(QDeadlineTimer deadline);

private:
    template <typename T>
    [[nodiscard]] PrefsRead<T> read(const QString& key) const
    {
        const auto found = _values.constFind(key);
        if (found == _values.cend())
            return _unreadable.contains(key) ? PrefsRead<T>::wrongType() : PrefsRead<T>::absent();
        if constexpr (std::is_same_v<T, QString>) {
            const QByteArray* utf8 = std::get_if<QByteArray>(&*found);
            return utf8 ? PrefsRead<T>::of(QString::fromUtf8(*utf8)) : PrefsRead<T>::wrongType();
        } else {
            const T* value = std::get_if<T>(&*found);
            return value ? PrefsRead<T>::of(*value) : PrefsRead<T>::wrongType();
        }
    }

    void open();
    void setAside();
    QFuture<PrefsWriteResult> submitMany(const QList<std::pair<QString, PrefsStoredValue>>& values);

    QString _path;
    PrefsOptions _options;
    Status _status = Status::Unavailable;
    QString _errorText;
    QString _setAsidePath;
    QHash<QString, PrefsStoredValue> _values;
    QSet<QString> _unreadable; // keys present in the file whose value no reader understands
    std::unique_ptr<PrefsWriter> _writer;
};

} // namespace veyra

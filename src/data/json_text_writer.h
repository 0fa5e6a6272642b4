#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstring>

namespace veyra {

// Streams compact JSON text into one buffer, byte for byte as QJsonDocument's compact form
// writes the same values: integers in decimal, texts as UTF-8 with QJsonDocument's escapes. The
// caller writes object members in QJsonObject's key order (see the record writers).
class JsonTextWriter {
public:
    explicit JsonTextWriter(qsizetype expectedSize = 4096);

    void startObject() { open('{'); }
    void endObject() { close('}'); }
    void startArray() { open('['); }
    void endArray() { close(']'); }

    // A member name of plain ASCII that needs no escape: the record field names.
    void key(QLatin1StringView name);
    // Any member name, escaped like a text.
    void key(const QString& name);

    void value(const QString& text);
    // A text of plain ASCII that needs no escape: the stored names of enumerations.
    void value(QLatin1StringView text);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    void value(bool flag);
    void null();
    void value(const QStringList& texts);

    // One record field: its plain ASCII name, then its value.
    template <typename Value>
    void member(QLatin1StringView name, const Value& fieldValue)
    {
        key(name);
        value(fieldValue);
    }

    // One member holding an array of records, each written by its own writeJson.
    template <typename Records>
    void recordsMember(QLatin1StringView name, const Records& records)
    {
        key(name);
        startArray();
        for (const auto& record : records)
            record.writeJson(*this);
        endArray();
    }

    // The text written so far; the writer is empty afterwards.
    [[nodiscard]] QByteArray take();

private:
    void open(char bracket);
    void close(char bracket);
    void separate();
    void escaped(const QString& text);
    char* reserve(qsizetype bytes);
    void raw(const char* bytes, qsizetype count)
    {
        std::memcpy(reserve(count), bytes, std::size_t(count));
        _size += count;
    }

    QByteArray _buffer;
    qsizetype _size = 0;
    bool _needsComma = false; // a value was written in the open container
};

// How many bytes of text a record takes, learnt from the last text written, so that the next
// writer of about as many records asks for one buffer of about the size it needs. A generous
// guess is no good for a large document: a buffer over glibc's mmap threshold is mapped afresh
// at each request and faults in page by page, while one the heap can hold is reused.
class TextSizeEstimate {
public:
    explicit TextSizeEstimate(double firstGuessPerRecord) : _bytesPerRecord(firstGuessPerRecord) {}

    [[nodiscard]] qsizetype bytesFor(qsizetype records) const;
    void learn(qsizetype records, qsizetype bytes);

private:
    std::atomic<double> _bytesPerRecord;
};

} // namespace veyra

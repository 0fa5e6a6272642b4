#include "data/json_text_writer.h"

#include "util/huge_pages.h"

#include <algorithm>
#include <charconv>

namespace veyra {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Writes \u followed by four lower-case hexadecimal digits, as QJsonDocument does.
char* unicodeEscape(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigits[(unit >> 12) & 0xf];
    *out++ = hexDigits[(unit >> 8) & 0xf];
    *out++ = hexDigits[(unit >> 4) & 0xf];
    *out++ = hexDigits[unit & 0xf];
    return out;
}

} // namespace

// Exactly the size asked for: QByteArray::resize would round a growing buffer up to a power of
// two, which for a large document is a request glibc always maps afresh.
JsonTextWriter::JsonTextWriter(qsizetype expectedSize)
    : _buffer(std::max<qsizetype>(expectedSize, 64), Qt::Uninitialized)
{
    adviseHugePages(_buffer);
}

char* JsonTextWriter::reserve(qsizetype bytes)
{
    // Half again rather than twice: an estimate that fell a little short should not double a
    // large buffer.
    if (_size + bytes > _buffer.size()) {
        const qsizetype grown = std::max(_buffer.size() + _buffer.size() / 2, _size + bytes);
        _buffer.reserve(grown);
        _buffer.resize(grown);
        adviseHugePages(_buffer);
    }
    return _buffer.data() + _size;
}

void JsonTextWriter::separate()
{
    if (_needsComma)
        raw(",", 1);
}

void JsonTextWriter::open(char bracket)
{
    separate();
    raw(&bracket, 1);
    _needsComma = false;
}

void JsonTextWriter::close(char bracket)
{
    raw(&bracket, 1);
    _needsComma = true;
}

void JsonTextWriter::key(QLatin1StringView name)
{
    separate();
    char* out = reserve(name.size() + 3);
    *out++ = '"';
    std::memcpy(out, name.data(), std::size_t(name.size()));
    out += name.size();
    *out++ = '"';
    *out = ':';
    _size += name.size() + 3;
    _needsComma = false;
}

void JsonTextWriter::key(const QString& name)
{
    separate();
    escaped(name);
    raw(":", 1);
    _needsComma = false;
}

void JsonTextWriter::value(const QString& text)
{
    separate();
    escaped(text);
    _needsComma = true;
}

void JsonTextWriter::value(QLatin1StringView text)
{
    separate();
    char* out = reserve(text.size() + 2);
    *out++ = '"';
    std::memcpy(out, text.data(), std::size_t(text.size()));
    out[text.size()] = '"';
    _size += text.size() + 2;
    _needsComma = true;
}

void JsonTextWriter::value(qint64 number)
{
    separate();
    char* out = reserve(20);
    _size += std::to_chars(out, out + 20, number).ptr - out;
    _needsComma = true;
}

void JsonTextWriter::value(bool flag)
{
    separate();
    if (flag)
        raw("true", 4);
    else
        raw("false", 5);
    _needsComma = true;
}

void JsonTextWriter::null()
{
    separate();
    raw("null", 4);
    _needsComma = true;
}

void JsonTextWriter::value(const QStringList& texts)
{
    startArray();
    for (const QString& text : texts)
        value(text);
    endArray();
}

// UTF-16 to UTF-8 with QJsonDocument's escapes: the quote, the backslash and the control
// characters; a lone surrogate, which UTF-8 cannot hold, as its \u escape.
void JsonTextWriter::escaped(const QString& text)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = in + text.size();
    char* const start = reserve(text.size() * 6 + 2);
    char* out = start;
    *out++ = '"';
    while (in != end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                *out++ = char(unit);
                continue;
            }
            *out++ = '\\';
            switch (unit) {
            case u'"': *out++ = '"'; break;
            case u'\\': *out++ = '\\'; break;
            case u'\b': *out++ = 'b'; break;
            case u'\f': *out++ = 'f'; break;
            case u'\n': *out++ = 'n'; break;
            case u'\r': *out++ = 'r'; break;
            case u'\t': *out++ = 't'; break;
            default: out = unicodeEscape(out - 1, unit);
            }
        } else if (unit < 0x800) {
            *out++ = char(0xc0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xd800 || unit > 0xdfff) {
            *out++ = char(0xe0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3f));
            *out++ = char(0x80 | (unit & 0x3f));
        } else if (unit < 0xdc00 && in != end && *in >= 0xdc00 && *in <= 0xdfff) {
            const char32_t point = 0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(*in++) - 0xdc00);
            *out++ = char(0xf0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3f));
            *out++ = char(0x80 | ((point >> 6) & 0x3f));
            *out++ = char(0x80 | (point & 0x3f));
        } else {
            out = unicodeEscape(out, unit);
        }
    }
    *out++ = '"';
    _size += out - start;
}

qsizetype TextSizeEstimate::bytesFor(qsizetype records) const
{
    const double bytes = _bytesPerRecord.load(std::memory_order_relaxed) * double(records);
    // A little room for longer texts, but no more: glibc maps a request afresh once it is as large
    // as the largest mapped buffer freed before it, so a learnt size is held to closely.
    return qsizetype(bytes + bytes / 128) + 4096;
}

void TextSizeEstimate::learn(qsizetype records, qsizetype bytes)
{
    // A few records say little about many, and their buffer is small whatever the guess.
    if (records >= 1024)
        _bytesPerRecord.store(double(bytes) / double(records), std::memory_order_relaxed);
}

QByteArray JsonTextWriter::take()
{
    _buffer.resize(_size);
    _size = 0;
    _needsComma = false;
    return std::exchange(_buffer, QByteArray());
}

} // namespace veyra

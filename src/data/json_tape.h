#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace simdjson::dom {
class document;
}

namespace veyra {

class JsonTape;
class TapeArray;
class TapeObject;

// One parsed JSON value of a tape; a missing member is a value of its own (isUndefined). The
// accessors mirror QJsonValue's so that the record readers run on either.
class TapeValue {
public:
    TapeValue() = default;
    TapeValue(const JsonTape* tape, std::uint32_t index) : _tape(tape), _index(index) {}

    [[nodiscard]] bool isUndefined() const { return _tape == nullptr; }
    [[nodiscard]] bool isNull() const;
    [[nodiscard]] bool isBool() const;
    [[nodiscard]] bool isDouble() const; // any number, as in QJsonValue
    [[nodiscard]] bool isString() const;
    [[nodiscard]] bool isArray() const;
    [[nodiscard]] bool isObject() const;

    [[nodiscard]] bool toBool() const;
    [[nodiscard]] QString toString() const;
    // A string's UTF-8 bytes where the tape holds them, for texts too large to copy; empty
    // unless the value is a string. Valid as long as the tape.
    [[nodiscard]] QByteArrayView toUtf8View() const;
    // Numbers too small to hold give 0; for those too large, see JsonTape::parse.
    [[nodiscard]] double toDouble() const;
    // Numbers written without fraction or exponent that fit in 64 bits, exactly.
    [[nodiscard]] std::optional<qint64> toExactInteger() const;
    // Empty unless the value is of that kind, as QJsonValue's conversions.
    [[nodiscard]] TapeObject toObject() const;
    [[nodiscard]] TapeArray toArray() const;
    // The value as QJsonDocument reads the same text: integers that fit in 64 bits stay exact.
    [[nodiscard]] QJsonValue toJsonValue() const;

private:
    friend class TapeArray;
    friend class TapeObject;
    const JsonTape* _tape = nullptr;
    std::uint32_t _index = 0;
};

// The elements of an array, in order.
class TapeArray {
public:
    class Iterator {
    public:
        Iterator(const JsonTape* tape, std::uint32_t index) : _tape(tape), _index(index) {}
        [[nodiscard]] TapeValue operator*() const { return {_tape, _index}; }
        Iterator& operator++();
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const JsonTape* _tape;
        std::uint32_t _index;
    };

    TapeArray() = default;
    TapeArray(const JsonTape* tape, std::uint32_t index) : _tape(tape), _index(index) {}

    [[nodiscard]] qsizetype size() const;
    [[nodiscard]] Iterator begin() const;
    [[nodiscard]] Iterator end() const;

private:
    const JsonTape* _tape = nullptr;
    std::uint32_t _index = 0;
};

// The members of an object as QJsonObject has them: one member per key, the last one written
// winning, iterated in key order (UTF-16 code units, as QString compares).
class TapeObject {
public:
    class Iterator {
    public:
        Iterator(const TapeObject* object, std::uint32_t position) : _object(object), _position(position) {}
        [[nodiscard]] QString key() const;
        [[nodiscard]] TapeValue value() const;
        Iterator& operator++();
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const TapeObject* _object;
        std::uint32_t _position;
    };

    TapeObject() = default;
    TapeObject(const JsonTape* tape, std::uint32_t index);

    [[nodiscard]] qsizetype size() const { return qsizetype(_keyCount); }
    [[nodiscard]] TapeValue value(QLatin1StringView key) const;
    [[nodiscard]] Iterator begin() const { return {this, firstPosition()}; }
    [[nodiscard]] Iterator end() const { return {this, endPosition()}; }

private:
    // A position is a key's index on the tape, or for objects written out of key order an index
    // into their sorted keys.
    [[nodiscard]] std::uint32_t keyAt(std::uint32_t position) const
    {
        return _sortedKeys ? (*_sortedKeys)[position] : position;
    }
    [[nodiscard]] std::uint32_t after(std::uint32_t position) const;
    [[nodiscard]] std::uint32_t firstPosition() const { return _sortedKeys ? 0 : _first; }
    [[nodiscard]] std::uint32_t endPosition() const { return _sortedKeys ? _keyCount : _end; }

    const JsonTape* _tape = nullptr;
    // Only for objects not written in key order: the key of each member kept, in key order.
    std::shared_ptr<const std::vector<std::uint32_t>> _sortedKeys;
    std::uint32_t _first = 0; // the first key on the tape
    std::uint32_t _end = 0;   // the object's closing entry
    std::uint32_t _keyCount = 0;
    mutable std::uint32_t _hint = 0; // where the next look-up starts: readers ask in key order
};

// A JSON text parsed into one flat tape of 64-bit entries (simdjson's document layout), for
// reading records straight from it. Strings are unescaped into a buffer of their own.
class JsonTape {
public:
    // Nothing when the text is not one well-formed JSON value of valid UTF-8 (an optional byte
    // order mark and surrounding white space allowed), or when a string escapes a lone surrogate,
    // which UTF-8 cannot hold: QJsonDocument keeps it in the text, so callers read such texts
    // with it. Numbers too large for a double are read as 1e308 of their sign, and integers
    // beyond 64 bits as the double they round to.
    //
    // Texts parsed again and again (each sync cycle's reply and the snapshots in it) ask for
    // spare buffers: the tape of a large text is then written into the buffers of an earlier
    // one, whose pages are in place, and its own are kept for the next; the parser's index of the
    // text's structure is kept likewise. A fresh text leaves nothing behind but its tape.
    enum class Buffers { fresh, spare };
    [[nodiscard]] static std::optional<JsonTape> parse(const QByteArray& text, Buffers buffers = Buffers::fresh);
    // The parser reads whole blocks, past the end of the text: a text with this much room behind
    // it in its own buffer (QByteArray::capacity) is read in place, any other from a copy.
    static constexpr qsizetype readAheadBytes = 64;
    // The text with every number the parser cannot hold written so that it can: those too large
    // for a double as 1e308 of their sign, integers beyond 64 bits as the double they round to
    // (padded with spaces to the same length); the text itself when it has none.
    [[nodiscard]] static QByteArray withNumbersInRange(const QByteArray& text);

    [[nodiscard]] TapeValue root() const { return {this, 1}; } // behind the tape's opening entry

private:
    friend class TapeValue;
    friend class TapeArray;
    friend class TapeObject;

    // The parsed document, handed back to the spare buffers when it came from them.
    struct Release {
        bool spare = false;
        void operator()(simdjson::dom::document* document) const;
    };
    using Document = std::unique_ptr<simdjson::dom::document, Release>;

    explicit JsonTape(Document document);

    static constexpr std::uint64_t stringOffsetMask = (std::uint64_t(1) << 56) - 1;

    // A container's entry holds the index behind its closing entry in its low 32 bits and its
    // element count, saturated, in the next 24; a string's holds the offset of its length and
    // bytes in the string buffer; a number's value is the entry after it.
    [[nodiscard]] char typeAt(std::uint32_t index) const { return char(_words[index] >> 56); }
    [[nodiscard]] bool isNumberAt(std::uint32_t index) const
    {
        const char type = typeAt(index);
        return type == 'l' || type == 'u' || type == 'd';
    }
    // The entry behind a value and everything inside it.
    [[nodiscard]] std::uint32_t after(std::uint32_t index) const
    {
        const char type = typeAt(index);
        if (type == '{' || type == '[')
            return std::uint32_t(_words[index]);
        return isNumberAt(index) ? index + 2 : index + 1;
    }
    [[nodiscard]] std::uint32_t countOf(std::uint32_t container) const;
    [[nodiscard]] std::string_view stringAt(std::uint32_t index) const
    {
        const std::uint8_t* const at = _strings + (_words[index] & stringOffsetMask);
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {reinterpret_cast<const char*>(at + sizeof length), length};
    }
    [[nodiscard]] static std::optional<JsonTape> parseAsIs(const QByteArray& text, Buffers buffers,
                                                           bool& numberTrouble);
    [[nodiscard]] bool inKeyOrder(std::uint32_t object) const;
    [[nodiscard]] std::vector<std::uint32_t> sortedKeys(std::uint32_t object) const;

    Document _document;
    const std::uint64_t* _words; // the document's tape and string buffer
    const std::uint8_t* _strings;
};

// Asked for every member read: inline.
inline bool TapeValue::isNull() const { return _tape && _tape->typeAt(_index) == 'n'; }
inline bool TapeValue::isBool() const
{
    return _tape && (_tape->typeAt(_index) == 't' || _tape->typeAt(_index) == 'f');
}
inline bool TapeValue::isDouble() const { return _tape && _tape->isNumberAt(_index); }
inline bool TapeValue::isString() const { return _tape && _tape->typeAt(_index) == '"'; }
inline bool TapeValue::isArray() const { return _tape && _tape->typeAt(_index) == '['; }
inline bool TapeValue::isObject() const { return _tape && _tape->typeAt(_index) == '{'; }
inline bool TapeValue::toBool() const { return _tape && _tape->typeAt(_index) == 't'; }

inline TapeArray::Iterator& TapeArray::Iterator::operator++()
{
    _index = _tape->after(_index);
    return *this;
}

inline std::uint32_t TapeObject::after(std::uint32_t position) const
{
    return _sortedKeys ? position + 1 : _tape->after(position + 1);
}

} // namespace veyra

#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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
    [[nodiscard]] bool isDouble() const;  // any number, as in QJsonValue
    [[nodiscard]] bool isString() const;
    [[nodiscard]] bool isArray() const;
    [[nodiscard]] bool isObject() const;

    [[nodiscard]] bool toBool() const;
    [[nodiscard]] QString toString() const;
    // A string's UTF-8 bytes where the tape holds them, for texts too large to copy; empty
    // unless the value is a string. Valid as long as the tape.
    [[nodiscard]] QByteArrayView toUtf8View() const;
    // Numbers beyond the range of a double give ±infinity, those too small to hold give 0.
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
        Iterator(const TapeObject* object, qsizetype position) : _object(object), _position(position) {}
        [[nodiscard]] QString key() const;
        [[nodiscard]] TapeValue value() const;
        Iterator& operator++()
        {
            ++_position;
            return *this;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const TapeObject* _object;
        qsizetype _position;
    };

    TapeObject() = default;
    TapeObject(const JsonTape* tape, std::uint32_t index);

    [[nodiscard]] qsizetype size() const { return qsizetype(_keyCount); }
    [[nodiscard]] TapeValue value(QLatin1StringView key) const;
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, size()}; }

private:
    [[nodiscard]] std::uint32_t keyNodeAt(qsizetype position) const;

    const JsonTape* _tape = nullptr;
    const std::uint32_t* _keys = nullptr;  // key node indices in iteration order
    std::uint32_t _keyCount = 0;
    mutable std::uint32_t _hint = 0;       // where the next look-up starts: readers ask in key order
};

// A JSON text parsed into one flat array of nodes, for reading records straight from it. Strings
// are unescaped in a private copy of the text and numbers are kept as their text, so a number
// beyond any machine range is read by the tolerant rules instead of failing the whole text.
class JsonTape {
public:
    enum class Kind : std::uint8_t { null, boolFalse, boolTrue, number, string, key, array, object };

    // Nothing when the text is not one well-formed JSON value of valid UTF-8 (an optional byte
    // order mark and surrounding white space allowed), or when a string escapes a lone surrogate,
    // which UTF-8 cannot hold: QJsonDocument keeps it in the text, so callers read such texts
    // with it. Numbers too large for a double are read as the largest one of their sign.
    [[nodiscard]] static std::optional<JsonTape> parse(const QByteArray& text);
    // The text with every number too large for a double replaced by the largest one of its sign
    // (padded with spaces to the same length); the text itself when it has none.
    [[nodiscard]] static QByteArray withNumbersInRange(const QByteArray& text);

    [[nodiscard]] TapeValue root() const { return {this, 0}; }

    JsonTape(JsonTape&&) noexcept = default;
    JsonTape& operator=(JsonTape&&) noexcept = default;
    JsonTape(const JsonTape&) = delete;
    JsonTape& operator=(const JsonTape&) = delete;

private:
    friend class TapeValue;
    friend class TapeArray;
    friend class TapeObject;
    friend class TapeBuilder;

    // Small, as a large document has millions of them.
    struct Node {
        std::uint32_t start = 0;   // strings, keys and numbers: offset of the text in _text;
                                   // objects: their first entry in _memberKeys
        std::uint32_t length = 0;  // text length; for containers their element or member count
        std::uint32_t next = 0;    // the node after this one and everything inside it
        Kind kind = Kind::null;
    };

    [[nodiscard]] const char* textOf(const Node& node) const { return _text.constData() + node.start; }

    // The nodes in blocks of a fixed size rather than one array: a large document needs tens of
    // megabytes of them, which as one allocation would be mapped afresh, page by page, at every
    // parse instead of reusing memory the allocator already holds.
    class Nodes {
    public:
        [[nodiscard]] std::size_t size() const { return _size; }
        [[nodiscard]] const Node& operator[](std::size_t index) const { return _blocks[index >> blockBits][index & blockMask]; }
        [[nodiscard]] Node& operator[](std::size_t index) { return _blocks[index >> blockBits][index & blockMask]; }
        void push_back(const Node& node)
        {
            if ((_size & blockMask) == 0) {
                _blocks.emplace_back();
                _blocks.back().reserve(blockMask + 1);
            }
            _blocks.back().push_back(node);
            ++_size;
        }

    private:
        static constexpr std::size_t blockBits = 15;  // 512 KiB per block
        static constexpr std::size_t blockMask = (std::size_t(1) << blockBits) - 1;
        std::vector<std::vector<Node>> _blocks;
        std::size_t _size = 0;
    };

    JsonTape() = default;
    // One attempt; `error` is the parser's error code, 0 on success.
    [[nodiscard]] static std::optional<JsonTape> parseAsIs(const QByteArray& text, int& error);

    QByteArray _text;
    Nodes _nodes;
    std::vector<std::uint32_t> _memberKeys;  // per object, the key node of each member it keeps
};

} // namespace veyra

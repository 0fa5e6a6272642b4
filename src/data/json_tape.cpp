#include "data/json_tape.h"

#include <QJsonArray>
#include <QJsonObject>

// Strings are scanned sixteen bytes at a time where the processor has the instructions.
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace veyra {

namespace {

// Key order of QJsonObject: UTF-16 code units. Bytes order UTF-8 as code points, which agree with
// code units wherever the first difference is in ASCII, or one key starts the other.
int compareKeys(std::string_view a, std::string_view b)
{
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (inA == a.end() || inB == b.end()
        || (static_cast<unsigned char>(*inA) < 0x80 && static_cast<unsigned char>(*inB) < 0x80))
        return a.compare(b);
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
        .compare(QString::fromUtf8(b.data(), qsizetype(b.size())));
}

// The power of ten of a JSON number's first significant digit (2 for 250, -1 for 0.5, 400 for
// 1e400); nothing for zero.
std::optional<qint64> leadingPower(std::string_view number)
{
    std::size_t i = number.starts_with('-') ? 1 : 0;
    std::optional<std::size_t> firstNonZero;  // index of the first significant integer digit
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        if (!firstNonZero && number[i] != '0')
            firstNonZero = i;
    }
    std::optional<qint64> firstSignificant;  // its power before the exponent
    if (firstNonZero)
        firstSignificant = qint64(i - *firstNonZero) - 1;
    if (i < number.size() && number[i] == '.') {
        for (qint64 power = -1; ++i < number.size() && number[i] >= '0' && number[i] <= '9'; --power) {
            if (!firstSignificant && number[i] != '0')
                firstSignificant = power;
        }
    }
    if (!firstSignificant)
        return std::nullopt;
    qint64 exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (number[i] - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
    }
    return *firstSignificant + exponent;
}

// Whether unescaped text holds a UTF-16 surrogate, which the parser writes as the three bytes
// ED A0..BF xx when an escape names a lone low one (it refuses a lone high one itself). Valid
// UTF-8 input never holds those bytes: the parser validates it.
bool holdsSurrogate(const char* text, std::uint32_t length)
{
    const char* const end = text + length;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, 0xED, std::size_t(end - at)))); ++at) {
        if (at + 1 < end && static_cast<unsigned char>(at[1]) >= 0xA0)
            return true;
    }
    return false;
}

// Whether the text may escape a UTF-16 surrogate ("\ud800" to "\udfff"): only then can a string
// unescaped from it hold one.
bool escapesSurrogate(QByteArrayView text)
{
    for (qsizetype at = text.indexOf('\\'); at >= 0 && at + 2 < text.size(); at = text.indexOf('\\', at + 2)) {
        if (text[at + 1] == 'u' && (text[at + 2] == 'd' || text[at + 2] == 'D'))
            return true;
    }
    return false;
}

// Numbers from this power of ten on do not fit a double (or come too close for the parser).
constexpr qint64 tooLargePower = 308;

} // namespace

// Fills a tape from the parser's events.
class TapeBuilder {
public:
    // `checkSurrogates`: the text escapes surrogates, so that strings are looked through for them.
    TapeBuilder(JsonTape& tape, bool checkSurrogates) : _tape(tape), _checkSurrogates(checkSurrogates) {}

    bool Null() { return scalar(JsonTape::Kind::null); }
    bool Bool(bool value) { return scalar(value ? JsonTape::Kind::boolTrue : JsonTape::Kind::boolFalse); }
    // Numbers arrive as text (RawNumber); these are never called with that flag.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return scalar(JsonTape::Kind::number, text, length); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return !(_checkSurrogates && holdsSurrogate(text, length)) && scalar(JsonTape::Kind::string, text, length);
    }

    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (_checkSurrogates && holdsSurrogate(text, length))
            return false;
        _pendingKeys.push_back(std::uint32_t(_tape._nodes.size()));
        return scalar(JsonTape::Kind::key, text, length);
    }

    bool StartObject()
    {
        _openKeys.push_back(_pendingKeys.size());
        return open(JsonTape::Kind::object);
    }

    bool EndObject(rapidjson::SizeType)
    {
        const std::size_t first = _openKeys.back();
        _openKeys.pop_back();
        JsonTape::Node& node = _tape._nodes[_open.back()];
        node.start = std::uint32_t(_tape._memberKeys.size());
        keepMembers(first);
        node.length = std::uint32_t(_tape._memberKeys.size()) - node.start;
        _pendingKeys.resize(first);
        return close();
    }

    bool StartArray() { return open(JsonTape::Kind::array); }

    bool EndArray(rapidjson::SizeType count)
    {
        _tape._nodes[_open.back()].length = count;
        return close();
    }

private:
    bool scalar(JsonTape::Kind kind, const char* text = nullptr, std::uint32_t length = 0)
    {
        const auto index = std::uint32_t(_tape._nodes.size());
        const auto start = text ? std::uint32_t(text - _tape._text.constData()) : 0;
        _tape._nodes.push_back({.start = start, .length = length, .next = index + 1, .kind = kind});
        return true;
    }

    bool open(JsonTape::Kind kind)
    {
        _open.push_back(std::uint32_t(_tape._nodes.size()));
        return scalar(kind);
    }

    bool close()
    {
        _tape._nodes[_open.back()].next = std::uint32_t(_tape._nodes.size());
        _open.pop_back();
        return true;
    }

    [[nodiscard]] std::string_view keyText(std::uint32_t node) const
    {
        return {_tape.textOf(_tape._nodes[node]), _tape._nodes[node].length};
    }

    // The object's keys from `first` on, in key order, one per key (the last written wins).
    // Documents written by QJsonObject are in key order already; only others are sorted.
    void keepMembers(std::size_t first)
    {
        const auto begin = _pendingKeys.begin() + std::ptrdiff_t(first);
        const auto end = _pendingKeys.end();
        bool ordered = true;
        for (auto it = begin; ordered && it != end && it + 1 != end; ++it)
            ordered = compareKeys(keyText(*it), keyText(*(it + 1))) < 0;
        if (!ordered) {
            std::stable_sort(begin, end, [this](std::uint32_t a, std::uint32_t b) {
                return compareKeys(keyText(a), keyText(b)) < 0;
            });
            for (auto it = begin; it != end; ++it) {
                auto last = it;
                while (last + 1 != end && keyText(*(last + 1)) == keyText(*it))
                    ++last;
                _tape._memberKeys.push_back(*last);
                it = last;
            }
            return;
        }
        _tape._memberKeys.insert(_tape._memberKeys.end(), begin, end);
    }

    JsonTape& _tape;
    bool _checkSurrogates;
    std::vector<std::uint32_t> _open;         // containers not yet closed
    std::vector<std::uint32_t> _pendingKeys;  // key nodes of the open objects
    std::vector<std::size_t> _openKeys;       // where each open object's keys start
};

std::optional<JsonTape> JsonTape::parse(const QByteArray& text)
{
    int error = rapidjson::kParseErrorNone;
    std::optional<JsonTape> tape = parseAsIs(text, error);
    // The parser refuses numbers beyond a double; they are rare enough to look for only then.
    if (!tape && error == rapidjson::kParseErrorNumberTooBig)
        tape = parseAsIs(withNumbersInRange(text), error);
    return tape;
}

std::optional<JsonTape> JsonTape::parseAsIs(const QByteArray& text, int& error)
{
    // Checked whole beforehand: the parser checks strings byte by byte, and only when it does not
    // scan them in blocks.
    if (!text.isValidUtf8()) {
        error = rapidjson::kParseErrorStringInvalidEncoding;
        return std::nullopt;
    }
    JsonTape tape;
    // Parsed in place, in a copy with room behind its end: the block scans read whole aligned
    // blocks of sixteen bytes, which may reach past the last one.
    constexpr qsizetype blockRoom = 16;
    tape._text = QByteArray(text.size() + blockRoom, Qt::Uninitialized);
    std::memcpy(tape._text.data(), text.constData(), std::size_t(text.size()));
    tape._text.resize(text.size());
    const qsizetype bom = tape._text.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    TapeBuilder builder(tape, escapesSurrogate(tape._text));
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(tape._text.data() + bom);
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
    error = result.Code();
    if (result.IsError())
        return std::nullopt;
    // The stream ends at the first NUL: only white space may follow the value, up to the real end.
    const char* rest = tape._text.constData() + bom + stream.Tell();
    const char* const end = tape._text.constData() + tape._text.size();
    if (!std::all_of(rest, end, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }))
        return std::nullopt;
    return tape;
}

QByteArray JsonTape::withNumbersInRange(const QByteArray& text)
{
    QByteArray result = text;
    bool inString = false;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char c = result.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        qsizetype end = i + 1;
        while (end < result.size() && std::strchr("0123456789.eE+-", result.at(end)) && result.at(end) != '\0')
            ++end;
        const std::string_view number(result.constData() + i, std::size_t(end - i));
        const std::optional<qint64> power = leadingPower(number);
        if (power && *power >= tooLargePower) {
            const std::string_view largest = number.starts_with('-') ? "-1e308" : "1e308";
            char* out = result.data() + i;  // detaches on the first replacement only
            std::memcpy(out, largest.data(), largest.size());
            std::memset(out + largest.size(), ' ', number.size() - largest.size());
        }
        i = end - 1;
    }
    return result;
}

// ---- TapeValue

bool TapeValue::isNull() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::null; }

bool TapeValue::isBool() const
{
    return _tape
        && (_tape->_nodes[_index].kind == JsonTape::Kind::boolTrue || _tape->_nodes[_index].kind == JsonTape::Kind::boolFalse);
}

bool TapeValue::isDouble() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::number; }
bool TapeValue::isString() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::string; }
bool TapeValue::isArray() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::array; }
bool TapeValue::isObject() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::object; }

bool TapeValue::toBool() const { return _tape && _tape->_nodes[_index].kind == JsonTape::Kind::boolTrue; }

QString TapeValue::toString() const
{
    const QByteArrayView text = toUtf8View();
    return QString::fromUtf8(text.data(), text.size());
}

QByteArrayView TapeValue::toUtf8View() const
{
    if (!isString())
        return {};
    const JsonTape::Node& node = _tape->_nodes[_index];
    return {_tape->textOf(node), qsizetype(node.length)};
}

double TapeValue::toDouble() const
{
    if (!isDouble())
        return 0;
    const JsonTape::Node& node = _tape->_nodes[_index];
    const std::string_view text(_tape->textOf(node), node.length);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc::result_out_of_range)
        return value;
    const bool negative = text.starts_with('-');
    const std::optional<qint64> power = leadingPower(text);
    const double magnitude = power && *power >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

std::optional<qint64> TapeValue::toExactInteger() const
{
    if (!isDouble())
        return std::nullopt;
    const JsonTape::Node& node = _tape->_nodes[_index];
    const std::string_view text(_tape->textOf(node), node.length);
    if (text.find_first_of(".eE") != std::string_view::npos)
        return std::nullopt;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

TapeObject TapeValue::toObject() const { return isObject() ? TapeObject(_tape, _index) : TapeObject(); }

TapeArray TapeValue::toArray() const { return isArray() ? TapeArray(_tape, _index) : TapeArray(); }

QJsonValue TapeValue::toJsonValue() const
{
    if (!_tape)
        return QJsonValue(QJsonValue::Undefined);
    switch (_tape->_nodes[_index].kind) {
    case JsonTape::Kind::null:
        return QJsonValue(QJsonValue::Null);
    case JsonTape::Kind::boolFalse:
    case JsonTape::Kind::boolTrue:
        return toBool();
    case JsonTape::Kind::number:
        if (const std::optional<qint64> integer = toExactInteger())
            return *integer;
        return toDouble();
    case JsonTape::Kind::string:
    case JsonTape::Kind::key:
        return toString();
    case JsonTape::Kind::array: {
        QJsonArray array;
        for (const TapeValue element : toArray())
            array.append(element.toJsonValue());
        return array;
    }
    case JsonTape::Kind::object: {
        QJsonObject object;
        const TapeObject members = toObject();
        for (auto member = members.begin(); member != members.end(); ++member)
            object.insert(member.key(), member.value().toJsonValue());
        return object;
    }
    }
    return QJsonValue(QJsonValue::Undefined);
}

// ---- TapeArray

TapeArray::Iterator& TapeArray::Iterator::operator++()
{
    _index = _tape->_nodes[_index].next;
    return *this;
}

qsizetype TapeArray::size() const { return _tape ? qsizetype(_tape->_nodes[_index].length) : 0; }

TapeArray::Iterator TapeArray::begin() const { return {_tape, _tape ? _index + 1 : 0}; }

TapeArray::Iterator TapeArray::end() const { return {_tape, _tape ? _tape->_nodes[_index].next : 0}; }

// ---- TapeObject

TapeObject::TapeObject(const JsonTape* tape, std::uint32_t index)
    : _tape(tape), _keys(tape->_memberKeys.data() + tape->_nodes[index].start), _keyCount(tape->_nodes[index].length)
{
}

std::uint32_t TapeObject::keyNodeAt(qsizetype position) const { return _keys[position]; }

TapeValue TapeObject::value(QLatin1StringView key) const
{
    // From the hint round to it: a reader that asks in key order finds each key at the first try.
    std::uint32_t position = _hint;
    for (std::uint32_t step = 0; step < _keyCount; ++step, ++position) {
        if (position >= _keyCount)
            position = 0;
        const JsonTape::Node& node = _tape->_nodes[_keys[position]];
        if (node.length != std::uint32_t(key.size()))
            continue;
        // Keys are short: compared in place, without a call per look-up.
        const char* const text = _tape->textOf(node);
        if (std::equal(text, text + node.length, key.data(), [](char a, char b) { return a == b; })) {
            _hint = position + 1;
            return {_tape, _keys[position] + 1};
        }
    }
    return {};
}

QString TapeObject::Iterator::key() const
{
    const JsonTape::Node& node = _object->_tape->_nodes[_object->keyNodeAt(_position)];
    return QString::fromUtf8(_object->_tape->textOf(node), qsizetype(node.length));
}

TapeValue TapeObject::Iterator::value() const { return {_object->_tape, _object->keyNodeAt(_position) + 1}; }

} // namespace veyra

#include "data/json_tape.h"

#include "util/huge_pages.h"
#include "util/spare_buffers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

namespace veyra {

namespace {

// Key order of QJsonObject: UTF-16 code units. Bytes order UTF-8 as code points, which agree with
// code units wherever the first difference is in ASCII, or one key starts the other.
int compareKeys(std::string_view a, std::string_view b)
{
    // Keys are short and differ early: compared in place, without a call.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at < common && a[at] == b[at])
        ++at;
    if (at == common)
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    const auto inA = static_cast<unsigned char>(a[at]);
    const auto inB = static_cast<unsigned char>(b[at]);
    if (inA < 0x80 && inB < 0x80)
        return inA < inB ? -1 : 1;
    return QString::fromUtf8(a.data(), qsizetype(a.size())).compare(QString::fromUtf8(b.data(), qsizetype(b.size())));
}

// The power of ten of a JSON number's first significant digit (2 for 250, -1 for 0.5, 400 for
// 1e400); nothing for zero.
std::optional<qint64> leadingPower(std::string_view number)
{
    std::size_t i = number.starts_with('-') ? 1 : 0;
    std::optional<std::size_t> firstNonZero; // index of the first significant integer digit
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        if (!firstNonZero && number[i] != '0')
            firstNonZero = i;
    }
    std::optional<qint64> firstSignificant; // its power before the exponent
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

// Whether a number is an integer that fits 64 bits neither signed nor unsigned.
bool isIntegerBeyond64Bits(std::string_view number)
{
    if (number.find_first_of(".eE") != std::string_view::npos)
        return false;
    const char* const end = number.data() + number.size();
    qint64 signedValue = 0;
    if (std::from_chars(number.data(), end, signedValue).ec != std::errc::result_out_of_range)
        return false;
    quint64 unsignedValue = 0;
    return number.starts_with('-')
           || std::from_chars(number.data(), end, unsignedValue).ec == std::errc::result_out_of_range;
}

// The double an integer rounds to, as digits and a power of ten ("18446744073709552e3"): never
// longer than an integer beyond 64 bits.
std::string asDoubleDigits(std::string_view integer)
{
    double value = 0;
    std::from_chars(integer.data(), integer.data() + integer.size(), value);
    char written[32];
    char* const end = std::to_chars(std::begin(written), std::end(written), value, std::chars_format::scientific).ptr;
    std::string digits(std::begin(written), end); // "-1.8446744073709552e+19"
    const std::size_t e = digits.find('e');
    int exponent = std::stoi(digits.substr(e + 1));
    digits.resize(e);
    if (const std::size_t point = digits.find('.'); point != std::string::npos) {
        exponent -= int(digits.size() - point - 1);
        digits.erase(point, 1);
    }
    return digits + 'e' + std::to_string(exponent);
}

// What the parser reads in place of a number it cannot hold; nothing for the others, whichever
// other number in the text it could not hold.
std::optional<std::string> inRange(std::string_view number)
{
    double value = 0;
    const bool beyondDouble
        = std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range;
    const std::optional<qint64> power = leadingPower(number);
    if (beyondDouble && power && *power >= 0) // not one too small to hold, which reads as 0
        return std::string(number.starts_with('-') ? "-1e308" : "1e308");
    if (isIntegerBeyond64Bits(number))
        return asDoubleDigits(number);
    return std::nullopt;
}

using SpareDocument = std::unique_ptr<simdjson::dom::document>;

struct DocumentCapacity {
    std::size_t operator()(const SpareDocument& document) const { return document->capacity(); }
};

// The tapes of large texts parsed again and again. A reply and the snapshot opened from it are
// parsed while the other is alive, so two are kept; the tapes of texts under 4 MiB are not.
SpareBuffers<SpareDocument, DocumentCapacity>& spareDocuments()
{
    static SpareBuffers<SpareDocument, DocumentCapacity> spare(std::size_t(4) << 20, 2);
    return spare;
}

// A document with room for the tape of a text of `bytes`, or nothing when that much memory is not
// to be had. Allocated here, as the parser would, to be advised before it writes: at least one
// entry per byte and three more, and five thirds of the text for strings.
SpareDocument freshDocument(std::size_t bytes)
{
    auto document = std::make_unique<simdjson::dom::document>();
    if (document->allocate(bytes) != simdjson::SUCCESS)
        return nullptr;
    adviseHugePages(document->tape.get(), (bytes + 3) * sizeof(std::uint64_t));
    adviseHugePages(document->string_buf.get(), bytes * 5 / 3);
    return document;
}

} // namespace

void JsonTape::Release::operator()(simdjson::dom::document* document) const
{
    if (spare)
        spareDocuments().give(SpareDocument(document));
    else
        delete document;
}

JsonTape::JsonTape(Document document)
    : _document(std::move(document)), _words(_document->tape.get()), _strings(_document->string_buf.get())
{
}

std::optional<JsonTape> JsonTape::parse(const QByteArray& text, Buffers buffers)
{
    bool numberTrouble = false;
    std::optional<JsonTape> tape = parseAsIs(text, buffers, numberTrouble);
    // The parser refuses numbers beyond a double and integers beyond 64 bits; they are rare
    // enough to look for only then.
    if (!tape && numberTrouble)
        tape = parseAsIs(withNumbersInRange(text), buffers, numberTrouble);
    return tape;
}

std::optional<JsonTape> JsonTape::parseAsIs(const QByteArray& text, Buffers buffers, bool& numberTrouble)
{
    const qsizetype bom = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    static_assert(readAheadBytes >= qsizetype(simdjson::SIMDJSON_PADDING));
    const bool roomBehind = text.capacity() - text.size() >= readAheadBytes;
    // Texts parsed again and again share one parser per thread, kept between texts: its index of a
    // text's structure is as large as the largest text it read, and a fresh one would fault those
    // pages in again for every reply. Any other text gets a parser of its own, so that the index
    // of a text parsed once (the stored document) is gone before its records are read from the tape.
    const bool spare = buffers == Buffers::spare;
    thread_local simdjson::dom::parser keptParser;
    std::optional<simdjson::dom::parser> ownParser;
    simdjson::dom::parser& parser = spare ? keptParser : ownParser.emplace();
    const auto bytes = std::size_t(text.size());
    std::optional<SpareDocument> taken = spare ? spareDocuments().take(bytes) : std::nullopt;
    Document document(taken ? taken->release() : freshDocument(bytes).release(), Release{.spare = spare});
    if (!document)
        return std::nullopt;
    const simdjson::error_code error
        = parser.parse_into_document(*document, text.constData() + bom, bytes - std::size_t(bom), !roomBehind).error();
    numberTrouble = error == simdjson::NUMBER_ERROR;
    if (error != simdjson::SUCCESS)
        return std::nullopt;
    return JsonTape(std::move(document));
}

bool JsonTape::inKeyOrder(std::uint32_t object) const
{
    std::uint32_t key = object + 1;
    if (typeAt(key) == '}')
        return true;
    for (std::uint32_t next = after(key + 1); typeAt(next) != '}'; key = next, next = after(next + 1)) {
        if (compareKeys(stringAt(key), stringAt(next)) >= 0)
            return false;
    }
    return true;
}

// One key per member kept (the last one written wins), in key order.
std::vector<std::uint32_t> JsonTape::sortedKeys(std::uint32_t object) const
{
    std::vector<std::uint32_t> keys;
    for (std::uint32_t key = object + 1; typeAt(key) != '}'; key = after(key + 1))
        keys.push_back(key);
    std::stable_sort(keys.begin(), keys.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return compareKeys(stringAt(a), stringAt(b)) < 0; });
    std::vector<std::uint32_t> kept;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        while (it + 1 != keys.end() && stringAt(*(it + 1)) == stringAt(*it))
            ++it;
        kept.push_back(*it);
    }
    return kept;
}

std::uint32_t JsonTape::countOf(std::uint32_t container) const
{
    constexpr std::uint32_t saturated = simdjson::internal::JSON_COUNT_MASK;
    const auto count = std::uint32_t(_words[container] >> 32) & saturated;
    if (count < saturated)
        return count;
    const std::uint32_t end = after(container) - 1;
    const bool members = typeAt(container) == '{'; // a member is a key and its value
    std::uint32_t counted = 0;
    for (std::uint32_t index = container + 1; index != end; index = after(members ? index + 1 : index))
        ++counted;
    return counted;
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
        const std::optional<std::string> replacement = inRange(number);
        if (replacement && replacement->size() <= number.size()) {
            const std::size_t length = number.size();
            char* out = result.data() + i; // detaches on the first replacement only
            std::memcpy(out, replacement->data(), replacement->size());
            std::memset(out + replacement->size(), ' ', length - replacement->size());
        }
        i = end - 1;
    }
    return result;
}

// ---- TapeValue

QString TapeValue::toString() const
{
    const QByteArrayView text = toUtf8View();
    return QString::fromUtf8(text.data(), text.size());
}

QByteArrayView TapeValue::toUtf8View() const
{
    if (!isString())
        return {};
    const std::string_view text = _tape->stringAt(_index);
    return {text.data(), qsizetype(text.size())};
}

double TapeValue::toDouble() const
{
    if (!isDouble())
        return 0;
    const std::uint64_t value = _tape->_words[_index + 1];
    switch (_tape->typeAt(_index)) {
    case 'l': return double(std::bit_cast<std::int64_t>(value));
    case 'u': return double(value);
    default: return std::bit_cast<double>(value);
    }
}

std::optional<qint64> TapeValue::toExactInteger() const
{
    if (!_tape || _tape->typeAt(_index) != 'l')
        return std::nullopt;
    return std::bit_cast<qint64>(_tape->_words[_index + 1]);
}

TapeObject TapeValue::toObject() const { return isObject() ? TapeObject(_tape, _index) : TapeObject(); }

TapeArray TapeValue::toArray() const { return isArray() ? TapeArray(_tape, _index) : TapeArray(); }

QJsonValue TapeValue::toJsonValue() const
{
    if (isUndefined())
        return QJsonValue(QJsonValue::Undefined);
    if (isNull())
        return QJsonValue(QJsonValue::Null);
    if (isBool())
        return toBool();
    if (isDouble()) {
        if (const std::optional<qint64> integer = toExactInteger())
            return *integer;
        return toDouble();
    }
    if (isString())
        return toString();
    if (isArray()) {
        QJsonArray array;
        for (const TapeValue element : toArray())
            array.append(element.toJsonValue());
        return array;
    }
    QJsonObject object;
    const TapeObject members = toObject();
    for (auto member = members.begin(); member != members.end(); ++member)
        object.insert(member.key(), member.value().toJsonValue());
    return object;
}

// ---- TapeArray

qsizetype TapeArray::size() const { return _tape ? qsizetype(_tape->countOf(_index)) : 0; }

TapeArray::Iterator TapeArray::begin() const { return {_tape, _tape ? _index + 1 : 0}; }

// The closing entry.
TapeArray::Iterator TapeArray::end() const { return {_tape, _tape ? _tape->after(_index) - 1 : 0}; }

// ---- TapeObject

TapeObject::TapeObject(const JsonTape* tape, std::uint32_t index)
    : _tape(tape), _first(index + 1), _end(tape->after(index) - 1), _hint(_first)
{
    // Checked here rather than for every object at parse time: readers look at the keys of the
    // objects they read right after, and at no others.
    if (tape->inKeyOrder(index)) {
        _keyCount = tape->countOf(index);
    } else {
        _sortedKeys = std::make_shared<const std::vector<std::uint32_t>>(tape->sortedKeys(index));
        _keyCount = std::uint32_t(_sortedKeys->size());
        _hint = 0;
    }
}

TapeValue TapeObject::value(QLatin1StringView key) const
{
    // From the hint round to it: a reader that asks in key order finds each key at the first try.
    std::uint32_t position = _hint;
    for (std::uint32_t step = 0; step < _keyCount; ++step, position = after(position)) {
        if (position == endPosition())
            position = firstPosition();
        const std::string_view text = _tape->stringAt(keyAt(position));
        // Keys are short: compared in place, without a call per look-up.
        if (text.size() == std::size_t(key.size())
            && std::equal(text.begin(), text.end(), key.data(), [](char a, char b) { return a == b; })) {
            _hint = after(position);
            return {_tape, keyAt(position) + 1};
        }
    }
    return {};
}

TapeObject::Iterator& TapeObject::Iterator::operator++()
{
    _position = _object->after(_position);
    return *this;
}

QString TapeObject::Iterator::key() const
{
    const std::string_view text = _object->_tape->stringAt(_object->keyAt(_position));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

TapeValue TapeObject::Iterator::value() const { return {_object->_tape, _object->keyAt(_position) + 1}; }

} // namespace veyra

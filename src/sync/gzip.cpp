#include "sync/gzip.h"

#include "crypto/crypto_primitives.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

namespace veyra {

namespace {

constexpr int gzipWindowBits = 15 + 16; // the zlib window with a gzip header and trailer

// The literal/length alphabet up to the end-of-block code: bytes never refer back here.
constexpr int literalSymbols = 257;
constexpr int endOfBlock = 256;
constexpr int longestCode = 15;

using SymbolCounts = std::array<quint64, literalSymbols>;
using CodeLengths = std::array<quint8, literalSymbols>;

// The code lengths of a Huffman code for the counts, none longer than deflate allows; symbols
// never counted get none. At least two symbols get a code, so that the code is complete, as
// decoders require.
CodeLengths huffmanLengths(SymbolCounts counts)
{
    for (int symbol = 0; std::count_if(counts.begin(), counts.end(), [](quint64 c) { return c > 0; }) < 2; ++symbol)
        counts[symbol] = std::max<quint64>(counts[symbol], 1);
    for (;;) {
        // Leaves are the symbols; each joined node gets the next index, so parents come after
        // their children.
        using Node = std::pair<quint64, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<>> lightest;
        for (int symbol = 0; symbol < literalSymbols; ++symbol) {
            if (counts[symbol] > 0)
                lightest.emplace(counts[symbol], symbol);
        }
        std::vector<int> parent(2 * literalSymbols, -1);
        int next = literalSymbols;
        while (lightest.size() > 1) {
            const Node a = lightest.top();
            lightest.pop();
            const Node b = lightest.top();
            lightest.pop();
            parent[a.second] = parent[b.second] = next;
            lightest.emplace(a.first + b.first, next++);
        }
        std::vector<int> depth(next, 0);
        for (int node = next - 2; node >= 0; --node) {
            if (parent[node] >= 0)
                depth[node] = depth[parent[node]] + 1;
        }
        CodeLengths lengths{};
        for (int symbol = 0; symbol < literalSymbols; ++symbol)
            lengths[symbol] = quint8(counts[symbol] > 0 ? depth[symbol] : 0);
        if (*std::max_element(lengths.begin(), lengths.end()) <= longestCode)
            return lengths;
        // Too deep: flatten the counts and build again. All counts at one give a tree of depth 9.
        for (quint64& count : counts)
            count = count > 0 ? (count + 1) / 2 : 0;
    }
}

// Deflate writes codes from their last bit on.
quint32 reversedBits(quint32 code, int length)
{
    quint32 reversed = 0;
    for (int bit = 0; bit < length; ++bit, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return reversed;
}

// The canonical codes (RFC 1951, 3.2.2) of the lengths, ready to write.
std::array<quint32, literalSymbols> canonicalCodes(const CodeLengths& lengths)
{
    std::array<quint32, longestCode + 1> perLength{};
    for (const quint8 length : lengths)
        ++perLength[length];
    perLength[0] = 0;
    std::array<quint32, longestCode + 1> nextCode{};
    for (int length = 1, code = 0; length <= longestCode; ++length) {
        code = (code + int(perLength[length - 1])) << 1;
        nextCode[length] = quint32(code);
    }
    std::array<quint32, literalSymbols> codes{};
    for (int symbol = 0; symbol < literalSymbols; ++symbol) {
        if (const int length = lengths[symbol])
            codes[symbol] = reversedBits(nextCode[length]++, length);
    }
    return codes;
}

// Collects bits from the least significant on and hands them on in pieces of whole bytes.
template <typename Take>
class BitSink {
public:
    explicit BitSink(Take& take) : _take(take) {}

    // At most 32 bits a call: fewer than 32 wait here between calls.
    void put(quint32 bits, int count)
    {
        _pending |= quint64(bits) << _count;
        _count += count;
        if (_count >= 32) {
            qToLittleEndian(quint32(_pending), _piece.data() + _size);
            _size += 4;
            _pending >>= 32;
            _count -= 32;
            if (_size > qsizetype(_piece.size()) - 4)
                flush();
        }
    }
    // Pads the last bits to a whole byte and hands on what is left.
    void finish()
    {
        for (; _count > 0; _count -= 8, _pending >>= 8)
            _piece[_size++] = char(_pending);
        _count = 0;
        _pending = 0;
        flush();
    }

private:
    void flush()
    {
        _take(QByteArrayView(_piece.data(), _size));
        _size = 0;
    }

    Take& _take;
    std::array<char, 48 * 1024> _piece{};
    qsizetype _size = 0;
    quint64 _pending = 0;
    int _count = 0;
};

SymbolCounts byteCounts(QByteArrayView bytes)
{
    // Four tables, so that runs of one byte do not wait on their own counter.
    std::array<SymbolCounts, 4> tables{};
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        ++tables[0][in[i]];
        ++tables[1][in[i + 1]];
        ++tables[2][in[i + 2]];
        ++tables[3][in[i + 3]];
    }
    for (; i < size; ++i)
        ++tables[0][in[i]];
    SymbolCounts counts{};
    for (int symbol = 0; symbol < 256; ++symbol)
        counts[symbol] = tables[0][symbol] + tables[1][symbol] + tables[2][symbol] + tables[3][symbol];
    counts[endOfBlock] = 1;
    return counts;
}

// No name, no time, the operating system as zlib's on Unix.
constexpr char gzipHeader[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
constexpr qsizetype gzipTrailerBytes = 8; // the CRC-32 and the size
constexpr int distanceCodes = 2;          // none is used; two of one bit, as zlib writes, suit every decoder
// The code lengths are sent in a code of their own: here lengths 0-15, four bits each, and no
// repeat codes (16-18), listed in the order the format gives.
constexpr int lengthCodeOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The Huffman code that fits the counts of some bytes, and the size of their gzip stream in it.
struct LiteralCode {
    CodeLengths lengths;
    std::array<quint32, literalSymbols> codes;
    qsizetype streamBytes = 0;
};

LiteralCode literalCodeOf(QByteArrayView bytes)
{
    const SymbolCounts counts = byteCounts(bytes);
    LiteralCode code{.lengths = huffmanLengths(counts)};
    code.codes = canonicalCodes(code.lengths);
    // The block's kind, its alphabet sizes, the code of the code lengths, the literal and the
    // distance code lengths; then every byte and the end of the block.
    quint64 bits = 1 + 2 + 5 + 5 + 4 + std::size(lengthCodeOrder) * 3 + literalSymbols * 4 + distanceCodes * 4;
    for (int symbol = 0; symbol < literalSymbols; ++symbol)
        bits += counts[symbol] * code.lengths[symbol];
    code.streamBytes = qsizetype(sizeof gzipHeader + (bits + 7) / 8 + gzipTrailerBytes);
    return code;
}

// The codes of every two bytes in a row, the first one's bits first, indexed by the two bytes
// read as a little-endian number: at most 30 bits, which the sink takes in one step, so that a
// large text is written two bytes a step.
struct PairCodes {
    explicit PairCodes(const LiteralCode& code) : bits(1 << 16), lengths(1 << 16)
    {
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const int pair = first | second << 8;
                bits[pair] = code.codes[first] | code.codes[second] << code.lengths[first];
                lengths[pair] = quint8(code.lengths[first] + code.lengths[second]);
            }
        }
    }

    std::vector<quint32> bits;
    std::vector<quint8> lengths;
};

// The gzip stream of the bytes as literals alone, in one dynamic block with their code, handed
// on piece by piece. zlib's Huffman-only strategy packs as tightly but passes each byte through
// its match machinery, several times slower.
template <typename Take>
void literalsToGzip(QByteArrayView bytes, const LiteralCode& code, Take&& take)
{
    const CodeLengths& lengths = code.lengths;
    const std::array<quint32, literalSymbols>& codes = code.codes;
    take(QByteArrayView(gzipHeader, sizeof gzipHeader));
    BitSink sink(take);
    sink.put(1, 1); // the final block
    sink.put(2, 2); // with codes of its own
    sink.put(literalSymbols - 257, 5);
    sink.put(distanceCodes - 1, 5);
    sink.put(std::size(lengthCodeOrder) - 4, 4);
    for (const int lengthSymbol : lengthCodeOrder)
        sink.put(lengthSymbol < 16 ? 4 : 0, 3);
    for (const quint8 length : lengths)
        sink.put(reversedBits(length, 4), 4);
    for (int distance = 0; distance < distanceCodes; ++distance)
        sink.put(reversedBits(1, 4), 4);

    const PairCodes pairs(code);
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + 2 <= size; i += 2) {
        const int pair = in[i] | in[i + 1] << 8;
        sink.put(pairs.bits[pair], pairs.lengths[pair]);
    }
    if (i < size)
        sink.put(codes[in[i]], lengths[in[i]]);
    sink.put(codes[endOfBlock], lengths[endOfBlock]);
    sink.finish();

    char trailer[gzipTrailerBytes];
    qToLittleEndian(quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), size_t(bytes.size()))), trailer);
    qToLittleEndian(quint32(quint64(bytes.size())), trailer + 4); // the size modulo 2^32
    take(QByteArrayView(trailer, sizeof trailer));
}

} // namespace

QByteArray gzipCompress(const QByteArray& bytes, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray gzipCompressHuffmanOnlyToBase64(const QByteArray& bytes)
{
    // Sized to the stream, whose size the code tells before a byte is written: the text is
    // written into exactly the room it takes.
    const LiteralCode code = literalCodeOf(bytes);
    primitives::Base64Writer text(code.streamBytes);
    literalsToGzip(bytes, code, [&text](QByteArrayView piece) { text.append(piece); });
    QByteArray packed = text.take();
    Q_ASSERT(packed.size() == 4 * ((code.streamBytes + 2) / 3));
    return packed;
}

std::optional<QByteArray> gzipDecompress(const QByteArray& gzip, qint64 maxBytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.constData()));
    stream.avail_in = uInt(gzip.size());
    // Inflated in place, into room for the size the trailer names (modulo 2^32, and only a
    // claim): a stream of megabytes then fills one buffer instead of growing one a chunk at a time.
    constexpr qsizetype trailerSize = 4;
    const qint64 named
        = gzip.size() >= trailerSize ? qFromLittleEndian<quint32>(gzip.constData() + gzip.size() - trailerSize) : 0;
    constexpr qsizetype leastRoom = 64 * 1024;
    QByteArray out(qsizetype(std::clamp<qint64>(named, leastRoom, std::max<qint64>(maxBytes, leastRoom))),
                   Qt::Uninitialized);
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size())
            out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(std::min<qsizetype>(out.size() - produced, std::numeric_limits<uInt>::max()));
        const uInt room = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += qsizetype(room - stream.avail_out);
        if (produced > maxBytes) {
            status = Z_BUF_ERROR;
            break;
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // truncated stream
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

} // namespace veyra

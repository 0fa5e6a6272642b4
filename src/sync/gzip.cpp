#include "sync/gzip.h"

#include "crypto/crypto_primitives.h"

#include <zlib.h>

#include <algorithm>

namespace veyra {

namespace {

constexpr int gzipWindowBits = 15 + 16; // the zlib window with a gzip header and trailer

// Deflates the bytes into a gzip stream, handing it on piece by piece: first its greatest size
// to `begin`, then each piece to `take`. False when zlib fails.
template <typename Begin, typename Take>
bool deflateToGzip(const QByteArray& bytes, int level, int strategy, Begin&& begin, Take&& take)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, 8, strategy) != Z_OK)
        return false;
    begin(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    Bytef piece[48 * 1024]; // whole base64 groups
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = piece;
        stream.avail_out = sizeof piece;
        status = deflate(&stream, Z_FINISH);
        take(QByteArrayView(piece, qsizetype(sizeof piece - stream.avail_out)));
    }
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

} // namespace

QByteArray gzipCompress(const QByteArray& bytes, int level)
{
    QByteArray out;
    const bool packed = deflateToGzip(
        bytes, level, Z_DEFAULT_STRATEGY, [&](qsizetype bound) { out.reserve(bound); },
        [&](QByteArrayView piece) { out.append(piece); });
    return packed ? out : QByteArray();
}

QByteArray gzipCompressHuffmanOnlyToBase64(const QByteArray& bytes)
{
    std::optional<primitives::Base64Writer> text;
    const bool packed = deflateToGzip(
        bytes, Z_DEFAULT_COMPRESSION, Z_HUFFMAN_ONLY, [&](qsizetype bound) { text.emplace(bound); },
        [&](QByteArrayView piece) { text->append(piece); });
    return packed ? text->take() : QByteArray();
}

std::optional<QByteArray> gzipDecompress(const QByteArray& gzip, qint64 maxBytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.constData()));
    stream.avail_in = uInt(gzip.size());
    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (out.size() + produced > maxBytes) {
            status = Z_BUF_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // truncated stream
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace veyra

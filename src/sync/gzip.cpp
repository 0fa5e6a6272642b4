#include "sync/gzip.h"

#include <zlib.h>

#include <algorithm>

namespace veyra {

namespace {

constexpr int gzipWindowBits = 15 + 16; // the zlib window with a gzip header and trailer

QByteArray deflateToGzip(const QByteArray& bytes, int level, int strategy)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, 8, strategy) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(status == Z_STREAM_END ? qsizetype(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray gzipCompress(const QByteArray& bytes, int level) { return deflateToGzip(bytes, level, Z_DEFAULT_STRATEGY); }

QByteArray gzipCompressHuffmanOnly(const QByteArray& bytes)
{
    return deflateToGzip(bytes, Z_DEFAULT_COMPRESSION, Z_HUFFMAN_ONLY);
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

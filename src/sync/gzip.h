#pragma once

#include <QByteArray>

#include <optional>

namespace veyra {

// The gzip form (RFC 1952) of the bytes at the given zlib level; empty when zlib fails (a gzip
// stream is never empty).
[[nodiscard]] QByteArray gzipCompress(const QByteArray& bytes, int level = 6);
// The base64 text of the gzip form of bytes in which string matching finds next to nothing, such
// as base64 text of ciphertext: Huffman coding alone, in one block whose code fits the bytes'
// counts, which packs them as tightly as level 6 at a small part of its time. Packed and encoded
// piece by piece, so that the gzip form is never held whole.
[[nodiscard]] QByteArray gzipCompressHuffmanOnlyToBase64(const QByteArray& bytes);
// The bytes inside a gzip stream; nothing when the stream is broken, truncated, or would expand
// beyond maxBytes.
[[nodiscard]] std::optional<QByteArray> gzipDecompress(const QByteArray& gzip, qint64 maxBytes);

} // namespace veyra

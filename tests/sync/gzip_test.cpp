#include "crypto/crypto_primitives.h"
#include "support/document_like_bytes.h"
#include "sync/gzip.h"
#include "util/spare_byte_arrays.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// Symbol i repeated as often as the i-th Fibonacci number: the plain Huffman code for such counts
// is deeper than the 15 bits deflate allows.
QByteArray fibonacciCounts(int symbols)
{
    QByteArray bytes;
    qsizetype previous = 1;
    qsizetype current = 1;
    for (int symbol = 0; symbol < symbols; ++symbol) {
        bytes.append(current, char('A' + symbol));
        current = std::exchange(previous, current) + current;
    }
    return bytes;
}

QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        for (int value = 0; value < 256; ++value)
            bytes.append(char(value));
    }
    return bytes;
}

QByteArray base64OfNoise(qsizetype bytes)
{
    QByteArray noise(bytes, Qt::Uninitialized);
    quint32 state = 7;
    for (char& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return noise.toBase64();
}

} // namespace

// zlib's inflate is the judge: whatever the counts, the stream must read back whole.
TEST(GzipTest, TheHuffmanOnlyFormReadsBackWithZlib)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte value", QByteArray(70'000, 'a')},
        {"every byte value", everyByteValue()},
        {"counts deeper than deflate's codes", fibonacciCounts(25)},
        {"document-like text over several pieces", test::documentLikeBytes(300'001)},
        {"base64 of ciphertext", base64OfNoise(200'000)},
    };
    for (const Case& c : cases) {
        const QByteArray text = gzipCompressHuffmanOnlyToBase64(c.bytes);
        ASSERT_FALSE(text.isEmpty()) << c.name;
        EXPECT_EQ(gzipDecompress(QByteArray::fromBase64(text), 1 << 24), c.bytes) << c.name;
    }
}

// The code fits the counts: base64 text packs to about six bits a character, as zlib's level 6 does.
TEST(GzipTest, TheHuffmanOnlyFormPacksBase64AsTightlyAsZlib)
{
    const QByteArray text = base64OfNoise(300'000);
    const qsizetype packed = QByteArray::fromBase64(gzipCompressHuffmanOnlyToBase64(text)).size();
    EXPECT_LE(packed, gzipCompress(text, 6).size() * 1.002);
    EXPECT_LE(packed, text.size() * 0.755);
}

// The packed form is what peers store and read: for fixed inputs its bytes are those the code
// that wrote it before wrote, whatever larger texts were packed into the arrays it reuses.
TEST(GzipTest, TheHuffmanOnlyFormKeepsItsBytes)
{
    struct Vector {
        const char* name;
        QByteArray bytes;
        const char* sha256;
    };
    const Vector vectors[] = {
        {"document-like text", test::documentLikeBytes(300'001),
         "8e7a3b46692468cfdbb2fb17571c08bc35b99114b4fa8e22c72ed8ecb8643643"},
        {"base64 of ciphertext, above the size of kept arrays", base64OfNoise(4'000'000),
         "0095d98698483d3d236701f81f935624b35596de82e111f3b17ab8300a7f072a"},
        {"a smaller one after it", base64OfNoise(3'400'000),
         "59f3ada8927463c44e78f4db25b5149f9d5af1500360a6f3b4bfe265c2e1d982"},
        {"the larger one again", base64OfNoise(4'000'000),
         "0095d98698483d3d236701f81f935624b35596de82e111f3b17ab8300a7f072a"},
    };
    for (const Vector& v : vectors) {
        QByteArray text = gzipCompressHuffmanOnlyToBase64(v.bytes);
        EXPECT_EQ(primitives::sha256(text).toHex(), QByteArray(v.sha256)) << v.name;
        spareTexts().give(std::move(text));
    }
}

#pragma once

#include <QByteArray>

namespace veyra::test {

// Bytes that look like the JSON text of a document, the same on every run: fixed inputs for
// the vectors that pin the bytes of envelopes and of the wire form.
inline QByteArray documentLikeBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = "{\"abcdefghij:,}0123456789 tasks\\n"[(state >> 16) % 32];
    }
    return bytes;
}

} // namespace veyra::test

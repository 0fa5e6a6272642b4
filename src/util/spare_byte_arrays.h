#pragma once

#include "util/spare_buffers.h"

#include <QByteArray>

#include <cstddef>

namespace veyra {

// Large byte arrays kept between uses by work that writes texts of tens of megabytes again and
// again (see SpareBuffers). An array handed out is empty, whatever it held before: only what is
// written into it afterwards is ever read.
class SpareByteArrays {
public:
    SpareByteArrays(std::size_t smallest, std::size_t kept) : _spare(smallest, kept), _smallest(smallest) {}

    // An empty array with room for `bytes`: a spare one that holds them without holding more than
    // twice as many, else a fresh one advised to take huge pages, with a little room to spare for
    // a text that grows from one use to the next.
    [[nodiscard]] QByteArray take(qsizetype bytes);
    // Keeps an array no longer used, when no one else holds it: writing into one that is shared
    // would copy it.
    void give(QByteArray bytes);

private:
    struct Capacity {
        std::size_t operator()(const QByteArray& bytes) const { return std::size_t(bytes.capacity()); }
    };

    SpareBuffers<QByteArray, Capacity> _spare;
    const std::size_t _smallest;
};

// The arrays of large base64 texts: the envelopes a push seals and its packed snapshot.
SpareByteArrays& spareTexts();

} // namespace veyra

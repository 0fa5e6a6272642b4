#include "util/spare_byte_arrays.h"

#include "util/huge_pages.h"

namespace veyra {

QByteArray SpareByteArrays::take(qsizetype bytes)
{
    if (std::size_t(bytes) >= _smallest) {
        if (std::optional<QByteArray> spare = _spare.take(std::size_t(bytes))) {
            if (spare->capacity() <= 2 * bytes) {
                spare->resize(0); // keeps the capacity
                return std::move(*spare);
            }
            _spare.give(std::move(*spare));
        }
    }
    QByteArray fresh;
    fresh.reserve(bytes + bytes / 64);
    adviseHugePages(fresh);
    return fresh;
}

void SpareByteArrays::give(QByteArray bytes)
{
    if (bytes.isDetached())
        _spare.give(std::move(bytes));
}

SpareByteArrays& spareTexts()
{
    // A push seals the journal's envelope and the shared part's, then packs the snapshot: three.
    static SpareByteArrays spare(std::size_t(4) << 20, 3);
    return spare;
}

} // namespace veyra

#include "util/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace veyra {

void adviseHugePages(void* buffer, std::size_t bytes)
{
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (bytes < 2 * hugePage)
        return;
    const auto start = (reinterpret_cast<std::uintptr_t>(buffer) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + bytes) & ~(hugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void adviseHugePages(QByteArray& buffer)
{
    // Writing through data() first would detach a shared array; only an unshared one is advised.
    if (buffer.isDetached())
        adviseHugePages(buffer.data(), std::size_t(buffer.capacity()));
}

} // namespace veyra

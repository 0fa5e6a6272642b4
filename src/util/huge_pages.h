#pragma once

#include <QByteArray>

#include <cstddef>

namespace veyra {

// Asks the kernel to back the whole 2 MiB pages inside a large buffer with huge pages. A buffer
// of tens of megabytes written from one end to the other then faults once per 2 MiB instead of
// once per 4 KiB, and each fault is dear (under a hypervisor most of all): a sync cycle's fresh
// buffers cost more in faults than in the work written into them. Buffers under 4 MiB are left
// alone. Nothing changes for the bytes the buffer holds.
void adviseHugePages(void* buffer, std::size_t bytes);
// The same for the bytes a byte array has room for.
void adviseHugePages(QByteArray& buffer);

} // namespace veyra

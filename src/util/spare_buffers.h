#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace veyra {

// A few large buffers kept after use for the next one that fits. The pages of a fresh buffer of
// tens of megabytes are handed out and zeroed by the kernel as they are first written, which can
// cost more than the work written into them; a buffer used before has its pages in place. Only
// buffers of at least `smallest` bytes are kept, at most `kept` of them, the largest ones. Their
// pages stay resident while they wait: meant for buffers that the same work asks for again and
// again. `CapacityOf` tells how many bytes a buffer holds. Safe to use from any thread.
template <typename Buffer, typename CapacityOf>
class SpareBuffers {
public:
    SpareBuffers(std::size_t smallest, std::size_t kept, CapacityOf capacityOf = {})
        : _smallest(smallest), _kept(kept), _capacityOf(std::move(capacityOf))
    {
    }

    // The smallest spare buffer that holds `bytes`, taken out; nothing when none does.
    std::optional<Buffer> take(std::size_t bytes)
    {
        const std::lock_guard lock(_mutex);
        auto best = _spare.end();
        for (auto it = _spare.begin(); it != _spare.end(); ++it) {
            if (_capacityOf(*it) >= bytes && (best == _spare.end() || _capacityOf(*it) < _capacityOf(*best)))
                best = it;
        }
        if (best == _spare.end())
            return std::nullopt;
        std::optional<Buffer> taken(std::move(*best));
        _spare.erase(best);
        return taken;
    }

    // Keeps a buffer that is no longer used, in place of the smallest one kept when all places
    // are taken by buffers that hold less.
    void give(Buffer buffer)
    {
        if (_capacityOf(buffer) < _smallest)
            return;
        const std::lock_guard lock(_mutex);
        if (_spare.size() < _kept) {
            _spare.push_back(std::move(buffer));
            return;
        }
        const auto smallest = std::min_element(_spare.begin(), _spare.end(), [this](const Buffer& a, const Buffer& b) {
            return _capacityOf(a) < _capacityOf(b);
        });
        if (smallest != _spare.end() && _capacityOf(*smallest) < _capacityOf(buffer))
            *smallest = std::move(buffer);
    }

private:
    const std::size_t _smallest;
    const std::size_t _kept;
    CapacityOf _capacityOf;
    std::mutex _mutex;
    std::vector<Buffer> _spare;
};

} // namespace veyra

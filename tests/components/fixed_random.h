#pragma once

#include "util/random_source.h"

#include <QtGlobal>

#include <vector>

namespace veyra::test {

// Answers each draw with the same share of its bound (0.5: the middle), or a given sequence of
// shares in turn.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::vector<double> shares) : _shares(std::move(shares)) {}

    quint32 bounded(quint32 bound) override
    {
        const double share = _shares[_next++ % _shares.size()];
        return std::min<quint32>(bound - 1, quint32(share * bound));
    }

private:
    std::vector<double> _shares;
    std::size_t _next = 0;
};

// Installs a random source for the life of the object.
class ScopedRandom {
public:
    explicit ScopedRandom(RandomSource& source) { RandomSource::setCurrent(&source); }
    ~ScopedRandom() { RandomSource::setCurrent(nullptr); }
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;
};

} // namespace veyra::test

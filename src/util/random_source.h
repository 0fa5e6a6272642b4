#pragma once

#include <QtGlobal>

namespace veyra {

// Uniform random integers for ids and the like (not for key material). Replaceable in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A value in [0, bound).
    [[nodiscard]] virtual quint32 bounded(quint32 bound) = 0;

    [[nodiscard]] static RandomSource& current();
    // Installs a source for the whole process; nullptr restores the system source.
    static void setCurrent(RandomSource* source);
};

} // namespace veyra

#pragma once

namespace veyra {

// Haptic feedback. Desktop machines have no actuator, so the installed layer does nothing unless a
// platform (or a test) installs another.
class Haptics {
public:
    virtual ~Haptics() = default;

    virtual void selectionClick() = 0;
    virtual void lightImpact() = 0;
    virtual void mediumImpact() = 0;
    virtual void heavyImpact() = 0;

    [[nodiscard]] static Haptics& current();
    // Installs a layer for the whole process; nullptr restores the silent one.
    static void setCurrent(Haptics* haptics);
};

} // namespace veyra

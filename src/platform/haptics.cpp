/*
 * Hands out the process's haptic layer, the installed one or a shared silent one. The installed
 * pointer is borrowed: nothing here deletes it.
 */
#include "platform/haptics.h"

namespace veyra {

namespace {

class NoHaptics final : public Haptics {
public:
    void selectionClick() override {}
    void lightImpact() override {}
    void mediumImpact() override {}
    void heavyImpact() override {}
};

Haptics* installedHaptics = nullptr;

} // namespace

Haptics& Haptics::current()
{
    static NoHaptics none;
    return installedHaptics ? *installedHaptics : none;
}

void Haptics::setCurrent(Haptics* haptics) { installedHaptics = haptics; }

} // namespace veyra

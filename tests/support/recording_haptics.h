#pragma once

#include "platform/haptics.h"

#include <string>
#include <vector>

namespace veyra::test {

// Records the haptic taps in order, as "selection", "light", "medium" and "heavy"; installed for
// the life of the object.
struct RecordingHaptics final : Haptics {
    RecordingHaptics() { Haptics::setCurrent(this); }
    ~RecordingHaptics() override { Haptics::setCurrent(nullptr); }
    RecordingHaptics(const RecordingHaptics&) = delete;
    RecordingHaptics& operator=(const RecordingHaptics&) = delete;

    void selectionClick() override { taps.push_back("selection"); }
    void lightImpact() override { taps.push_back("light"); }
    void mediumImpact() override { taps.push_back("medium"); }
    void heavyImpact() override { taps.push_back("heavy"); }

    std::vector<std::string> taps;
};

} // namespace veyra::test

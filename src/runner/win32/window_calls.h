#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The calls of the window channel "tessary/window" as the runner understands them: the argument
// values as the engine's standard codec delivers them, and each call decoded into what the window
// must do, with the documented default for every missing or mistyped argument. Pure, shared by every
// build of the runner.
namespace veyra::runner {

struct ChannelValue;
using ChannelList = std::vector<ChannelValue>;
using ChannelMap = std::vector<std::pair<std::string, ChannelValue>>;

// One argument value. The codec sends a number as a 32-bit integer when it fits, so `std::int32_t`
// and `std::int64_t` stay apart: where a call expects a 64-bit integer, a 32-bit one is absent.
struct ChannelValue {
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ChannelList, ChannelMap> value;

    ChannelValue() = default;
    template <typename T>
    ChannelValue(T v) : value(std::move(v))
    {
    }
    ChannelValue(const char* text) : value(std::string(text)) {}

    // The entry of a map by key; nothing for another value or a missing key.
    [[nodiscard]] const ChannelValue* find(std::string_view key) const;
    template <typename T>
    [[nodiscard]] std::optional<T> as() const
    {
        if (const T* held = std::get_if<T>(&value))
            return *held;
        return std::nullopt;
    }
};

// ARGB to the system's colour reference: red in the lowest byte, then green, then blue; no alpha.
[[nodiscard]] std::uint32_t colourReference(std::uint32_t argb);
// ARGB to the accent colour: alpha kept, red and blue swapped.
[[nodiscard]] std::uint32_t accentColour(std::uint32_t argb);

namespace calls {
struct SetTheme {
    bool dark = false;
    std::optional<std::uint32_t> captionReference; // absent: leave the caption colour as it is
    std::uint32_t captionTextReference = 0;
};
enum class BackdropMode { solid, mica, acrylic };
struct SetBackdrop {
    BackdropMode mode = BackdropMode::solid;
    std::uint32_t accent = 0; // the tint as accent colour
};
struct SetMinimizeToTray {
    bool value = true;
};
struct QuitApp {};
struct Minimize {};
struct ToggleMaximize {};
struct CloseWindow {};
struct ResetFrame {};
struct HideToTray {};
struct ShowFromTray {};
struct SetProgress {
    double value = 0;
};
struct ClearProgress {};
struct Unknown {};
} // namespace calls

using WindowCall
    = std::variant<calls::SetTheme, calls::SetBackdrop, calls::SetMinimizeToTray, calls::QuitApp, calls::Minimize,
                   calls::ToggleMaximize, calls::CloseWindow, calls::ResetFrame, calls::HideToTray, calls::ShowFromTray,
                   calls::SetProgress, calls::ClearProgress, calls::Unknown>;

// The method name is compared exactly; an unknown one decodes to `calls::Unknown`.
[[nodiscard]] WindowCall decodeWindowCall(std::string_view method, const ChannelValue& argument);

// A reply of the runner's end: a success value, or the codec's not-implemented reply.
struct MethodReply {
    bool implemented = true;
    ChannelValue value;
};

} // namespace veyra::runner

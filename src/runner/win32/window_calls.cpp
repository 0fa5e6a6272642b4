/*
 * Turns a channel method name and its argument into a typed call. decodeWindowCall picks the call
 * by name and hands theme and backdrop to decoders of their own, which read map entries through
 * entryOr. Bad input raises no error: a missing or mistyped value becomes a default, and an
 * unknown name becomes calls::Unknown.
 */
#include "window_calls.h"

namespace veyra::runner {

namespace {

constexpr std::int64_t kDefaultCaption = 0xFF101018;
constexpr std::int64_t kDefaultCaptionText = 0xFFF0F0F5;
constexpr std::int64_t kDefaultTint = 0xCC101018;

// A map entry of the given type, else the default; no map at all gives the default too.
template <typename T>
T entryOr(const ChannelValue& map, std::string_view key, T fallback)
{
    // The type must match exactly: a 32-bit integer under a key read as 64-bit counts as absent
    // and gives the fallback.
    const ChannelValue* entry = map.find(key);
    return entry ? entry->as<T>().value_or(fallback) : fallback;
}

calls::SetTheme decodeTheme(const ChannelValue& argument)
{
    const std::int64_t caption = entryOr<std::int64_t>(argument, "caption", kDefaultCaption);
    const std::int64_t captionText = entryOr<std::int64_t>(argument, "captionText", kDefaultCaptionText);
    calls::SetTheme theme{.dark = entryOr<bool>(argument, "dark", false),
                          .captionReference = std::nullopt,
                          .captionTextReference = colourReference(std::uint32_t(captionText))};
    // A negative value yields no caption colour; the check comes before the cast, which would turn
    // it into an ordinary colour.
    if (caption >= 0)
        theme.captionReference = colourReference(std::uint32_t(caption));
    return theme;
}

calls::SetBackdrop decodeBackdrop(const ChannelValue& argument)
{
    const std::string mode = entryOr<std::string>(argument, "mode", "solid");
    const std::int64_t tint = entryOr<std::int64_t>(argument, "tint", kDefaultTint);
    // Compared exactly, so text other than "mica" or "acrylic" gives solid.
    return {.mode = mode == "mica"      ? calls::BackdropMode::mica
                    : mode == "acrylic" ? calls::BackdropMode::acrylic
                                        : calls::BackdropMode::solid,
            .accent = accentColour(std::uint32_t(tint))};
}

double progressValue(const ChannelValue& argument)
{
    if (const auto value = argument.as<double>())
        return *value;
    if (const auto value = argument.as<std::int64_t>())
        return double(*value);
    return 0;
}

} // namespace

const ChannelValue* ChannelValue::find(std::string_view key) const
{
    const auto* map = std::get_if<ChannelMap>(&value);
    if (!map)
        return nullptr;
    // Searched from the front, so the first of two equal keys wins; the pointer lasts as long as
    // the map is left unchanged.
    for (const auto& [name, entry] : *map) {
        if (name == key)
            return &entry;
    }
    return nullptr;
}

std::uint32_t colourReference(std::uint32_t argb)
{
    // 0xFF101018 becomes 0x00181010: red 0x10 moves down to the lowest byte, green stays and blue
    // 0x18 moves up.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

std::uint32_t accentColour(std::uint32_t argb) { return (argb & 0xFF000000) | colourReference(argb); }

WindowCall decodeWindowCall(std::string_view method, const ChannelValue& argument)
{
    if (method == "setTheme")
        return decodeTheme(argument);
    if (method == "setBackdrop")
        return decodeBackdrop(argument);
    // The argument is itself the flag, not a map; anything but a bool gives true.
    if (method == "setMinimizeToTray")
        return calls::SetMinimizeToTray{argument.as<bool>().value_or(true)};
    if (method == "quitApp")
        return calls::QuitApp{};
    if (method == "minimize")
        return calls::Minimize{};
    if (method == "toggleMaximize")
        return calls::ToggleMaximize{};
    if (method == "closeWindow")
        return calls::CloseWindow{};
    if (method == "resetFrame")
        return calls::ResetFrame{};
    if (method == "hideToTray")
        return calls::HideToTray{};
    if (method == "showFromTray")
        return calls::ShowFromTray{};
    if (method == "setProgress")
        return calls::SetProgress{progressValue(argument)};
    if (method == "clearProgress")
        return calls::ClearProgress{};
    return calls::Unknown{};
}

} // namespace veyra::runner

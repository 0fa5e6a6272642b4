#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

#include <optional>

namespace veyra {

// The colour roles of a tonal scheme, as ARGB.
struct ColorScheme {
    QRgb primary;
    QRgb onPrimary;
    QRgb primaryContainer;
    QRgb onPrimaryContainer;
    QRgb secondary;
    QRgb onSecondary;
    QRgb secondaryContainer;
    QRgb onSecondaryContainer;
    QRgb tertiary;
    QRgb onTertiary;
    QRgb tertiaryContainer;
    QRgb onTertiaryContainer;
    QRgb error;
    QRgb onError;
    QRgb errorContainer;
    QRgb onErrorContainer;
    QRgb background;
    QRgb onBackground;
    QRgb surface;
    QRgb onSurface;
    QRgb surfaceDim;
    QRgb surfaceBright;
    QRgb surfaceContainerLowest;
    QRgb surfaceContainerLow;
    QRgb surfaceContainer;
    QRgb surfaceContainerHigh;
    QRgb surfaceContainerHighest;
    QRgb surfaceVariant;
    QRgb onSurfaceVariant;
    QRgb outline;
    QRgb outlineVariant;
    QRgb shadow;
    QRgb scrim;
    QRgb inverseSurface;
    QRgb onInverseSurface;
    QRgb inversePrimary;
    QRgb surfaceTint;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The generated schemes of the seed colour, before the application's own surface roles.
[[nodiscard]] const ColorScheme& seedScheme(bool dark);

// The look every screen shares: a colour scheme and the backgrounds of the big surfaces, which
// the see-through variant clears so a background image or the glass layer shows through.
struct LumarenTheme {
    bool dark = false;
    ColorScheme scheme;
    QColor pageBackground;
    QColor appBarBackground;
    QColor navigationBarBackground;
    QColor navigationRailBackground;
    QColor drawerBackground;
    QColor cardColor;
};

// The light scheme takes warm paper surfaces of its own; the dark scheme is the generated one.
// Without a scheme the seed colour's scheme of that brightness is used.
[[nodiscard]] LumarenTheme buildLumarenTheme(bool dark, const std::optional<ColorScheme>& scheme = std::nullopt);

// The theme with transparent page, app bar, navigation and drawer backgrounds and cards at 92%.
[[nodiscard]] LumarenTheme seeThroughTheme(LumarenTheme theme);

// The filled button of destructive confirmations.
struct ButtonStyle {
    QColor background;
    QColor foreground;
    friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};
[[nodiscard]] ButtonStyle errorFilledButtonStyle(const LumarenTheme& theme);

// A colour packed as 0xAARRGGBB, each channel rounded from its 0 … 1 value.
[[nodiscard]] quint32 _argb(const QColor& color);

// What the window's native caption is given for a theme: "<dark>|<surface>|<onSurface>", the
// colours as decimal ARGB. The caption is sent again only when this text changes.
[[nodiscard]] QString captionKey(bool dark, const LumarenTheme& theme);

// Opacity of the surface layer under the content with glass: strength 0 is the most opaque.
[[nodiscard]] double glassLayerOpacity(int glassStrength);

} // namespace veyra

/*
 * Turns a colour scheme into the look the screens share. buildLumarenTheme picks the scheme and
 * derives the big backgrounds from its surface roles; seeThroughTheme then clears those
 * backgrounds but leaves the scheme untouched. The remaining functions derive button colours,
 * packed colours, the caption text and the glass opacity, and none of them keeps state.
 */
#include "theme/lumaren_theme.h"

#include <cmath>

namespace veyra {

namespace {

#include "theme/tonal_schemes.inc"

// Warm paper tones replace the generated light surfaces and their text and outline colours.
ColorScheme withPaperSurfaces(ColorScheme scheme)
{
    scheme.surface = 0xFFFAF9F6;
    scheme.surfaceContainerLowest = 0xFFFFFFFF;
    scheme.surfaceContainerLow = 0xFFFDFBF6;
    scheme.surfaceContainer = 0xFFF6F2E9;
    scheme.surfaceContainerHigh = 0xFFF0EBE0;
    scheme.surfaceContainerHighest = 0xFFE9E3D5;
    scheme.onSurface = 0xFF1E251F;
    scheme.onSurfaceVariant = 0xFF75705F;
    scheme.outline = 0xFFC9C4B4;
    scheme.outlineVariant = 0xFFE4E0D2;
    return scheme;
}

const ColorScheme kLightScheme = withPaperSurfaces(kSeedLightScheme);

} // namespace

// The light result lacks the paper surfaces, so its surface roles differ from those of
// buildLumarenTheme(false).
const ColorScheme& seedScheme(bool dark) { return dark ? kSeedDarkScheme : kSeedLightScheme; }

LumarenTheme buildLumarenTheme(bool dark, const std::optional<ColorScheme>& scheme)
{
    LumarenTheme theme;
    theme.dark = dark;
    // A scheme passed in is used as it is, without paper surfaces even when dark is false.
    theme.scheme = scheme ? *scheme : (dark ? kSeedDarkScheme : kLightScheme);
    const QColor surface = QColor::fromRgba(theme.scheme.surface);
    theme.pageBackground = surface;
    theme.appBarBackground = surface;
    theme.navigationBarBackground = QColor::fromRgba(theme.scheme.surfaceContainer);
    theme.navigationRailBackground = surface;
    theme.drawerBackground = QColor::fromRgba(theme.scheme.surfaceContainerLow);
    theme.cardColor = QColor::fromRgba(theme.scheme.surfaceContainerLow);
    return theme;
}

LumarenTheme seeThroughTheme(LumarenTheme theme)
{
    theme.pageBackground = Qt::transparent;
    theme.appBarBackground = Qt::transparent;
    theme.navigationBarBackground = Qt::transparent;
    theme.navigationRailBackground = Qt::transparent;
    theme.drawerBackground = Qt::transparent;
    // Starts from the scheme rather than cardColor, so applying the function twice gives the same
    // card.
    QColor card = QColor::fromRgba(theme.scheme.surfaceContainerLow);
    card.setAlphaF(0.92f);
    theme.cardColor = card;
    return theme;
}

ButtonStyle errorFilledButtonStyle(const LumarenTheme& theme)
{
    return {QColor::fromRgba(theme.scheme.error), QColor::fromRgba(theme.scheme.onError)};
}

quint32 _argb(const QColor& color)
{
    // Rounds rather than truncates: an alpha of 0.92 gives 234.6, hence 235 or 0xEB.
    const auto channel = [](float value) { return static_cast<quint32>(std::lround(value * 255.0f)) & 0xFFu; };
    return channel(color.alphaF()) << 24 | channel(color.redF()) << 16 | channel(color.greenF()) << 8
           | channel(color.blueF());
}

QString captionKey(bool dark, const LumarenTheme& theme)
{
    // The default light theme gives "false|4294638070|4280165663", from 0xFFFAF9F6 and 0xFF1E251F.
    return QStringLiteral("%1|%2|%3")
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(_argb(QColor::fromRgba(theme.scheme.surface)))
        .arg(_argb(QColor::fromRgba(theme.scheme.onSurface)));
}

double glassLayerOpacity(int glassStrength)
{
    // Strength 1 and values outside 0 to 2 share the middle opacity.
    switch (glassStrength) {
    case 0: return 0.9;
    case 2: return 0.34;
    default: return 0.62;
    }
}

} // namespace veyra

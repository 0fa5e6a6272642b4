/*
 * Checks the colour themes as plain values, without an application object. The generated schemes
 * from seedScheme() are the reference: buildLumarenTheme() must equal them in the dark and differ
 * from them in the light only where roles are replaced. The see-through variant, the error button,
 * the caption key and the glass opacity are then checked on top of those themes or against fixed
 * numbers.
 */
#include "theme/lumaren_theme.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// The member pointer lets one loop read the same role from the light, dark and generated schemes,
// with `role` naming it in a failure.
struct RoleCase {
    const char* role;
    QRgb ColorScheme::*field;
    QRgb light; // the application's replacement of the generated light role
};

const RoleCase kReplacedLightRoles[] = {
    {"surface", &ColorScheme::surface, 0xFFFAF9F6},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest, 0xFFFFFFFF},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow, 0xFFFDFBF6},
    {"surfaceContainer", &ColorScheme::surfaceContainer, 0xFFF6F2E9},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh, 0xFFF0EBE0},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, 0xFFE9E3D5},
    {"onSurface", &ColorScheme::onSurface, 0xFF1E251F},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 0xFF75705F},
    {"outline", &ColorScheme::outline, 0xFFC9C4B4},
    {"outlineVariant", &ColorScheme::outlineVariant, 0xFFE4E0D2},
};

TEST(LumarenTheme, LightThemeReplacesTheSurfaceRolesAndDarkKeepsTheGeneratedOnes)
{
    const LumarenTheme light = buildLumarenTheme(false);
    const LumarenTheme dark = buildLumarenTheme(true);
    for (const RoleCase& c : kReplacedLightRoles) {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(light.scheme.*c.field, c.light);
        EXPECT_EQ(dark.scheme.*c.field, seedScheme(true).*c.field);
    }
    // Roles outside the replaced ones come from the generated light scheme.
    EXPECT_EQ(light.scheme.primary, seedScheme(false).primary);
    EXPECT_EQ(light.scheme.error, seedScheme(false).error);
    // Compares the whole scheme, so a dark role missing from the table above is covered too.
    EXPECT_EQ(dark.scheme, seedScheme(true));
}

TEST(LumarenTheme, GeneratedSchemesAreTonalSchemesOfTheGreenSeed)
{
    // Light primaries are darker than their containers, dark ones lighter: a wrong or swapped
    // table shows here.
    for (const bool isDark : {false, true}) {
        SCOPED_TRACE(isDark);
        const ColorScheme& scheme = seedScheme(isDark);
        const QColor primary = QColor::fromRgba(scheme.primary);
        EXPECT_GT(primary.green(), primary.red());
        EXPECT_GT(primary.green(), primary.blue());
        const int primaryLight = primary.lightness();
        const int containerLight = QColor::fromRgba(scheme.primaryContainer).lightness();
        // One comparison serves both themes: in the dark the primary must be the lighter of the
        // two, in the light it must not be.
        EXPECT_EQ(isDark, primaryLight > containerLight);
        // Lightness runs from 0 to 255, so 128 is the middle: a dark surface lies below it, a
        // light one at or above it.
        EXPECT_EQ(isDark, QColor::fromRgba(scheme.surface).lightness() < 128);
    }
}

TEST(LumarenTheme, SeeThroughClearsTheBigSurfacesAndDimsCards)
{
    const LumarenTheme theme = seeThroughTheme(buildLumarenTheme(false));
    for (const QColor& cleared : {theme.pageBackground, theme.appBarBackground, theme.navigationBarBackground,
                                  theme.navigationRailBackground, theme.drawerBackground})
        EXPECT_EQ(cleared.alpha(), 0);
    // rgb() leaves the alpha out, so the colour is checked apart from the dimming. The value is
    // the light surfaceContainerLow.
    EXPECT_EQ(theme.cardColor.rgb(), QColor::fromRgba(0xFFFDFBF6).rgb());
    // The tolerance leaves room for an alpha kept in 8 bits: 0.92 of 255 rounds to 235, which
    // reads back as about 0.9216.
    EXPECT_NEAR(theme.cardColor.alphaF(), 0.92, 0.005);
    // The scheme itself stays as it was: text keeps its colours.
    EXPECT_EQ(theme.scheme, buildLumarenTheme(false).scheme);
}

TEST(LumarenTheme, ErrorFilledButtonUsesTheErrorRoles)
{
    for (const bool isDark : {false, true}) {
        const LumarenTheme theme = buildLumarenTheme(isDark);
        const ButtonStyle style = errorFilledButtonStyle(theme);
        EXPECT_EQ(style.background.rgba(), theme.scheme.error);
        EXPECT_EQ(style.foreground.rgba(), theme.scheme.onError);
    }
}

TEST(LumarenTheme, ArgbPacksRoundedChannels)
{
    // The last case tells rounding from truncation: 0.5 of 255 is 127.5 and gives 0x80, 0.25 is
    // 63.75 and gives 0x40. Cutting off would give 0x7F and 0x3F. Alpha comes first, then red,
    // green and blue.
    struct Case {
        QColor color;
        quint32 expected;
    } const cases[] = {
        {QColor::fromRgba(0xFFFAF9F6), 4294638070u},
        {QColor::fromRgba(0xFF1E251F), 4280165663u},
        {QColor(Qt::transparent), 0u},
        {QColor::fromRgbF(0.5f, 0.25f, 1.0f, 0.5f), 0x80'80'40'FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_argb(c.color), c.expected) << c.color.name(QColor::HexArgb).toStdString();
}

TEST(LumarenTheme, CaptionKeyNamesBrightnessAndCaptionColours)
{
    // The colours, surface before onSurface, stand in the key as decimal ARGB numbers: 4294638070
    // is 0xFFFAF9F6.
    EXPECT_EQ(captionKey(false, buildLumarenTheme(false)), QStringLiteral("false|4294638070|4280165663"));
    const LumarenTheme dark = buildLumarenTheme(true);
    EXPECT_EQ(captionKey(true, dark), QStringLiteral("true|%1|%2").arg(dark.scheme.surface).arg(dark.scheme.onSurface));
}

TEST(LumarenTheme, GlassStrengthZeroIsTheMostOpaqueLayer)
{
    // Strengths outside 0 to 2 are not moved to the nearest end: both -1 and 7 give 0.62, the
    // value of strength 1.
    struct Case {
        int strength;
        double opacity;
    } const cases[] = {{0, 0.9}, {1, 0.62}, {2, 0.34}, {-1, 0.62}, {7, 0.62}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(glassLayerOpacity(c.strength), c.opacity) << c.strength;
}

} // namespace

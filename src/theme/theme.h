#pragma once

#include "theme/lumaren_theme.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace veyra {

class AppServices;

// Declares a colour role of the current scheme as a read-only property.
#define VEYRA_THEME_ROLE(role)                                                                                         \
    Q_PROPERTY(QColor role READ role NOTIFY changed)                                                                   \
public:                                                                                                                \
    [[nodiscard]] QColor role() const { return QColor::fromRgba(_theme.scheme.role); }                                 \
                                                                                                                       \
private:

// Declares a fixed measure of the look (a size of the type scale, a line height, a spacing) as a
// read-only property: the scales stay the same in every scheme.
#define VEYRA_THEME_MEASURE(type, name, value)                                                                         \
    Q_PROPERTY(type name READ name CONSTANT)                                                                           \
public:                                                                                                                \
    [[nodiscard]] static constexpr type name() { return value; }                                                       \
                                                                                                                       \
private:

// The current look as QML reads it (singleton `Theme`): the colour roles of the scheme in use
// (light or dark, see-through under a background image or glass), the backgrounds of the big
// surfaces, and the background and glass layers; and the type scale, the line heights and the
// spacing scale in logical pixels. Components read roles, never literal colours, font sizes or
// spacings, so that a change of scale is made here.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Dark when the system appearance is dark or the user chose dark mode.
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    // The operating system's appearance: the desktop's stated preference, else the look of the
    // application palette, unless set.
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY changed)
    // The desktop shell's glass switch.
    Q_PROPERTY(bool glassEnabled READ glassEnabled WRITE setGlassEnabled NOTIFY changed)
    // A background image is drawn: switched on, with a path to an existing file.
    Q_PROPERTY(bool hasBackground READ hasBackground NOTIFY changed)
    Q_PROPERTY(QUrl backgroundSource READ backgroundSource NOTIFY changed)
    Q_PROPERTY(double backgroundOpacity READ backgroundOpacity NOTIFY changed)
    // The glass layer is drawn under the content (glass on and no background image).
    Q_PROPERTY(bool glass READ glass NOTIFY changed)
    Q_PROPERTY(double glassOpacity READ glassOpacity NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY changed)
    Q_PROPERTY(QColor navigationBarBackground READ navigationBarBackground NOTIFY changed)
    Q_PROPERTY(QColor navigationRailBackground READ navigationRailBackground NOTIFY changed)
    Q_PROPERTY(QColor drawerBackground READ drawerBackground NOTIFY changed)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY changed)
    // The filled button of destructive confirmations.
    Q_PROPERTY(QColor errorFilledButtonBackground READ errorFilledButtonBackground NOTIFY changed)
    Q_PROPERTY(QColor errorFilledButtonForeground READ errorFilledButtonForeground NOTIFY changed)

    VEYRA_THEME_ROLE(primary)
    VEYRA_THEME_ROLE(onPrimary)
    VEYRA_THEME_ROLE(primaryContainer)
    VEYRA_THEME_ROLE(onPrimaryContainer)
    VEYRA_THEME_ROLE(secondary)
    VEYRA_THEME_ROLE(onSecondary)
    VEYRA_THEME_ROLE(secondaryContainer)
    VEYRA_THEME_ROLE(onSecondaryContainer)
    VEYRA_THEME_ROLE(tertiary)
    VEYRA_THEME_ROLE(onTertiary)
    VEYRA_THEME_ROLE(tertiaryContainer)
    VEYRA_THEME_ROLE(onTertiaryContainer)
    VEYRA_THEME_ROLE(error)
    VEYRA_THEME_ROLE(onError)
    VEYRA_THEME_ROLE(errorContainer)
    VEYRA_THEME_ROLE(onErrorContainer)
    VEYRA_THEME_ROLE(surface)
    VEYRA_THEME_ROLE(onSurface)
    VEYRA_THEME_ROLE(surfaceContainerLowest)
    VEYRA_THEME_ROLE(surfaceContainerLow)
    VEYRA_THEME_ROLE(surfaceContainer)
    VEYRA_THEME_ROLE(surfaceContainerHigh)
    VEYRA_THEME_ROLE(surfaceContainerHighest)
    VEYRA_THEME_ROLE(onSurfaceVariant)
    VEYRA_THEME_ROLE(outline)
    VEYRA_THEME_ROLE(outlineVariant)
    VEYRA_THEME_ROLE(shadow)
    VEYRA_THEME_ROLE(scrim)
    VEYRA_THEME_ROLE(inverseSurface)
    VEYRA_THEME_ROLE(onInverseSurface)
    VEYRA_THEME_ROLE(inversePrimary)

    // The type scale (font.pixelSize), smallest first.
    VEYRA_THEME_MEASURE(int, fontMicro, 10)      // badges, stamps
    VEYRA_THEME_MEASURE(int, fontLabel, 11)      // small labels, chips, counters
    VEYRA_THEME_MEASURE(int, fontCaption, 12)    // secondary lines, hints, captions
    VEYRA_THEME_MEASURE(int, fontBodySmall, 13)  // section headings, secondary text
    VEYRA_THEME_MEASURE(int, fontBody, 14)       // running text, buttons, fields
    VEYRA_THEME_MEASURE(int, fontBodyLarge, 15)  // titles of rows and cards
    VEYRA_THEME_MEASURE(int, fontSubtitle, 16)   // card headings, emphasised values
    VEYRA_THEME_MEASURE(int, fontFigure, 17)     // the figures of a statistic
    VEYRA_THEME_MEASURE(int, fontTitleSmall, 18) // dialog titles
    VEYRA_THEME_MEASURE(int, fontTitle, 20)      // sheet and detail titles
    VEYRA_THEME_MEASURE(int, fontTitleLarge, 22) // app bar and page titles
    VEYRA_THEME_MEASURE(int, fontHeadline, 24)   // the large headings of a tab or picker

    // Line heights (lineHeight, as a multiple of the font's height), tightest first.
    VEYRA_THEME_MEASURE(double, lineHeightTight, 1.35)
    VEYRA_THEME_MEASURE(double, lineHeightSnug, 1.4)
    VEYRA_THEME_MEASURE(double, lineHeightNormal, 1.5)
    VEYRA_THEME_MEASURE(double, lineHeightRelaxed, 1.6)

    // The spacing scale (spacings, margins, paddings), smallest first.
    VEYRA_THEME_MEASURE(int, spacing3xs, 2)
    VEYRA_THEME_MEASURE(int, spacing2xs, 4)
    VEYRA_THEME_MEASURE(int, spacingXs, 6)
    VEYRA_THEME_MEASURE(int, spacingS, 8)
    VEYRA_THEME_MEASURE(int, spacingM, 10)
    VEYRA_THEME_MEASURE(int, spacingL, 12)
    VEYRA_THEME_MEASURE(int, spacingXl, 14)
    VEYRA_THEME_MEASURE(int, spacing2xl, 16)
    VEYRA_THEME_MEASURE(int, spacing3xl, 20)
    VEYRA_THEME_MEASURE(int, spacing4xl, 24)

public:
    explicit Theme(AppServices& services, QObject* parent = nullptr);
    static Theme* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    [[nodiscard]] bool dark() const { return _theme.dark; }
    [[nodiscard]] bool systemDark() const;
    void setSystemDark(bool dark);
    // The desktop's light or dark preference (the settings portal's colour scheme); none when it
    // states none, and the palette decides.
    void setDesktopPreference(std::optional<bool> prefersDark);
    [[nodiscard]] bool glassEnabled() const { return _glassEnabled; }
    void setGlassEnabled(bool enabled);
    [[nodiscard]] bool hasBackground() const { return _hasBackground; }
    [[nodiscard]] QUrl backgroundSource() const;
    [[nodiscard]] double backgroundOpacity() const;
    [[nodiscard]] bool glass() const { return _glassEnabled && !_hasBackground; }
    [[nodiscard]] double glassOpacity() const;
    [[nodiscard]] QColor pageBackground() const { return _theme.pageBackground; }
    [[nodiscard]] QColor appBarBackground() const { return _theme.appBarBackground; }
    [[nodiscard]] QColor navigationBarBackground() const { return _theme.navigationBarBackground; }
    [[nodiscard]] QColor navigationRailBackground() const { return _theme.navigationRailBackground; }
    [[nodiscard]] QColor drawerBackground() const { return _theme.drawerBackground; }
    [[nodiscard]] QColor cardColor() const { return _theme.cardColor; }
    [[nodiscard]] QColor errorFilledButtonBackground() const { return errorFilledButtonStyle(_theme).background; }
    [[nodiscard]] QColor errorFilledButtonForeground() const { return errorFilledButtonStyle(_theme).foreground; }

    [[nodiscard]] const LumarenTheme& current() const { return _theme; }

signals:
    void changed();

private:
    void rebuild();
    // Runs a change of what the system's look is made of; rebuilds when the look changed.
    void changeSystemLook(const std::function<void()>& change);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppServices& _services;
    LumarenTheme _theme;
    bool _paletteDark = false;
    std::optional<bool> _desktopPrefersDark;
    std::optional<bool> _systemDarkSet;
    bool _glassEnabled = false;
    bool _hasBackground = false;
    QString _lastCaptionKey;
};

#undef VEYRA_THEME_ROLE
#undef VEYRA_THEME_MEASURE

} // namespace veyra

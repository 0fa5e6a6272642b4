/*
 * Keeps the current look in step with its inputs: the stored preferences, the system's appearance
 * and the glass switch. Changes to them lead to rebuild, which computes the look afresh, emits
 * changed for the QML bindings and, when the caption colours differ, announces them through
 * AppServices. Changes of the system's appearance pass through changeSystemLook first, which skips
 * the rebuild when the resulting darkness stays the same.
 */
#include "theme/theme.h"

#include "theme/app_services.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace veyra {

namespace {

// Qt 6.4 has no colour-scheme hint: a dark window palette stands for a dark system.
bool paletteIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

} // namespace

Theme::Theme(AppServices& services, QObject* parent) : QObject(parent), _services(services)
{
    connect(services.themeStore(), &ThemeStore::changed, this, &Theme::rebuild);
    connect(services.uiPrefs(), &UiPrefs::changed, this, &Theme::rebuild);
    qGuiApp->installEventFilter(this);
    _paletteDark = paletteIsDark();
    rebuild();
}

// Relies on AppServices::attach having run on this engine, because the pointer is dereferenced at
// once.
Theme* Theme::create(QQmlEngine* qmlEngine, QJSEngine*) { return new Theme(*AppServices::create(qmlEngine, nullptr)); }

bool Theme::eventFilter(QObject* watched, QEvent* event)
{
    // The palette's darkness is cached so that changeSystemLook can still compare with the value
    // before the event.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange)
        changeSystemLook([this] { _paletteDark = paletteIsDark(); });
    return QObject::eventFilter(watched, event);
}

// The first value present wins: with a dark palette and a desktop that prefers light, the result
// is light. After setSystemDark, desktop and palette changes no longer show, as nothing resets the
// set value.
bool Theme::systemDark() const { return _systemDarkSet.value_or(_desktopPrefersDark.value_or(_paletteDark)); }

void Theme::setSystemDark(bool dark)
{
    changeSystemLook([this, dark] { _systemDarkSet = dark; });
}

void Theme::setDesktopPreference(std::optional<bool> prefersDark)
{
    changeSystemLook([this, prefersDark] { _desktopPrefersDark = prefersDark; });
}

void Theme::changeSystemLook(const std::function<void()>& change)
{
    const bool before = systemDark();
    change();
    if (systemDark() != before)
        rebuild();
}

void Theme::setGlassEnabled(bool enabled)
{
    if (enabled != _glassEnabled) {
        _glassEnabled = enabled;
        rebuild();
    }
}

QUrl Theme::backgroundSource() const
{
    return _hasBackground ? QUrl::fromLocalFile(_services.uiPrefs()->bgPath()) : QUrl();
}

double Theme::backgroundOpacity() const { return std::clamp(_services.uiPrefs()->bgOpacity(), 0.0, 1.0); }

double Theme::glassOpacity() const { return glassLayerOpacity(_services.uiPrefs()->glassStrength()); }

void Theme::rebuild()
{
    const UiPrefs& prefs = *_services.uiPrefs();
    const bool isDark = systemDark() || _services.themeStore()->darkMode();
    // The file is looked for on every rebuild: a deleted image simply stops being drawn.
    _hasBackground = prefs.bgEnabled() && !prefs.bgPath().isEmpty() && QFileInfo::exists(prefs.bgPath());
    // _hasBackground must be settled before this point, since glass() below depends on it.
    _theme = buildLumarenTheme(isDark);
    if (_hasBackground || glass())
        _theme = seeThroughTheme(_theme);
    // Emitted even when the colours are equal, because the image path or an opacity may have
    // changed.
    emit changed();

    // Built from the scheme, not the backgrounds, so turning glass on alone sends no new caption.
    const QString key = captionKey(isDark, _theme);
    if (key != _lastCaptionKey) {
        _lastCaptionKey = key;
        // After the frame that shows the new colours, the native caption follows.
        QTimer::singleShot(0, this, [this, isDark] {
            emit _services.captionColorsChanged(isDark, _argb(surface()), _argb(onSurface()));
        });
    }
}

} // namespace veyra

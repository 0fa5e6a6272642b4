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

Theme::Theme(AppServices& services, QObject* parent) : QObject(parent), _services(services)
{
    connect(services.themeStore(), &ThemeStore::changed, this, &Theme::rebuild);
    connect(services.uiPrefs(), &UiPrefs::changed, this, &Theme::rebuild);
    // Qt 6.4 has no colour-scheme hint: a dark window palette stands for a dark system.
    qGuiApp->installEventFilter(this);
    _systemDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    rebuild();
}

Theme* Theme::create(QQmlEngine* qmlEngine, QJSEngine*)
{
    return new Theme(*AppServices::create(qmlEngine, nullptr));
}

bool Theme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && !_systemDarkSet) {
        _systemDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        rebuild();
    }
    return QObject::eventFilter(watched, event);
}

void Theme::setSystemDark(bool dark)
{
    _systemDarkSet = true;
    if (dark != _systemDark) {
        _systemDark = dark;
        rebuild();
    }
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

double Theme::backgroundOpacity() const
{
    return std::clamp(_services.uiPrefs()->bgOpacity(), 0.0, 1.0);
}

double Theme::glassOpacity() const
{
    return glassLayerOpacity(_services.uiPrefs()->glassStrength());
}

void Theme::rebuild()
{
    const UiPrefs& prefs = *_services.uiPrefs();
    const bool isDark = _systemDark || _services.themeStore()->darkMode();
    // The file is looked for on every rebuild: a deleted image simply stops being drawn.
    _hasBackground = prefs.bgEnabled() && !prefs.bgPath().isEmpty() && QFileInfo::exists(prefs.bgPath());
    _theme = buildLumarenTheme(isDark);
    if (_hasBackground || glass())
        _theme = seeThroughTheme(_theme);
    emit changed();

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

/*
 * Makes the shared services reachable from QML and passes events between start-up, the shells and
 * the views. attach stores this object as a property of the engine, and create reads it back as
 * the singleton factory, so attach must run before QML first uses the services. Routes go to the
 * home shell that registered last.
 */
#include "theme/app_services.h"

#include "desktop/windows_shell.h"

#include <QQmlEngine>

namespace veyra {

namespace {
constexpr char kEngineProperty[] = "_veyraServices";
}

AppServices::AppServices(AppStore& store, SyncService& sync, ThemeStore& themeStore, UiPrefs& uiPrefs, QObject* parent)
    : QObject(parent), _store(store), _sync(sync), _themeStore(themeStore), _uiPrefs(uiPrefs)
{
}

// Null again once the shell is destroyed, since the guarded pointer clears itself;
// desktopShellChanged is not emitted for that.
WindowsShell* AppServices::desktopShell() const { return qobject_cast<WindowsShell*>(_desktopShell.data()); }

void AppServices::setDesktopShell(WindowsShell* shell)
{
    if (_desktopShell == shell)
        return;
    _desktopShell = shell;
    emit desktopShellChanged();
}

void AppServices::attach(QQmlEngine& engine)
{
    // QML would otherwise own the singleton its factory returns and delete it with the engine.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    engine.setProperty(kEngineProperty, QVariant::fromValue(this));
}

AppServices* AppServices::of(const QQmlEngine& engine)
{
    return engine.property(kEngineProperty).value<AppServices*>();
}

AppServices* AppServices::create(QQmlEngine* qmlEngine, QJSEngine*)
{
    AppServices* services = of(*qmlEngine);
    Q_ASSERT_X(services, "AppServices", "attach the services to the engine before loading QML");
    return services;
}

void AppServices::setHomeRouteHandler(const QObject* shell, RouteHandler handler)
{
    _routeShell = shell;
    _routeHandler = std::move(handler);
    emit homeShellMounted();
}

void AppServices::clearHomeRouteHandler(const QObject* shell)
{
    // When a new shell registers before the old one clears, the old one's call must not remove the
    // new handler.
    if (_routeShell == shell) {
        _routeShell = nullptr;
        _routeHandler = nullptr;
    }
}

void AppServices::routeHome(const QString& route) const
{
    if (_routeHandler)
        _routeHandler(route);
}

void AppServices::reportForeground(bool foreground) { emit foregroundChanged(foreground); }

} // namespace veyra

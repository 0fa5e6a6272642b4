/*
 * Backs the settings card: it keeps copies of the switch values for display and passes changes on
 * to the objects that own them. Setting the services connects the listeners and reads the stored
 * values; the desktop values are read again whenever the desktop shell changes. Dark mode, glass
 * strength and the background line are not copied but read from their stores on demand. The
 * desktop switches share one path, which refuses changes until their values have been read. Work
 * that has to wait runs in coroutines that check whether the controller still exists before
 * touching it again.
 */
#include "profile/settings_card_controller.h"

#include "ai/ai_quick_entry.h"
#include "components/top_toast.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"
#include "desktop/windows_shell.h"
#include "platform/haptics.h"
#include "theme/app_services.h"
#include "weather/weather_service.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

SettingsCardController::SettingsCardController(QObject* parent) : QObject(parent) {}

AppServices* SettingsCardController::services() const { return _services; }

void SettingsCardController::setServices(AppServices* services)
{
    if (_services == services)
        return;
    // Connections to the former services go first; otherwise their signals would keep reaching
    // this card after the change.
    for (const QMetaObject::Connection& listener : std::as_const(_listeners))
        disconnect(listener);
    _listeners.clear();
    // Kept apart from the list because readDesktop() replaces it on its own, while the other
    // listeners stay.
    disconnect(_glassListener);
    _services = services;
    if (_services) {
        // The shell may arrive after the services: readDesktop() returns early without one and
        // runs again on desktopShellChanged.
        _listeners = {
            connect(_services->uiPrefs(), &UiPrefs::changed, this, &SettingsCardController::appearanceChanged),
            connect(_services->themeStore(), &ThemeStore::changed, this, &SettingsCardController::appearanceChanged),
            connect(_services, &AppServices::desktopShellChanged, this, &SettingsCardController::readDesktop),
        };
        if (const WeatherService* weather = _services->weather())
            _preciseWeather = weather->preciseEnabled();
        readDesktop();
        (void)loadAi();
    }
    emit servicesChanged();
    emit appearanceChanged();
    emit switchesChanged();
}

QString SettingsCardController::backgroundText(bool enabled, const QString& path, double opacity)
{
    if (!enabled || path.isEmpty())
        return u"选择图片作为背景"_s;
    // Rounded because the subtraction is inexact: an opacity of 0.9 gives 9.999… and still shows
    // as 10%, where cutting off would show 9%.
    return u"已启用 · 图片透明度 "_s + QString::number(std::lround((1 - opacity) * 100)) + u"%"_s;
}

QString SettingsCardController::aiText(bool enabled, bool configured, const QString& model)
{
    // A finished configuration decides alone; `enabled` only chooses between the two texts for an
    // unfinished one.
    if (configured)
        return u"已启用 · "_s + model;
    return enabled ? u"已开启，配置未完成"_s : u"未启用 · 配置后可用 ✨ 识别"_s;
}

QString SettingsCardController::backgroundSubtitle() const
{
    if (!_services)
        return backgroundText(false, {}, 0);
    const UiPrefs& prefs = *_services->uiPrefs();
    return backgroundText(prefs.bgEnabled(), prefs.bgPath(), prefs.bgOpacity());
}

bool SettingsCardController::darkMode() const { return _services && _services->themeStore()->darkMode(); }

// Emits nothing itself: the switch moves when ThemeStore::changed arrives through the listener set
// in setServices(). Glass strength works the same way through UiPrefs.
void SettingsCardController::setDarkMode(bool dark)
{
    selectionFeedback();
    if (_services)
        (void)_services->themeStore()->setDarkMode(dark);
}

int SettingsCardController::glassStrength() const { return _services ? _services->uiPrefs()->glassStrength() : 1; }

void SettingsCardController::setGlassStrength(int strength)
{
    selectionFeedback();
    if (_services)
        _services->uiPrefs()->setGlassStrength(strength);
}

void SettingsCardController::selectionFeedback() { Haptics::current().selectionClick(); }

void SettingsCardController::readDesktop()
{
    const WindowsShell* shell = _services ? _services->desktopShell() : nullptr;
    // Runs on every shell change; without this, each run would add another listener and an old
    // shell could still set the value.
    disconnect(_glassListener);
    if (!shell)
        return;
    _launchAtStartup = shell->isAutoStartEnabled();
    _glass = shell->isGlassEnabled();
    _glassAvailable = shell->glassAvailable();
    // Capturing the bare pointer is sound because the shell is also the sender: the connection
    // ends when it is destroyed.
    _glassListener = connect(shell, &WindowsShell::glassAvailableChanged, this, [this, shell] {
        _glassAvailable = shell->glassAvailable();
        emit switchesChanged();
    });
    _minimizeToTray = shell->isMinimizeToTray();
    _trayAvailable = shell->isTrayAvailable();
    // Set after all values are read and before the signal, so that whoever reacts finds the
    // switches usable and their values complete.
    _desktopLoaded = true;
    emit switchesChanged();
}

void SettingsCardController::setPreciseWeather(bool precise)
{
    selectionFeedback();
    _preciseWeather = precise;
    emit switchesChanged();
    (void)writePrecise(precise);
}

QCoro::Task<void> SettingsCardController::writePrecise(bool precise)
{
    // The controller may be destroyed while the permission question is open; the guard is tested
    // after the wait, before the toast.
    QPointer<SettingsCardController> self(this);
    WeatherService* weather = _services ? _services->weather() : nullptr;
    if (!weather)
        co_return;
    // The choice is stored before permission is asked for, and a refusal does not take it back.
    // Switching off never asks.
    weather->setPreciseEnabled(precise);
    // Refused, the switch stays on: the weather then comes from the network location.
    if (precise && !co_await weather->ensurePrecisePermission() && self)
        showTopToast(u"没有定位权限，先用网络大致定位"_s);
}

// `shown` refers to the member behind the switch, so the three desktop setters share this step. On
// null they must stop: nothing was shown, so there is nothing to write.
WindowsShell* SettingsCardController::showDesktopChange(bool& shown, bool value)
{
    WindowsShell* shell = _services ? _services->desktopShell() : nullptr;
    if (!_desktopLoaded || !shell)
        return nullptr;
    selectionFeedback();
    shown = value;
    emit switchesChanged();
    return shell;
}

void SettingsCardController::setLaunchAtStartup(bool launch)
{
    WindowsShell* shell = showDesktopChange(_launchAtStartup, launch);
    if (!shell)
        return;
    // The shell reports failure here, so the switch goes back to its former value, the opposite of
    // the one asked for.
    if (!shell->setAutoStart(launch)) {
        _launchAtStartup = !launch;
        emit switchesChanged();
        showTopToast(u"开机自启设置失败"_s);
    }
}

void SettingsCardController::setGlass(bool glass)
{
    if (WindowsShell* shell = showDesktopChange(_glass, glass))
        shell->setGlassEnabled(glass);
}

void SettingsCardController::setMinimizeToTray(bool minimize)
{
    if (WindowsShell* shell = showDesktopChange(_minimizeToTray, minimize))
        (void)shell->setMinimizeToTray(minimize);
}

QString SettingsCardController::glassSubtitle() const
{
    return _glassAvailable ? u"透出桌面轮廓"_s : u"桌面没有窗口合成，毛玻璃不生效"_s;
}

// Depends on whether there is a tray, not on the switch's own value.
QString SettingsCardController::minimizeToTraySubtitle() const
{
    return _trayAvailable ? u"关闭后继续后台同步"_s : u"桌面没有系统托盘，关闭窗口即退出"_s;
}

void SettingsCardController::refreshAi() { (void)loadAi(); }

QCoro::Task<void> SettingsCardController::loadAi()
{
    QPointer<SettingsCardController> self(this);
    AiQuickEntry* ai = _services ? _services->aiQuickEntry() : nullptr;
    if (!ai) {
        _aiSubtitle = aiText(false, false, {});
        emit aiChanged();
        co_return;
    }
    // The cached settings fill the line at once; the loaded ones replace it after the wait, so
    // aiChanged is emitted twice.
    const AiConfig cached = ai->cachedConfig();
    _aiSubtitle = aiText(cached.enabled, cached.isConfigured(), cached.model);
    emit aiChanged();
    const AiConfig loaded = co_await ai->loadConfig();
    if (!self)
        co_return;
    _aiSubtitle = aiText(loaded.enabled, loaded.isConfigured(), loaded.model);
    emit aiChanged();
}

} // namespace veyra

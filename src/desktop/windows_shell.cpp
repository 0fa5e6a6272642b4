/*
 * Connects the stored preferences and the application's callbacks to the tray, the window effects
 * and auto start. Before setup() runs, changes in sync or glass availability are only recorded or
 * announced; setup() then applies the glass and builds the tray from the current state. Menu
 * choices come back by key and end in one of the three callbacks kept by setup().
 */
#include "desktop/windows_shell.h"

#include "desktop/desktop_logging.h"
#include "desktop/window_bridge.h"
#include "platform/autostart.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"

#include <QCoroFuture>
#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString normalToolTip = u"Veyra"_s;
const QString hiddenToolTip = u"Veyra · 后台同步中"_s;

// QRgb holds alpha in its top byte: 0x2E is 46 of 255, so both tints are about 18 percent opaque.
constexpr QRgb lightTint = 0x2EF4F1EA;
constexpr QRgb darkTint = 0x2E0E1014;

} // namespace

WindowsShell::WindowsShell(PrefsStore& prefs, Facilities facilities) : _prefs(prefs), _facilities(std::move(facilities))
{
    connect(&_facilities.effects, &WindowEffects::availabilityChanged, this, [this] {
        if (_setupDone)
            applyGlassFromPrefs();
        emit glassAvailableChanged();
    });
}

QList<TrayMenuEntry> WindowsShell::trayMenu(bool withSync)
{
    QList<TrayMenuEntry> menu{{u"show"_s, u"打开Veyra"_s}};
    if (withSync)
        menu.append({u"sync"_s, u"立即同步"_s});
    menu.append({{}, {u"quit"_s, u"退出"_s}});
    return menu;
}

void WindowsShell::setSyncAvailable(bool available)
{
    if (available == _syncAvailable)
        return;
    _syncAvailable = available;
    // Before setup() the value is only kept; setup() builds the first menu from it.
    if (!_setupDone)
        return;
    _menu = trayMenu(available);
    _facilities.tray.setMenu(_menu);
}

QCoro::Task<void> WindowsShell::setup(std::function<void()> onQuit, std::function<void()> onShow,
                                      std::function<void()> onSync)
{
    // A second call changes nothing: the first callbacks stay, and the tray signals are not
    // connected twice.
    if (_setupDone)
        co_return;
    _onQuit = std::move(onQuit);
    _onShow = std::move(onShow);
    _onSync = std::move(onSync);
    _setupDone = true;
    applyGlassFromPrefs();

    TrayIcon& tray = _facilities.tray;
    connect(&tray, &TrayIcon::leftPressed, this, [this] {
        if (_onShow)
            _onShow();
    });
    connect(&tray, &TrayIcon::rightPressed, &tray, &TrayIcon::popUpMenu);
    connect(&tray, &TrayIcon::menuEntryChosen, this, &WindowsShell::menuEntryChosen);
    if (!tray.setIcon(_facilities.trayIconPath))
        qCDebug(lcDesktop).noquote() << u"tray icon not shown: "_s + _facilities.trayIconPath;
    tray.setToolTip(normalToolTip);
    _menu = trayMenu(_syncAvailable);
    tray.setMenu(_menu);
}

void WindowsShell::applyGlassFromPrefs(std::optional<bool> enabled)
{
    // The choice is stored even when the desktop cannot show glass, so it can be applied once
    // availability changes.
    const bool value = enabled.value_or(_prefs.flag(prefsKeys::windowGlass).valueOr(true));
    (void)_prefs.setFlag(prefsKeys::windowGlass, value);
    WindowEffects& effects = _facilities.effects;
    // When glass is switched off, initialize() is not called at all; either way any effect in
    // place is removed.
    if (!value || !effects.initialize()) {
        effects.disable();
        setGlass(false);
        return;
    }
    const QRgb tint = _facilities.systemIsDark && _facilities.systemIsDark() ? darkTint : lightTint;
    bool applied = false;
    // Tried in order of preference, stopping at the first that the desktop accepts. If none is
    // accepted, glassEnabled becomes false while the stored setting stays on.
    for (const WindowEffect effect : {WindowEffect::acrylic, WindowEffect::mica, WindowEffect::transparent}) {
        if ((applied = effects.setEffect(effect, tint)))
            break;
    }
    setGlass(applied);
}

void WindowsShell::setGlass(bool applied)
{
    if (_glassEnabled == applied)
        return;
    _glassEnabled = applied;
    emit glassEnabledChanged();
}

bool WindowsShell::isGlassEnabled() const { return _prefs.flag(prefsKeys::windowGlass).valueOr(true); }

QCoro::Task<bool> WindowsShell::setMinimizeToTray(bool value)
{
    const PrefsWriteResult written = co_await _prefs.setFlag(prefsKeys::minimizeToTray, value);
    // Runs after the write because it reads the setting back from the store. It runs after a
    // failed write too, so the window follows what the store holds, while the result reports only
    // the write.
    co_await applyMinimizeToTray();
    co_return written.ok();
}

bool WindowsShell::isMinimizeToTray() const { return _prefs.flag(prefsKeys::minimizeToTray).valueOr(true); }

QCoro::Task<void> WindowsShell::applyMinimizeToTray()
{
    // Hiding into a tray that the desktop does not show would leave no way back to the window.
    co_await WindowBridge::setMinimizeToTray(isMinimizeToTray() && _facilities.tray.isAvailable());
}

bool WindowsShell::setAutoStart(bool value)
{
    const QString name = _facilities.applicationName.isEmpty() ? u"Veyra"_s : _facilities.applicationName;
    AutoStart& autoStart = _facilities.autoStart;
    autoStart.setup(name, _facilities.executablePath);
    // An empty string means success. The preference is written only after that, so a failed change
    // leaves the stored value as it was.
    const QString error = value ? autoStart.enable() : autoStart.disable();
    if (!error.isEmpty()) {
        qCDebug(lcDesktop).noquote() << u"auto start failed: "_s + error;
        return false;
    }
    (void)_prefs.setFlag(prefsKeys::launchAtStartup, value);
    return true;
}

bool WindowsShell::isAutoStartEnabled() const { return _facilities.autoStart.isEnabled(); }

// Only the tooltip changes here; hiding the window itself is the window host's work.
void WindowsShell::hideToTray() { _facilities.tray.setToolTip(hiddenToolTip); }

void WindowsShell::showFromTray() { _facilities.tray.setToolTip(normalToolTip); }

bool WindowsShell::takeTrayHintOnce()
{
    if (_prefs.flag(prefsKeys::trayHintShown).valueOr(false))
        return false;
    (void)_prefs.setFlag(prefsKeys::trayHintShown, true);
    // Read back rather than assumed: if the store does not report the flag as set, the answer is
    // false and no hint is due.
    return _prefs.flag(prefsKeys::trayHintShown).valueOr(false);
}

void WindowsShell::quitNow()
{
    // The icon goes first, as the callback may end the application.
    _facilities.tray.remove();
    if (_onQuit)
        _onQuit();
}

void WindowsShell::menuEntryChosen(const QString& key)
{
    for (const TrayMenuEntry& entry : std::as_const(_menu)) {
        if (!entry.isSeparator() && entry.key == key) {
            // The callback may lead to setSyncAvailable(), which replaces _menu and leaves this
            // entry dangling. Returning at once keeps the loop from touching the old list.
            onTrayMenuItemClick(entry);
            return;
        }
    }
}

void WindowsShell::onTrayMenuItemClick(const TrayMenuEntry& item)
{
    if (item.key == u"show"_s && _onShow)
        _onShow();
    else if (item.key == u"sync"_s && _onSync)
        _onSync();
    else if (item.key == u"quit"_s)
        quitNow();
}

} // namespace veyra

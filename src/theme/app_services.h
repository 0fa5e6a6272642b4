#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace veyra {

class AiQuickEntry;
class AppStore;
class SyncService;
class ThemeStore;
class UiPrefs;
class WeatherService;
class WindowsShell;

// The shared services as the view tree sees them: the start-up wiring (or a test) creates one,
// attaches it to the QML engine before the first component loads, and QML reads it as the
// singleton `Services`. The view tree observes the services and never owns them.
class AppServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Services)
    QML_SINGLETON
    Q_MOC_INCLUDE("data/app_store.h")
    Q_MOC_INCLUDE("sync/sync_service.h")
    Q_MOC_INCLUDE("data/prefs/theme_store.h")
    Q_MOC_INCLUDE("data/prefs/ui_prefs.h")
    Q_PROPERTY(veyra::AppStore* store READ store CONSTANT)
    Q_PROPERTY(veyra::SyncService* sync READ sync CONSTANT)
    Q_PROPERTY(veyra::ThemeStore* themeStore READ themeStore CONSTANT)
    Q_PROPERTY(veyra::UiPrefs* uiPrefs READ uiPrefs CONSTANT)
    // What the banner above every screen says about saving (the start-up's SaveBannerController,
    // read by its properties); null where nothing tells it.
    Q_PROPERTY(QObject* saveBanner READ saveBanner CONSTANT)
    Q_MOC_INCLUDE("ai/ai_quick_entry.h")
    // AI quick entry; null where the application offers none.
    Q_PROPERTY(veyra::AiQuickEntry* aiQuickEntry READ aiQuickEntry CONSTANT)
    // Today's weather for the journal (a TodayWeather); null where no weather is looked up.
    Q_PROPERTY(QObject* todayWeather READ todayWeather CONSTANT)

public:
    AppServices(AppStore& store, SyncService& sync, ThemeStore& themeStore, UiPrefs& uiPrefs,
                QObject* parent = nullptr);

    [[nodiscard]] AppStore* store() const { return &_store; }
    [[nodiscard]] SyncService* sync() const { return &_sync; }
    [[nodiscard]] ThemeStore* themeStore() const { return &_themeStore; }
    [[nodiscard]] UiPrefs* uiPrefs() const { return &_uiPrefs; }
    [[nodiscard]] AiQuickEntry* aiQuickEntry() const { return _aiQuickEntry; }
    // Set before the first component loads; the services do not own it.
    void setAiQuickEntry(AiQuickEntry* entry) { _aiQuickEntry = entry; }
    [[nodiscard]] QObject* saveBanner() const { return _saveBanner; }
    // Set before the first component loads; the services do not own it.
    void setSaveBanner(QObject* banner) { _saveBanner = banner; }
    [[nodiscard]] QObject* todayWeather() const { return _todayWeather; }
    // Set before the first component loads; the services do not own it.
    void setTodayWeather(QObject* weather) { _todayWeather = weather; }
    // The weather lookup, whose location setting the profile's switch changes; null where no
    // weather is looked up. Set before the first component loads; the services do not own it.
    [[nodiscard]] WeatherService* weather() const { return _weather; }
    void setWeather(WeatherService* weather) { _weather = weather; }
    // The desktop shell (tray, glass, start with login); null until start-up made it, which is
    // after the first frame. The services do not own it.
    [[nodiscard]] WindowsShell* desktopShell() const;
    void setDesktopShell(WindowsShell* shell);

    // Makes these services the `Services` singleton of the engine.
    void attach(QQmlEngine& engine);
    // The services attached to the engine; the singleton's factory.
    [[nodiscard]] static AppServices* of(const QQmlEngine& engine);
    static AppServices* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The live home shell's route handler: notification taps, banner taps and the message board
    // hand their routes here; a route handed while no shell is registered is dropped.
    using RouteHandler = std::function<void(const QString& route)>;
    void setHomeRouteHandler(const QObject* shell, RouteHandler handler);
    // Clears the handler when it is still the one that shell registered.
    void clearHomeRouteHandler(const QObject* shell);
    [[nodiscard]] bool hasHomeRouteHandler() const { return bool(_routeHandler); }
    Q_INVOKABLE void routeHome(const QString& route) const;

    // The home shell reports that the application came to the front or was hidden.
    void reportForeground(bool foreground);

signals:
    // The native window caption should take these colours (ARGB).
    void captionColorsChanged(bool dark, quint32 caption, quint32 captionText);
    // The application came to the front (the sync engine then syncs at once) or was hidden.
    void foregroundChanged(bool foreground);
    // The silent check at start found a newer version; `reply` is the server's answer.
    void updateAvailable(const QVariantMap& reply);
    // Yesterday left unfinished one-off tasks and today's offer to move them is due.
    void yesterdayOfferDue();
    // A home shell registered its route handler: it is there to show its dialogs.
    void homeShellMounted();
    void desktopShellChanged();

private:
    AppStore& _store;
    SyncService& _sync;
    ThemeStore& _themeStore;
    UiPrefs& _uiPrefs;
    AiQuickEntry* _aiQuickEntry = nullptr;
    QObject* _saveBanner = nullptr;
    QObject* _todayWeather = nullptr;
    WeatherService* _weather = nullptr;
    QPointer<QObject> _desktopShell;
    const QObject* _routeShell = nullptr;
    RouteHandler _routeHandler;
};

} // namespace veyra

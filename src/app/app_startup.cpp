#include "app/app_startup.h"

#include "ai/ai_quick_entry.h"
#include "ai/ai_service.h"
#include "app/app_logging.h"
#include "app/app_wiring.h"
#include "app/background_incubation.h"
#include "app/first_frame_probe.h"
#include "app/graphics_driver_warm_up.h"
#include "app/post_frame_steps.h"
#include "app/quit_guard.h"
#include "app/save_banner_controller.h"
#include "app/secret_storage_notice.h"
#include "components/application_look.h"
#include "components/top_toast.h"
#include "data/app_store.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"
#include "data/unsaved_changes.h"
#include "desktop/window_bridge.h"
#include "desktop/window_host.h"
#include "desktop/windows_shell.h"
#include "journal/today_weather.h"
#include "plan/yesterday_offer.h"
#include "platform/autostart.h"
#include "platform/clock_change_watcher.h"
#include "platform/desktop_compositing.h"
#include "platform/keychain_secret_store.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "platform/sleep_watcher.h"
#include "platform/tray_icon.h"
#include "platform/widget_dialog_look.h"
#include "platform/window_effects.h"
#include "reminders/reminder_scheduler.h"
#include "reminders/reminders.h"
#include "runner/application_identity.h"
#include "runner/color_scheme_portal.h"
#include "runner/launcher_entry_progress.h"
#include "runner/main_window_frame.h"
#include "runner/single_instance.h"
#include "sync/background_update.h"
#include "sync/notify.h"
#include "sync/sync_api.h"
#include "sync/sync_service.h"
#include "theme/app_services.h"
#include "theme/theme.h"
#include "util/today_source.h"
#include "weather/weather_service.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QLocale>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

const QString kRootView = u"qrc:/Veyra/App/Main.qml"_s;
const QString kTrayIcon = u":/assets/icon/tray.ico"_s;

QString supportPath() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

// How long quitting waits for preference writes once the document is dealt with.
constexpr std::chrono::milliseconds preferencesGraceAtQuit{1000};

} // namespace

AppStartup::AppStartup(std::int64_t startedAtNs, QObject* parent)
    : QObject(parent), _startedAtNs(startedAtNs), _phases(startedAtNs)
{
    // Loading the library, the application object and the single-instance check.
    _phases.ended("library and application");
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppStartup::shutDown);
}

AppStartup::~AppStartup()
{
    // The view goes first: it observes the services.
    _firstFrame.reset();
    _engine.reset();
    BackgroundUpdate::setCurrent(nullptr);
    TodaySource::setCurrent(nullptr);
}

QString AppStartup::prefsPath() { return supportPath() + u"/prefs.sqlite3"_s; }

QCoro::Task<void> AppStartup::run()
{
    prepareToolkit();
    openPrefs();
    _phases.ended("preferences");
    followTheDay();
    loadServices();
    _phases.ended("document and services");
    _driverWarmUp.reset();
    _phases.ended("graphics driver");
    QQuickWindow* window = showRootView();
    _phases.ended("root view");
    if (!window) {
        // Queued: the loop may not run yet when this is reached.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        co_return;
    }
    attachWindowHost(*window);
    // What the first frame does not draw waits for it: the keyring and the notification server are
    // answers from other processes, and the reminders read the whole document.
    co_await qCoro(_firstFrame.get(), &FirstFrameProbe::firstFrameShown);
    _secretNotice->windowShown();
    startNotifications();
    co_await startSync();
    startReminders();
    wireServices();
    co_await setUpDesktopShell(*window);
    _postFrame->firstFrameShown();
    emit started();
}

void AppStartup::prepareToolkit()
{
    useApplicationLook();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The driver's first context takes the windows' format.
    CompositorWindowEffects::prepareWindows();
    _driverWarmUp = std::make_unique<GraphicsDriverWarmUp>();
}

void AppStartup::startNotifications()
{
    // Without a session bus this fails quietly and is tried again at the first notification. This
    // desktop asks no permission: initialising is all there is to it.
    Notify::instance().ensurePermission();
}

void AppStartup::openPrefs()
{
    const QString path = prefsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    _prefs = std::make_unique<PrefsStore>(path);
    // An unreadable file has been moved aside, so a fresh one loses nothing.
    if (_prefs->status() == PrefsStore::Status::Corrupt && !_prefs->startFresh())
        qCWarning(lcApp, "preferences store: %s", qPrintable(_prefs->errorText()));
    else if (!_prefs->isReady())
        qCWarning(lcApp, "preferences store cannot be written, nothing will be saved: %s",
                  qPrintable(_prefs->errorText()));
}

void AppStartup::followTheDay()
{
    _today = std::make_unique<TodaySource>(&DelayTimers::system());
    TodaySource::setCurrent(_today.get());
    // Timers stand still while the machine sleeps and do not see the clock or the zone being
    // set: each of those makes the source look again.
    _sleepWatcher = std::make_unique<SleepWatcher>();
    connect(_sleepWatcher.get(), &SleepWatcher::resumed, _today.get(), &TodaySource::recheck);
    _clockChanges = std::make_unique<ClockChangeWatcher>();
    connect(_clockChanges.get(), &ClockChangeWatcher::changed, _today.get(), &TodaySource::recheck);
}

void AppStartup::loadServices()
{
    _store = std::make_unique<AppStore>(
        AttachmentFiles(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    // A store that cannot be written is still read: the person sees their data, and is told.
    _store->load(_prefs.get());
    _unsaved = std::make_unique<UnsavedChanges>(*_store, RecoveryCopy::placesFor(prefsPath()));
    const bool restored = _unsaved->restore();
    // Queued: the quit closes the window, and the person's answer comes from inside it.
    _quitGuard = std::make_unique<QuitGuard>(
        *_store, *_unsaved, [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
    _saveBanner = std::make_unique<SaveBannerController>(
        *_store,
        SaveBannerController::StartFindings{.storeSetAsidePath = _prefs->setAsidePath(), .changesRestored = restored});

    // Without a keyring the engine keeps its secrets for this run only and says so.
    _secrets = std::make_unique<KeychainSecretStore>();
    _sync = std::make_unique<SyncService>(*_store, *_prefs, *_secrets, supportPath());
    _secretNotice = std::make_unique<SecretStorageNotice>(*_sync, [](const QString& text) { showTopToast(text); });

    _themeStore = std::make_unique<ThemeStore>(*_prefs);
    _themeStore->load();
    _uiPrefs = std::make_unique<UiPrefs>(*_prefs);
    _uiPrefs->load();

    // Screen renders (scripts/screens) run in a data folder of their own and ask for dark mode.
    if (qEnvironmentVariableIntValue("VEYRA_CAPTURE_DARK") == 1)
        _themeStore->setDarkMode(true);
    const auto loadAiConfig
        = [prefs = _prefs.get(), secrets = _secrets.get()] { return AiConfig::load(*prefs, *secrets); };
    _ai = std::make_unique<AiService>(loadAiConfig);
    _aiQuickEntry = std::make_unique<ServiceAiQuickEntry>(*_ai, *_prefs, *_secrets);
    _services = std::make_unique<AppServices>(*_store, *_sync, *_themeStore, *_uiPrefs);
    connect(_services.get(), &AppServices::foregroundChanged, _today.get(), [today = _today.get()](bool foreground) {
        if (foreground)
            today->recheck();
    });
    _services->setAiQuickEntry(_aiQuickEntry.get());
    _services->setSaveBanner(_saveBanner.get());
    _location = std::make_unique<PositioningDeviceLocation>();
    _weather = std::make_unique<WeatherService>(*_prefs, *_location);
    _todayWeather
        = std::make_unique<TodayWeather>(*_store, [weather = _weather.get()] { return weather->getTodayWeather(); });
    _services->setTodayWeather(_todayWeather.get());
    _services->setWeather(_weather.get());
}

QCoro::Task<void> AppStartup::startSync()
{
    co_await _sync->init();
    // The engine listens to the store from its init on; a change made since the load (changes
    // restored from the last session, an edit on the first screen) is pushed as well.
    if (_store->changeSteps() != 0)
        _sync->_onStoreChanged();
}

void AppStartup::startReminders()
{
    _scheduler = std::make_unique<ReminderScheduler>(*_prefs, ReminderScheduler::showThrough(Notify::instance()));
    _scheduler->start();
    _reminders = std::make_unique<Reminders>(*_prefs, *_scheduler);
    _reminders->initTimezones();
    // The timers stood still while the machine slept: what fell due meanwhile is shown now.
    connect(_sleepWatcher.get(), &SleepWatcher::resumed, _scheduler.get(), &ReminderScheduler::showDue);
    _scheduler->followClockChanges(*_clockChanges);
}

void AppStartup::wireServices()
{
    AppServices* services = _services.get();
    SyncService* sync = _sync.get();
    _wiring = std::make_unique<AppWiring>(
        *_store, *_sync, *_reminders,
        AppWiring::Hooks{.routeHome = [services](const QString& route) { services->routeHome(route); },
                         // Shown once across the engines of this installation.
                         .notifyOnce = [sync](const CoupleEvent& event) { (void)sync->notifyCoupleEventOnce(event); },
                         .glassChanged =
                             [theme = QPointer(theme())](bool applied) {
                                 if (theme)
                                     theme->setGlassEnabled(applied);
                             },
                         .finishSaving
                         = [guard = _quitGuard.get()] { return guard->finish() == UnsavedChanges::Outcome::saved; }});
    const bool force = _prefs->flag(prefsKeys::exactRescheduleNeeded).valueOr(false);
    _wiring->rescheduleReminders(force);
    if (force)
        (void)_prefs->remove(prefsKeys::exactRescheduleNeeded);

    Notify::instance().tapHandler
        = [wiring = _wiring.get()](const QString& payload) { wiring->notificationTapped(payload); };
    _wiring->connectListeners();
    // A quit from the tray asks in the window, which may be hidden there.
    connect(_quitGuard.get(), &QuitGuard::askingChanged, _wiring.get(),
            [guard = _quitGuard.get(), wiring = _wiring.get()] {
                if (guard->asking())
                    wiring->showFromTray();
            });
    connect(services, &AppServices::foregroundChanged, _wiring.get(), &AppWiring::applicationShown);

    // The one update download of the process, with its progress on the taskbar through the runner.
    _backgroundUpdate = std::make_unique<BackgroundUpdate>(supportPath(), [](std::optional<double> progress) {
        (void)(progress ? WindowBridge::setProgress(*progress) : WindowBridge::clearProgress());
    });
    BackgroundUpdate::setCurrent(_backgroundUpdate.get());
    _updateCheck = std::make_unique<StartupUpdateCheck>(
        *_prefs, !SyncApi::installation().host.isEmpty(), QCoreApplication::applicationVersion(),
        [services, update = _backgroundUpdate.get()](const QVariantMap& reply) {
            // A download that the last run left unfinished goes on without asking again.
            if (!update->resumeInterrupted(reply))
                emit services->updateAvailable(reply);
        },
        &BackgroundUpdate::checkAtStart);
    // Offered only while the home shell, whose dialog it is, is shown.
    _yesterdayOffer = std::make_unique<YesterdayOfferDesk>(*_prefs, *_store,
                                                           [services] { return services->hasHomeRouteHandler(); });
    connect(_yesterdayOffer.get(), &YesterdayOfferDesk::due, services, &AppServices::yesterdayOfferDue);
    // Left open overnight, the next day offers what is left of its yesterday as a start would.
    const auto lookForOffer = [offer = _yesterdayOffer.get()] { (void)offer->look(); };
    connect(_today.get(), &TodaySource::dayChanged, _yesterdayOffer.get(), lookForOffer);
    // An offer that fell due while no home shell was there to show it is made once one is.
    connect(services, &AppServices::homeShellMounted, _yesterdayOffer.get(), lookForOffer);
    _postFrame = std::make_unique<PostFrameSteps>(PostFrameSteps::Steps{
        .routePendingLaunch = [] { Notify::instance().routePendingLaunch(); },
        .offerYesterday = lookForOffer,
        .shellMounted = [services] { return services->hasHomeRouteHandler(); },
        .checkForUpdate = [check = _updateCheck.get()] { (void)check->runOnce(); },
    });
}

Theme* AppStartup::theme() const { return _engine->singletonInstance<Theme*>(qmlTypeId("Veyra.Theme", 1, 0, "Theme")); }

QQuickWindow* AppStartup::showRootView()
{
    _engine = std::make_unique<QQmlApplicationEngine>();
    _incubation = std::make_unique<BackgroundIncubation>();
    _engine->setIncubationController(_incubation.get());
    _engine->addImportPath(u"qrc:/"_s);
    _services->attach(*_engine);
    _engine->setInitialProperties({{u"quitGuard"_s, QVariant::fromValue<QObject*>(_quitGuard.get())}});
    // Watch the window from its creation on, before it can draw.
    QQuickWindow* window = nullptr;
    const QMetaObject::Connection created
        = connect(_engine.get(), &QQmlApplicationEngine::objectCreated, this, [&window](QObject* root) {
              if (!window)
                  window = qobject_cast<QQuickWindow*>(root);
          });
    _engine->load(QUrl(kRootView));
    disconnect(created);
    if (!window) {
        qCCritical(lcApp, "the root view could not be loaded");
        return nullptr;
    }
    // A picture for the screens sets its own size, below the window's smallest.
    if (qEnvironmentVariableIsEmpty("VEYRA_CAPTURE")) {
        _windowFrame = std::make_unique<MainWindowFrame>(*window, MainWindowFrame::defaultPlacementPath());
        _windowFrame->place();
    }
    _firstFrame = std::make_unique<FirstFrameProbe>(*window, _startedAtNs, _phases);
    return window;
}

void AppStartup::attachWindowHost(QQuickWindow& window)
{
    // Before the host, whose filter then comes first: a close that only hides the window to the
    // tray is no quit.
    _quitGuard->watch(window);
    _windowHost = std::make_unique<WindowHost>(WindowBridge::channel(), window, [] { QCoreApplication::quit(); });
    _progress = std::make_unique<LauncherEntryProgress>(QString::fromLatin1(kDesktopFileName));
    _windowHost->setProgressSink([progress = _progress.get()](std::optional<double> value) { progress->show(value); });
    if (_instance) {
        _instance->onActivated([host = _windowHost.get()](const QStringList& arguments) { host->activate(arguments); });
    }
    // The theme announces its caption colours once the first frame shows them, so the host hears
    // the first ones too.
    connect(_services.get(), &AppServices::captionColorsChanged, _windowHost.get(),
            [](bool dark, quint32 caption, quint32 captionText) {
                (void)WindowBridge::setTheme(caption, captionText, dark);
            });
}

QCoro::Task<void> AppStartup::setUpDesktopShell(QQuickWindow& window)
{
    // The glass effect acts on the window itself, so this follows the root view.
    _colorScheme = std::make_unique<ColorSchemePortal>();
    // Qt's widget file dialog, drawn where no portal offers one, follows the theme.
    _dialogLook = std::make_unique<WidgetDialogLook>();
    QCoreApplication::instance()->installEventFilter(_dialogLook.get());
    const auto dressDialogs = [look = _dialogLook.get(), theme = QPointer(theme())] {
        if (theme)
            look->setPalette(WidgetDialogLook::paletteOf(theme->surface(), theme->onSurface(),
                                                         theme->surfaceContainerHigh(), theme->primary(),
                                                         theme->onSurfaceVariant()));
    };
    dressDialogs();
    connect(theme(), &Theme::changed, _dialogLook.get(), dressDialogs);
    _tray = std::make_unique<SystemTrayIcon>();
    // Glass only where the desktop composites: elsewhere a see-through window shows grey.
    _compositing = DesktopCompositing::forPlatform();
    _windowEffects = std::make_unique<CompositorWindowEffects>(&window, *_compositing);
    _autoStart = std::make_unique<AutoStart>();
    _shell = std::make_unique<WindowsShell>(
        *_prefs, WindowsShell::Facilities{
                     .tray = *_tray,
                     .effects = *_windowEffects,
                     .autoStart = *_autoStart,
                     // The desktop's stated preference, else the look of its palette.
                     .systemIsDark =
                         [scheme = _colorScheme.get()] {
                             return scheme->prefersDark().value_or(
                                 QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
                         },
                     .trayIconPath = kTrayIcon,
                     .applicationName = QCoreApplication::applicationName(),
                     .executablePath = QCoreApplication::applicationFilePath(),
                 });
    _wiring->setShell(_shell.get());
    _services->setDesktopShell(_shell.get());
    // The tray's "立即同步" only while signed in.
    const auto followSignIn
        = [shell = _shell.get(), sync = _sync.get()] { shell->setSyncAvailable(sync->isLoggedIn()); };
    followSignIn();
    connect(_sync.get(), &SyncService::changed, _shell.get(), followSignIn);
    connect(_colorScheme.get(), &ColorSchemePortal::changed, _shell.get(),
            [shell = _shell.get()] { shell->applyGlassFromPrefs(); });
    // "跟随系统" follows the desktop's stated preference over the look of its palette.
    connect(_colorScheme.get(), &ColorSchemePortal::changed, this,
            [theme = QPointer(theme()), scheme = _colorScheme.get()] {
                if (theme)
                    theme->setDesktopPreference(scheme->prefersDark());
            });
    try {
        // The stored choice, and only while a tray exists to hide into.
        co_await _shell->applyMinimizeToTray();
        AppWiring* wiring = _wiring.get();
        co_await _shell->setup([wiring] { wiring->quitFromTray(); }, [wiring] { wiring->showFromTray(); },
                               [wiring] { (void)wiring->syncFromTray(); });
        WindowBridge::onCloseRequested([wiring] { return wiring->closeRequested(); });
    } catch (const std::exception& error) {
        qCDebug(lcApp).noquote() << u"windows shell init failed: "_s + QString::fromUtf8(error.what());
    }
}

void AppStartup::quitWithoutAsking()
{
    if (_quitGuard)
        _quitGuard->quitAnyway();
    else
        QCoreApplication::quit();
}

void AppStartup::shutDown()
{
    // Quitting is the real close: the tray hides the window without coming here.
    if (_windowFrame)
        _windowFrame->save();
    Notify::instance().tapHandler = nullptr;
    WindowBridge::onCloseRequested({});
    if (_wiring)
        (void)_wiring->shutDown();
    else if (_quitGuard)
        (void)_quitGuard->finish();
    // The document has had its bounded flush and, failing that, its recovery copy; the other
    // preferences get a moment more, never the busy timeout of another process's lock.
    if (_prefs && !_prefs->finishWrites(QDeadlineTimer(preferencesGraceAtQuit)))
        qCWarning(lcApp, "preferences still unwritten at quit were given up");
}

} // namespace veyra

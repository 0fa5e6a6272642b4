/*
 * Brings the application up in one fixed pass: toolkit settings, preferences, stores, listeners,
 * root view. Later steps rely on earlier ones, and run() reports only whether the view came up; a
 * preferences failure is logged and the start goes on. The services are owned here and the view
 * uses them, so it is built last and taken down first.
 */
#include "app_startup.h"

#include "app_services.h"
#include "data/app_store.h"
#include "first_frame_probe.h"
#include "platform/prefs_store.h"
#include "reminder_debounce.h"
#include "theme_store.h"
#include "ui_prefs.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>

namespace veyra {

namespace {
const QString kRootView = QStringLiteral("qrc:/Veyra/DynamicColorWrapper.qml");
}

AppStartup::AppStartup(std::int64_t startedAtNs, QObject* parent) : QObject(parent), _startedAtNs(startedAtNs) {}

AppStartup::~AppStartup()
{
    // The view goes first: it observes the services.
    _firstFrame.reset();
    // The probe refers to a window that this engine owns, so it had to go before the engine.
    _engine.reset();
}

QString AppStartup::prefsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/prefs.sqlite3");
}

bool AppStartup::run()
{
    prepareToolkit();
    openPrefs();
    loadServices();
    wireListeners();
    return showRootView();
}

void AppStartup::prepareToolkit()
{
    // The application-data folder's path contains this name, so it is set before prefsPath() is
    // used.
    QCoreApplication::setApplicationName(QStringLiteral("Veyra"));
    // The style must be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Without the Chinese font family Qt draws Han text in its Japanese forms.
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void AppStartup::openPrefs()
{
    const QString path = prefsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    _prefs = std::make_unique<PrefsStore>(path);
    // An unreadable file has been moved aside, so a fresh one loses nothing.
    if (_prefs->status() == PrefsStore::Status::Corrupt && !_prefs->startFresh())
        qWarning("[startup] preferences store: %s", qPrintable(_prefs->errorText()));
    else if (!_prefs->isReady())
        qWarning("[startup] preferences store unavailable, nothing will be saved: %s",
                 qPrintable(_prefs->errorText()));
}

void AppStartup::loadServices()
{
    _store = std::make_unique<AppStore>(
        AttachmentFiles(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    // Without usable preferences the store is given null, while the theme and UI stores below
    // still refer to the PrefsStore object.
    _store->load(_prefs->isReady() ? _prefs.get() : nullptr);

    _themeStore = std::make_unique<ThemeStore>(*_prefs);
    _themeStore->load();
    _uiPrefs = std::make_unique<UiPrefs>(*_prefs);
    _uiPrefs->load();

    // Screen renders (scripts/screens) run in a data folder of their own and ask for dark mode.
    if (qEnvironmentVariableIntValue("VEYRA_CAPTURE_DARK") == 1)
        _themeStore->setDarkMode(true);
}

void AppStartup::wireListeners()
{
    _reminderDebounce = std::make_unique<ReminderDebounce>();
    // Connected after load(), so changes signalled while loading do not reach the debounce.
    connect(_store.get(), &AppStore::changed, _reminderDebounce.get(), &ReminderDebounce::storeChanged);
}

bool AppStartup::showRootView()
{
    _services = std::make_unique<AppServices>(*_store, *_themeStore, *_uiPrefs);
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->addImportPath(QStringLiteral("qrc:/"));
    _services->attach(*_engine);
    // Watch the window from its creation on, before it can draw.
    connect(_engine.get(), &QQmlApplicationEngine::objectCreated, this, [this](QObject* root) {
        // A failed load reports a null root, which the cast passes on as null, so no probe is
        // made.
        if (auto* window = qobject_cast<QQuickWindow*>(root); window && !_firstFrame)
            _firstFrame = std::make_unique<FirstFrameProbe>(*window, _startedAtNs);
    });
    _engine->load(QUrl(kRootView));
    // A qrc URL loads synchronously, so objectCreated has already arrived here and a missing probe
    // means that no window was made.
    if (!_firstFrame) {
        qCritical("[startup] the root view could not be loaded");
        return false;
    }
    return true;
}

} // namespace veyra

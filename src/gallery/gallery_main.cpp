// The component gallery: the shared view components on one page, over services in a temporary
// folder, drawn once and saved as a picture (VEYRA_CAPTURE, VEYRA_CAPTURE_SIZE, VEYRA_CAPTURE_DARK).
#include "couple_demo.h"
#include "theme/app_services.h"
#include "data/app_store.h"
#include "app/first_frame_probe.h"
#include "components/application_look.h"
#include "platform/keychain_secret_store.h"
#include "platform/prefs_store.h"
#include "sync/sync_service.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

using namespace veyra;

int main(int argc, char** argv)
{
    const std::int64_t startedAtNs = FirstFrameProbe::steadyNowNs();
    QGuiApplication app(argc, argv);
    useApplicationLook();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    QTemporaryDir folder;
    PrefsStore prefs(folder.filePath(QStringLiteral("prefs.sqlite3")));
    AppStore store{AttachmentFiles(folder.path())};
    store.load(&prefs);
    ThemeStore themeStore(prefs);
    themeStore.load();
    if (qEnvironmentVariableIntValue("VEYRA_CAPTURE_DARK") == 1)
        (void)themeStore.setDarkMode(true);
    UiPrefs uiPrefs(prefs);
    uiPrefs.load();
    // Signed out and never started: the components only read its state.
    KeychainSecretStore secrets;
    SyncService sync(store, prefs, secrets, folder.filePath(QStringLiteral("support")));
    AppServices services(store, sync, themeStore, uiPrefs);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    services.attach(engine);
    // The gallery has no start-up steps of its own: its phases line holds the drawing only.
    const StartupPhases phases(startedAtNs);
    std::unique_ptr<FirstFrameProbe> probe;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&probe, &phases, startedAtNs](QObject* root) {
                         if (auto* window = qobject_cast<QQuickWindow*>(root); window && !probe)
                             probe = std::make_unique<FirstFrameProbe>(*window, startedAtNs, phases);
                     });
    // VEYRA_GALLERY=board or unbound shows the couple screens instead of the components.
    const QString page = qEnvironmentVariable("VEYRA_GALLERY");
    if (page == QStringLiteral("board"))
        couple_demo::seedBoard(sync);
    else if (page == QStringLiteral("unbound"))
        couple_demo::seedUnbound(sync);
    engine.load(QUrl(page.isEmpty() ? QStringLiteral("qrc:/gallery/Gallery.qml")
                                    : QStringLiteral("qrc:/gallery/CoupleGallery.qml")));
    if (!probe)
        return 1;
    const int code = QGuiApplication::exec();
    store.waitForSaves();
    return code;
}

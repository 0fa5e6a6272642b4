/*
 * Supplies the profile page with version texts and build information, and carries out its two data
 * actions. The version texts come from the platform alone, so they work before any services are
 * set. The build lines are made in two steps: the member overload gathers the values, and the
 * static one formats them from its arguments only. The actions reach the sync service and the
 * store through the services and do nothing without them.
 */
#include "profile/profile_page_controller.h"

#include "data/app_data.h"
#include "data/app_store.h"
#include "data/prefs/theme_store.h"
#include "sync/sync_service.h"
#include "theme/app_services.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace veyra {

namespace {

QVariantMap line(const QString& label, const QString& value) { return {{u"label"_s, label}, {u"value"_s, value}}; }

} // namespace

ProfilePageController::ProfilePageController(QObject* parent) : QObject(parent) {}

AppServices* ProfilePageController::services() const { return _services; }

void ProfilePageController::setServices(AppServices* services)
{
    if (_services == services)
        return;
    _services = services;
    emit servicesChanged();
}

// "1.2.3+136" splits into version "1.2.3" and build number "136". Without a plus the whole text is
// the version and the build number stays empty.
ProfilePageController::AppInfo ProfilePageController::appInfo()
{
    // The program's version reads "<version>+<build number>".
    const QString full = QCoreApplication::applicationVersion();
    const qsizetype plus = full.indexOf(u'+');
    return {.packageName = QGuiApplication::desktopFileName(),
            .version = plus < 0 ? full : full.left(plus),
            .buildNumber = plus < 0 ? QString() : full.mid(plus + 1)};
}

ProfilePageController::SystemInfo ProfilePageController::systemInfo()
{
    // Trimmed so that two empty parts leave an empty text, not a lone space: buildLines() tests it
    // to decide whether to add the brackets.
    const QString kernel = (QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion()).trimmed();
    return {.productName = QSysInfo::prettyProductName(),
            .kernel = kernel,
            .cpuArchitecture = QSysInfo::currentCpuArchitecture(),
            .buildArchitecture = QSysInfo::buildCpuArchitecture(),
            .hostName = QSysInfo::machineHostName()};
}

QString ProfilePageController::versionText() const
{
    const AppInfo app = appInfo();
    return app.version.isEmpty() ? u"…"_s : app.version;
}

// The brackets appear only with a build number: "v1.2.3 (136)", otherwise "v1.2.3".
QString ProfilePageController::versionLine() const
{
    const AppInfo app = appInfo();
    if (app.version.isEmpty())
        return u"…"_s;
    return u"v"_s + app.version + (app.buildNumber.isEmpty() ? QString() : u" ("_s + app.buildNumber + u")"_s);
}

QVariantList ProfilePageController::buildLines(const AppInfo& app, const QString& storage, const SystemInfo& system,
                                               bool dark, std::optional<QString> signedInAs)
{
    QVariantList lines;
    // The version decides for both lines; an empty package name alone does not drop the package
    // line.
    if (!app.version.isEmpty()) {
        lines.append(line(u"package"_s, app.packageName));
        lines.append(line(u"build"_s, app.version + u" ("_s + app.buildNumber + u")"_s));
    }
    if (!storage.isEmpty())
        lines.append(line(u"storage"_s, storage));
    // Processor and host name depend on the product name too: without it, none of the three lines
    // is added.
    if (!system.productName.isEmpty()) {
        lines.append(line(u"os"_s, system.kernel.isEmpty()
                                       ? system.productName
                                       : system.productName + u" (内核 "_s + system.kernel + u")"_s));
        // A program built for another processor runs here through emulation.
        const bool emulated = !system.buildArchitecture.isEmpty() && system.buildArchitecture != system.cpuArchitecture;
        // An x86_64 build on an arm64 machine names both, the build's first; when they match, the
        // processor stands alone.
        lines.append(
            line(u"abi"_s, emulated ? system.buildArchitecture + u"（经仿真运行于 "_s + system.cpuArchitecture + u"）"_s
                                    : system.cpuArchitecture));
        if (!system.hostName.isEmpty())
            lines.append(line(u"brand"_s, system.hostName));
    }
    lines.append(line(u"theme"_s, u"固定品牌色 · "_s + (dark ? u"深色"_s : u"跟随系统"_s)));
    // Tests whether there is a name, not whether it is empty: an account with an empty username
    // still reads as signed in.
    lines.append(line(u"sync"_s, signedInAs ? u"已登录 "_s + *signedInAs : u"未登录"_s));
    return lines;
}

// Without services the theme line reads as not dark and the sync line as signed out; the other
// lines are unaffected.
QVariantList ProfilePageController::buildLines() const
{
    const QString storage = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool dark = _services && _services->themeStore()->darkMode();
    const SyncService* sync = _services ? _services->sync() : nullptr;
    const std::optional<QString> signedInAs = sync && sync->isLoggedIn() ? std::optional(sync->username) : std::nullopt;
    return buildLines(appInfo(), storage, systemInfo(), dark, signedInAs);
}

void ProfilePageController::clearCaches()
{
    if (_services)
        (void)_services->sync()->clearLocalCache();
}

void ProfilePageController::restoreInitialData()
{
    if (!_services)
        return;
    // Before the change, so that the change itself is not pushed either. The hold keeps an
    // account's cloud copy as it was; signed out there is none, and the first sign-in backs up
    // whatever is here then.
    SyncService& sync = *_services->sync();
    // Either call has to come before the store changes below, or the emptied document could
    // already be on its way to the cloud.
    if (sync.isLoggedIn())
        sync.holdPushes();
    else
        sync.suppressNextPush();
    AppStore& store = *_services->store();
    // Replacing comes before purging: attachments that only the old document used count as unused
    // only once it is gone.
    store.replaceDataWithTombstones(seedData());
    store.purgeUnusedAttachments();
}

} // namespace veyra

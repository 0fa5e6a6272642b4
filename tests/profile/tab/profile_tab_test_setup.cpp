// The engine setup of the "我的" tab's QML tests. Each test file's engine gets its own services,
// with a desktop shell over recorded tray and window effects and a start-with-login folder of its
// own, and a weather service over a scripted location service. `TestProfileTab` signs the engine
// in to the loopback test peer, hands in pictures for the file dialog, runs sync cycles, and
// reads back what a new start would find stored. `TestClicks` gives clicks at the times a test
// names.
#include "data/prefs/theme_store.h"
#include "desktop/fake_shell_facilities.h"
#include "desktop/windows_shell.h"
#include "platform/autostart.h"
#include "support/handed_in_files.h"
#include "support/loopback_peer.h"
#include "support/qml_test_setup.h"
#include "support/sync_device.h"
#include "support/timed_clicks.h"
#include "util/clock.h"
#include "weather/weather_service.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The location service: allowed unless a test refuses it.
class ScriptedLocation final : public veyra::DeviceLocation {
public:
    veyra::LocationPermission answer = veyra::LocationPermission::whileInUse;

    bool serviceEnabled() override { return true; }
    veyra::LocationPermission checkPermission() override { return veyra::LocationPermission::denied; }
    QCoro::Task<veyra::LocationPermission> requestPermission() override { co_return answer; }
    QCoro::Task<std::optional<veyra::GeoPosition>> currentPosition() override { co_return std::nullopt; }
};

// One engine's desktop and weather, besides its services.
struct Desktop {
    explicit Desktop(veyra::AppTestServices& services) : services(services)
    {
        weather = std::make_unique<veyra::WeatherService>(services.prefs, location);
        services.services.setWeather(weather.get());
        shell = makeShell(services.prefs);
    }

    [[nodiscard]] std::unique_ptr<veyra::WindowsShell> makeShell(veyra::PrefsStore& prefs)
    {
        return std::make_unique<veyra::WindowsShell>(
            prefs, veyra::WindowsShell::Facilities{.tray = tray,
                                                   .effects = effects,
                                                   .autoStart = autoStart,
                                                   .systemIsDark = [] { return false; },
                                                   .applicationName = u"Veyra"_s,
                                                   .executablePath = u"/opt/veyra/bin/veyra"_s});
    }

    veyra::AppTestServices& services;
    veyra::test::FakeTrayIcon tray;
    veyra::test::FakeWindowEffects effects;
    QTemporaryDir config;
    QString autostartFolder = config.filePath(u"autostart"_s);
    veyra::AutoStart autoStart{autostartFolder};
    ScriptedLocation location;
    std::unique_ptr<veyra::WeatherService> weather;
    std::unique_ptr<veyra::WindowsShell> shell;
};

class TestProfileTab : public QObject {
    Q_OBJECT

public:
    TestProfileTab(Desktop& desktop, veyra::test::LoopbackPeer& loopback, veyra::test::HandedInFiles& files)
        : _desktop(desktop), _sync(desktop.services.sync), _loopback(loopback), _files(files)
    {
        _desktop.effects.offered = {veyra::WindowEffect::transparent};
    }

    // The desktop shell comes after the first frame, as in the application.
    Q_INVOKABLE void attachDesktop() { _desktop.services.services.setDesktopShell(_desktop.shell.get()); }
    // Whether the desktop shows a tray.
    Q_INVOKABLE void setTrayAvailable(bool available) { _desktop.tray.available = available; }
    // Whether the desktop composites, so that glass can be shown.
    Q_INVOKABLE void setCompositing(bool active) { _desktop.effects.setAvailable(active); }
    // No shell yet, a tray, start with login registrable and not registered, the location allowed.
    Q_INVOKABLE void resetDesktop()
    {
        _desktop.services.services.setDesktopShell(nullptr);
        _desktop.tray.available = true;
        _desktop.effects.setAvailable(true);
        QFile::remove(_desktop.autostartFolder);
        QDir(_desktop.autostartFolder).removeRecursively();
        _desktop.location.answer = veyra::LocationPermission::whileInUse;
    }
    // Start with login can no longer be registered: its folder cannot be made.
    Q_INVOKABLE void breakAutoStart()
    {
        QDir(_desktop.autostartFolder).removeRecursively();
        QFile blocker(_desktop.autostartFolder);
        (void)blocker.open(QIODevice::WriteOnly);
    }
    Q_INVOKABLE void refuseLocation() { _desktop.location.answer = veyra::LocationPermission::deniedForever; }
    // The settings as a new start reads them from the preferences file and the autostart folder.
    Q_INVOKABLE [[nodiscard]] QVariantMap stored() const
    {
        veyra::AppTestServices& services = _desktop.services;
        services.prefs.waitForWrites();
        veyra::PrefsStore reread(services.folder.filePath(u"prefs.sqlite3"_s));
        veyra::ThemeStore theme(reread);
        theme.load();
        ScriptedLocation location;
        const veyra::WeatherService weather(reread, location);
        const std::unique_ptr<veyra::WindowsShell> shell = _desktop.makeShell(reread);
        return {{u"darkMode"_s, theme.darkMode()},
                {u"preciseWeather"_s, weather.preciseEnabled()},
                {u"launchAtStartup"_s, veyra::AutoStart(_desktop.autostartFolder).isEnabled()},
                {u"glass"_s, shell->isGlassEnabled()},
                {u"minimizeToTray"_s, shell->isMinimizeToTray()}};
    }
    // The window effects the glass switch asked for (on) or turned off.
    Q_INVOKABLE [[nodiscard]] int glassAttempts() const { return int(_desktop.effects.attempts.size()); }
    Q_INVOKABLE [[nodiscard]] int glassDisabled() const { return _desktop.effects.disabled; }

    // A fresh account on the test peer, signed in with the name and address; no loop runs, only
    // the cycles a test asks for.
    Q_INVOKABLE void signIn(const QString& name, const QString& email)
    {
        ++_serial;
        _token = u"tab-%1"_s.arg(_serial);
        _account = u"tab-acc-%1"_s.arg(_serial);
        _loopback.peer.addAccount(_token, _account);
        _sync.token = _token;
        _sync.accountId = _account;
        _sync.username = email;
        _sync.name = name;
        _sync.notifyListeners();
    }
    Q_INVOKABLE void signOut()
    {
        _sync._clearCoupleLocally();
        _sync.token.reset();
        _sync.accountId.reset();
        _sync.username.clear();
        _sync.avatarPath.clear();
        _sync.pushHeld = false;
        _sync.notifyListeners();
    }
    // Bound to a partner, the last sync the given minutes ago.
    Q_INVOKABLE void pair(const QString& partnerName, int minutesAgo)
    {
        _sync.roomId = u"room-%1"_s.arg(_serial);
        _sync.partnerAccountId = u"partner-%1"_s.arg(_serial);
        _sync.partnerName = partnerName;
        _sync.status = veyra::CoupleStatus::bound;
        _sync.lastSyncAt = veyra::Clock::current().nowMs() - qint64(minutesAgo) * 60'000;
        _sync.notifyListeners();
    }
    Q_INVOKABLE [[nodiscard]] QString peerName() const { return _loopback.peer.nameOf(_account); }
    Q_INVOKABLE [[nodiscard]] QString peerAvatar() const { return _loopback.peer.avatarOf(_account); }
    Q_INVOKABLE [[nodiscard]] QString avatarPath() const { return _sync.avatarPath; }

    // A picture of the size, as a file the person could pick; the next file dialog hands it in.
    Q_INVOKABLE QString handInPicture(int width, int height)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(QColor(200, 90, 120));
        const QString path = _pictures.filePath(u"picked-%1x%2.png"_s.arg(width).arg(height));
        picture.save(path);
        _files.handIn({path});
        return path;
    }
    // {format, width, height} of a picture file as this machine reads it.
    Q_INVOKABLE [[nodiscard]] static QVariantMap pictureInfo(const QString& path)
    {
        QImageReader reader(path);
        const QSize size = reader.size();
        return {{u"format"_s, QString::fromLatin1(reader.format())},
                {u"width"_s, size.width()},
                {u"height"_s, size.height()}};
    }

    Q_INVOKABLE void addTask(const QString& title) { (void)_desktop.services.store.addTask(u"2024-03-05"_s, title); }
    Q_INVOKABLE [[nodiscard]] QStringList taskTitles() const { return titlesOf(_desktop.services.store); }
    // One sync cycle to its end; whether it pushed.
    Q_INVOKABLE bool syncNow(bool push)
    {
        bool pushed = false;
        QCoro::waitFor(
            _sync.syncNow(push, {.forceShort = true, .onPushResult = [&pushed](bool result) { pushed = result; }}));
        return pushed;
    }
    // The account's cloud copy as JSON text; empty when there is none.
    Q_INVOKABLE [[nodiscard]] QString cloudCopy() const
    {
        const std::optional<QJsonObject> copy = _loopback.peer.cloudCopy(_token);
        return copy ? QString::fromUtf8(QJsonDocument(*copy).toJson(QJsonDocument::Compact)) : QString();
    }
    // The task titles a new installation of the account restores from the cloud.
    Q_INVOKABLE [[nodiscard]] QStringList restoredElsewhere() const
    {
        veyra::test::SyncDevice fresh;
        fresh.signIn(_token, _account, _sync.journalKey, false);
        (void)QCoro::waitFor(fresh.sync->restoreFromCloud());
        return titlesOf(*fresh.store);
    }

private:
    static QStringList titlesOf(const veyra::AppStore& store)
    {
        QStringList titles;
        for (const veyra::PlanTask& task : store.data().tasks)
            titles.append(task.title);
        return titles;
    }

    Desktop& _desktop;
    veyra::SyncService& _sync;
    veyra::test::LoopbackPeer& _loopback;
    veyra::test::HandedInFiles& _files;
    QTemporaryDir _pictures;
    QString _token;
    QString _account;
    int _serial = 0;
};

class ProfileTabTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        _loopback = std::make_unique<veyra::test::LoopbackPeer>();
        _files = std::make_unique<veyra::test::HandedInFiles>();
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        qmlRegisterSingletonType<TestProfileTab>(
            "VeyraTest", 1, 0, "TestProfileTab", [this](QQmlEngine* engine, QJSEngine*) {
                return new TestProfileTab(*_desktops.at(engine), *_loopback, *_files);
            });
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        _desktops[&engine] = std::make_unique<Desktop>(services);
    }

    void releaseBeforeServices() override { _desktops.clear(); }

    void releaseAfterServices() override
    {
        _files.reset();
        _loopback.reset();
    }

private:
    std::unique_ptr<veyra::test::LoopbackPeer> _loopback;
    std::unique_ptr<veyra::test::HandedInFiles> _files;
    std::map<QQmlEngine*, std::unique_ptr<Desktop>> _desktops;
    veyra::test::TimedClicks _clicks;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(profile_tab, ProfileTabTestSetup)

#include "profile_tab_test_setup.moc"
